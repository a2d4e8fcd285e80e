#include "BelvantaPageFixture.h"

#include "BelvantaPinTab.h"
#include "Settings.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace vrctest;

// The Belvanta "Pin" page: building it (360 bound cell widgets and its
// construction refreshes) and a change of the RVSet resistor series (the
// column fill and its refresh).
class BenchBelvantaPinPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        loadSettings(nullptr);
        model = currentBelvantaModel();
        QVERIFY(model);
        model->VOutPinConfig.setValue(1);
        model->CompPinConfig.setValue(2);
        QElapsedTimer timer;
        timer.start();
        PageInTabs<BelvantaPinTab> first(model);
        qInfo("first build: %.1f ms", timer.nsecsElapsed() / 1e6);
    }

    void construction()
    {
        QBENCHMARK {
            PageInTabs<BelvantaPinTab> pinPage(model);
        }
    }

    void resistorSeriesChange()
    {
        PageInTabs<BelvantaPinTab> pinPage(model);
        int type = 0;
        QBENCHMARK {
            type = (type + 1) % 3;
            model->Config0ResistorType.setValue(type);
        }
    }

private:
    BelvantaDataModel* model = nullptr;
};

QTEST_MAIN(BenchBelvantaPinPage)
#include "bench_belvantapinpage.moc"
