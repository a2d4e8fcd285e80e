#include "CommonDataModel.h"
#include "Globals.h"
#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "Settings.h"
#include "ShowStartup.h"
#include "TestEnvironment.h"

#include <QListWidget>
#include <QtTest>

class BenchMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        vrctest::initGlobalModels();
        singleInstance = false;
    }

    // One switch between two Pimo workspaces (target: under 50 ms).
    void switchPimoWorkspaces()
    {
        MainWindow window;
        window.createWorkspaceForModel("RD5401P03", "RevA 01.05.01", true);
        window.createWorkspaceForModel("RD5401P01", "RevA 01.05.01", true);
        QListWidget* list = window.findChild<QListWidget*>("lwWorkspaces");
        QListWidgetItem* a = list->item(0);
        QListWidgetItem* b = list->item(1);
        bool toA = true;
        QBENCHMARK {
            list->setCurrentItem(toA ? a : b);
            toA = !toA;
        }
    }

    // Building the start-up screen (target: under 150 ms).
    void buildStartupScreen()
    {
        QBENCHMARK {
            ShowStartup screen(nullptr, Qt::Dialog, nullptr);
            QVERIFY(!screen.modelButtons().isEmpty());
        }
    }
};

VRC_TEST_MAIN(BenchMainWindow)
#include "bench_mainwindow.moc"
