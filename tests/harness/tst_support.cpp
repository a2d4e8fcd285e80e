#include "DialogAnswerer.h"
#include "LogCapture.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <atomic>

using namespace vrctest;

class TestSupport : public QObject {
    Q_OBJECT
private slots:
    void environmentIsIsolated()
    {
        const QString home = homeDir();
        QVERIFY(QDir(home).exists());
        QCOMPARE(qEnvironmentVariable("VRCX_HOME"), home);
        QVERIFY(QDir::homePath().startsWith(QDir(home).absolutePath().section('/', 0, -2)));

        QSettings settings("vrcx-test-org", "vrcx-test-app");
        settings.setValue("probe", 1);
        settings.sync();
        QVERIFY(settings.fileName().startsWith(QDir(home).absolutePath().section('/', 0, -2)));
    }

    void answersMessageBoxes()
    {
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::No);
        const auto result =
            QMessageBox::question(nullptr, "Title", "Go on?", QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(result, QMessageBox::No);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, QString("Title"));
        QCOMPARE(answerer.seen().first().text, QString("Go on?"));
    }

    void answersInputAndFileDialogs()
    {
        DialogAnswerer answerer;
        answerer << DialogAnswer::input("typed") << DialogAnswer::file(freshDir("f") + "/x.app");
        bool ok = false;
        QCOMPARE(QInputDialog::getText(nullptr, "Name", "Enter", QLineEdit::Normal, "", &ok),
                 QString("typed"));
        QVERIFY(ok);
        const QString file = QFileDialog::getSaveFileName(
            nullptr, "Save", QString(), "Project (*.app)", nullptr,
            QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
        QVERIFY(file.endsWith("/x.app"));
        QCOMPARE(answerer.pending(), 0);
    }

    void unscriptedDialogIsRejected()
    {
        DialogAnswerer answerer;
        QCOMPARE(QMessageBox::warning(nullptr, "W", "text", QMessageBox::Ok | QMessageBox::Cancel,
                                      QMessageBox::Ok),
                 QMessageBox::Cancel);
        QCOMPARE(answerer.seen().size(), 1);
    }

    void capturesLogFromThreads()
    {
        LogCapture capture;
        qWarning("main %d", 1);
        QThread* t = QThread::create([] { qDebug("worker %d", 2); });
        t->start();
        t->wait();
        delete t;
        QVERIFY(capture.contains("main 1"));
        QCOMPARE(capture.texts(QtDebugMsg), QStringList{"worker 2"});
    }

    void ownWarningsLeaveOutMachineReports_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("own");
        QTest::newRow("slow signal stage")
            << "in-endBulkOperation (signal stage): Field VOutCmdPct28 took 265 milliseconds"
            << false;
        QTest::newRow("slow validate stage")
            << "in-endBulkOperation (validate stage): Field C0NLPEnable took 1203 milliseconds"
            << false;
        QTest::newRow("offscreen platform")
            << "This plugin does not support propagateSizeHints()" << false;
        QTest::newRow("more after the report")
            << "in-endBulkOperation (signal stage): Field VOut took 265 milliseconds; value lost"
            << true;
        QTest::newRow("other stage")
            << "in-endBulkOperation (write stage): Field VOut took 265 milliseconds" << true;
        QTest::newRow("no figure")
            << "in-endBulkOperation (signal stage): Field VOut took too long" << true;
        QTest::newRow("plain warning") << "Write to chip: configuration mismatches" << true;
    }

    void ownWarningsLeaveOutMachineReports()
    {
        QFETCH(QString, text);
        QFETCH(bool, own);
        LogCapture capture;
        qWarning().noquote() << text;
        qDebug().noquote() << "a debug line is no warning";
        QCOMPARE(ownWarnings(capture), own ? QStringList { text } : QStringList());
    }

    // A capture that goes while a worker is still inside its handler waits for
    // that handler to return.
    void captureOutlivesHandlerInFlight()
    {
        static QSemaphore entered;
        static QSemaphore release;
        const QtMessageHandler outer = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) {
                if (text != QLatin1String("from the worker"))
                    return;
                entered.release();
                release.acquire();
            });
        auto* capture = new LogCapture(true);
        QThread* worker = QThread::create([] { qDebug("from the worker"); });
        worker->start();
        entered.acquire();

        std::atomic<bool> destroyed{false};
        QThread* destroyer = QThread::create([&] {
            delete capture;
            destroyed = true;
        });
        destroyer->start();
        QTest::qWait(50);
        QVERIFY(!destroyed);

        release.release();
        QVERIFY(worker->wait(5000));
        QVERIFY(destroyer->wait(5000));
        QVERIFY(destroyed);
        delete worker;
        delete destroyer;
        qInstallMessageHandler(outer);
    }
};

VRC_TEST_MAIN(TestSupport)
#include "tst_support.moc"
