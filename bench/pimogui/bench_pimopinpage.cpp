#include "PimoPageFixture.h"

#include "PimoPinTab.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QtTest>

using namespace vrctest;

// The Pimo "Pin" page: building it (360 bound cell widgets and its four
// construction refreshes), one application focus change, and a change of the
// RVSet resistor series (the column fill and its refresh).
class BenchPimoPinPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentPimoModel();
        QVERIFY(model);
        model->VOutPinConfig.setValue(1);
        model->CompPinConfig.setValue(2);
        QElapsedTimer timer;
        timer.start();
        PageInTabs<PimoPinTab> first(model);
        qInfo("first build: %.1f ms", timer.nsecsElapsed() / 1e6);
    }

    void construction()
    {
        QBENCHMARK {
            PageInTabs<PimoPinTab> pinPage(model);
        }
    }

    void focusChange()
    {
        PageInTabs<PimoPinTab> pinPage(model);
        QLineEdit other;
        other.setObjectName(QStringLiteral("leVIn"));
        QBENCHMARK {
            pinPage.page->whenFocusChanged(&other, pinPage.page->cbGPIO);
            pinPage.page->whenFocusChanged(pinPage.page->cbGPIO, &other);
        }
    }

    void resistorSeriesChange()
    {
        PageInTabs<PimoPinTab> pinPage(model);
        int type = 0;
        QBENCHMARK {
            type = (type + 1) % 3;
            model->Config0ResistorType.setValue(type);
        }
    }

private:
    PimoDataModel* model = nullptr;
};

QTEST_MAIN(BenchPimoPinPage)
#include "bench_pimopinpage.moc"
