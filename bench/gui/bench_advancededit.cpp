// A fault's "Advanced Edit" dialog, built on every click of its page, and one
// VOUT edit reaching the six views of the "Views*" page.
#include "CommonDataModel.h"
#include "GuiTestSupport.h"
#include "ProtectResponseEdit.h"
#include "Settings.h"
#include "TestUITab.h"

#include <QtTest>

using namespace vrctest;

class BenchAdvancedEdit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        loadSettings(nullptr);
        initGlobalModels();
        setGlobalModel(QStringLiteral("RD5401P01"), QString(), true);
    }

    void responseEditBuiltAndShown()
    {
        ProtectionEvent& record
            = currentGlobalModel->dataModel->protectionEvents[CommonDataModel::VoutOVEvent];
        QBENCHMARK {
            ProtectResponseEdit dialog(nullptr, QStringLiteral("VOUT OVER-VOLTAGE"), &record);
            dialog.show();
        }
    }

    void voutEditReachesSixViews()
    {
        DMTDouble& vout = currentGlobalModel->dataModel->VOut;
        const double was = vout.value();
        PageInTabs<TestUITab> views(currentGlobalModel->dataModel);
        TestUITab& page = *views.page;
        bool high = false;
        QBENCHMARK {
            high = !high;
            page.leVOut->setText(high ? QStringLiteral("1.25") : QStringLiteral("1.5"));
            emit page.leVOut->editingFinished();
        }
        QCOMPARE(page.dVOut->value(), qRound(vout.value() * page.dVOut->scale()));
        vout.setValue(was);
    }
};

QTEST_MAIN(BenchAdvancedEdit)
#include "bench_advancededit.moc"
