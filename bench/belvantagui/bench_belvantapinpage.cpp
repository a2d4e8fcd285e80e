#include "BelvantaPageFixture.h"

#include "BelvantaPinTab.h"
#include "Helpers.h"
#include "Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// What any window of the program pays first in a process and the pin page
// happens to pay in this one: the widget classes' code and style, fonts, a
// PNG image read. In the program the start-up screen has paid it before a
// page is built.
void firstUseOfQt()
{
    QTabWidget tabs;
    auto* area = new QScrollArea();
    auto* inner = new QWidget();
    auto* layout = new QVBoxLayout(inner);
    auto* label = new QLabel(QStringLiteral("<b>Qt</b>"));
    label->setPixmap(QPixmap(getImagePath(QStringLiteral("about_app.png"))));
    layout->addWidget(label);
    layout->addWidget(new QLineEdit(QStringLiteral("1.0")));
    layout->addWidget(new QComboBox());
    layout->addWidget(new QCheckBox(QStringLiteral("Qt")));
    auto* table = new QTableWidget(2, 2);
    table->setCellWidget(0, 0, new QLineEdit());
    table->setStyleSheet(QStringLiteral("QLineEdit { color: black; }"));
    layout->addWidget(table);
    area->setWidget(inner);
    tabs.addTab(area, QStringLiteral("Qt"));
    inner->adjustSize();
}

} // namespace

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
        // The first build in the process, after Qt's own first use.
        QElapsedTimer timer;
        timer.start();
        firstUseOfQt();
        const double qt = timer.nsecsElapsed() / 1e6;
        timer.restart();
        PageInTabs<BelvantaPinTab> first(model);
        const double page = timer.nsecsElapsed() / 1e6;
        qInfo("Qt's first use: %.1f ms; then the first build: %.1f ms (together %.1f ms)", qt, page,
            qt + page);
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
