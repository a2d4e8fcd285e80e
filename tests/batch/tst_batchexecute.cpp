// The Batch Execute dialog: loading, saving, argument defaults, the preview,
// runs and their result, and the main window's Run > Batch File command.
#include "BatchExecute.h"

#include "BatchMode.h"
#include "BusyState.h"
#include "Globals.h"
#include "GuiTestSupport.h"
#include "Helpers.h"
#include "LogCapture.h"
#include "MainWindow.h"
#include "MonitoringManager.h"
#include "Settings.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QTextDocumentFragment>
#include <QtTest>

#include <unistd.h>

using namespace vrctest;

namespace {

QString logsDir()
{
    return homeDir() + QStringLiteral("/logs");
}

QString writeScript(const QString& name, const QByteArray& text)
{
    const QString path = freshDir(QStringLiteral("scripts")) + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

// What a rich-text label shows, as plain text.
QString shown(const QLabel* label)
{
    // Without the object replacement character of an icon.
    return QTextDocumentFragment::fromHtml(label->text())
        .toPlainText()
        .remove(QChar::ObjectReplacementCharacter)
        .trimmed();
}

// Puts a value into an argument edit and confirms it with Enter.
void typeArgument(QLineEdit* edit, const QString& value)
{
    edit->setText(value);
    QTest::keyClick(edit, Qt::Key_Return);
}

void load(BatchExecute& dialog, const QString& path)
{
    DialogAnswerer answerer;
    answerer << DialogAnswer::file(path);
    dialog.pbLoad->click();
    QCOMPARE(answerer.pending(), 0);
}

void execute(BatchExecute& dialog, const QString& script)
{
    dialog.teFileContents->setPlainText(script);
    dialog.pbExecute->click();
}

QString output(const BatchExecute& dialog)
{
    return dialog.lResultInfo->toolTip();
}

QString okIcon()
{
    return getImageTag(QStringLiteral("information-icon-mini.png"));
}

QString errorIcon()
{
    return getImageTag(QStringLiteral("error-icon-mini.png"));
}

} // namespace

class tst_BatchExecute : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ModeFlags::expert = true;
        ModeFlags::expertOrAdvanced = true;
        ModeFlags::expertOrDeveloper = true;
        loadSettings(nullptr);
        initGlobalModels();
        singleInstance = false;
    }

    void init() { QDir(logsDir()).removeRecursively(); }

    void constructAndClose()
    {
        MonitoringManager* monitoring = MonitoringManager::instance();
        SlaveManager* scan = SlaveManager::instance();
        {
            BatchExecute dialog(nullptr);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Batch Execute"));
            QCOMPARE(dialog.teFileContents->font().family(), QStringLiteral("Courier New"));
            QVERIFY(dialog.leFileName->isReadOnly());
            QVERIFY(shown(dialog.lResult).isEmpty());
            QVERIFY(dialog.lResultInfo->isHidden());
            QVERIFY(dialog.lFileContentsInfo->isHidden());
            QVERIFY(monitoring->isPaused());
            QVERIFY(scan->isSuspended());
        }
        QVERIFY(!monitoring->isPaused());
        QVERIFY(!scan->isSuspended());
    }

    // Declarations feed the argument edits in line order; the others are
    // emptied.
    void loadAppliesDefaults_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QStringList>("arguments");

        QTest::newRow("declarations")
            << QByteArray("# ${2} = 5 \n#  ${1}=  abc\n## ${3} = x\n # ${4} = y\n"
                          "print_value (${1}+1)\n")
            << QStringList { "5", "abc", "", "", "", "" };
        QTest::newRow("one declaration") << QByteArray("#${2}=b\nprint_value ${2}\n")
                                         << QStringList { "b", "", "", "", "", "" };
        QTest::newRow("none") << QByteArray("print_value 1\n")
                              << QStringList { "", "", "", "", "", "" };
        QTest::newRow("non-Latin-1 default") << QByteArray("# ${1} = \xc3\xa9\xe2\x82\xac\n")
                                             << QStringList { "é€", "", "", "", "", "" };
    }

    void loadAppliesDefaults()
    {
        QFETCH(QByteArray, script);
        QFETCH(QStringList, arguments);
        const QString path = writeScript(QStringLiteral("defaults.txt"), script);
        BatchExecute dialog(nullptr);
        dialog.lResult->setText(QStringLiteral("old"));
        for (QLineEdit* edit : dialog.findChildren<QLineEdit*>(QRegularExpression("^leArg")))
            edit->setText(QStringLiteral("old"));

        load(dialog, path);
        const QStringList edits = { dialog.leArg1->text(), dialog.leArg2->text(),
            dialog.leArg3->text(), dialog.leArg4->text(), dialog.leArg5->text(),
            dialog.leArg6->text() };
        QCOMPARE(edits, arguments);
        QCOMPARE(dialog.leFileName->text(), path);
        QCOMPARE(lastTxtFile_Batch, path);
        QCOMPARE(dialog.teFileContents->toPlainText(), QString::fromUtf8(script));
        QVERIFY(shown(dialog.lResult).isEmpty());
    }

    // A first line that looks like HTML leaves the script's lines apart.
    void loadKeepsAnHtmlLookingScriptPlain()
    {
        const QByteArray script("# see <b>note</b>\nprint_value 7\n");
        BatchExecute dialog(nullptr);
        load(dialog, writeScript(QStringLiteral("html.txt"), script));
        QCOMPARE(dialog.teFileContents->toPlainText(), QString::fromLatin1(script));
        dialog.pbExecute->click();
        QVERIFY2(output(dialog).contains(QStringLiteral("<font color=blue>7<br></font>")),
            qPrintable(output(dialog)));
    }

    void loadFailure()
    {
        if (geteuid() == 0)
            QSKIP("root reads files of mode 000");
        const QString path = writeScript(QStringLiteral("locked.txt"), "print_value 1\n");
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        BatchExecute dialog(nullptr);
        dialog.teFileContents->setPlainText(QStringLiteral("kept"));
        load(dialog, path);
        QCOMPARE(shown(dialog.lResult), QStringLiteral("Failed to read batch file"));
        QVERIFY(!dialog.lResult->text().contains(QLatin1String("<img")));
        QCOMPARE(dialog.teFileContents->toPlainText(), QStringLiteral("kept"));
        QCOMPARE(lastTxtFile_Batch, path);
    }

    void loadCancelled()
    {
        lastTxtFile_Batch = QStringLiteral("/before.txt");
        BatchExecute dialog(nullptr);
        dialog.teFileContents->setPlainText(QStringLiteral("kept"));
        DialogAnswerer answerer;
        answerer << DialogAnswer::reject();
        dialog.pbLoad->click();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(lastTxtFile_Batch, QStringLiteral("/before.txt"));
        QCOMPARE(dialog.teFileContents->toPlainText(), QStringLiteral("kept"));
        QVERIFY(dialog.leFileName->text().isEmpty());
    }

    // Save writes the script unsubstituted, adds ".txt" and replaces an
    // existing file without asking.
    void save()
    {
        const QString folder = freshDir(QStringLiteral("save"));
        QFile old(folder + QStringLiteral("/s.txt"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older and longer content\n");
        old.close();

        BatchExecute dialog(nullptr);
        dialog.teFileContents->setPlainText(QStringLiteral("print_value ${1} é€"));
        typeArgument(dialog.leArg1, QStringLiteral("9"));
        DialogAnswerer answerer;
        answerer << DialogAnswer::file(folder + QStringLiteral("/s"));
        dialog.pbSave->click();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(fileContents(old.fileName()), QStringLiteral("print_value ${1} é€").toUtf8());
        QCOMPARE(dialog.leFileName->text(), old.fileName());
        QCOMPARE(lastTxtFile_Batch, old.fileName());

        // A folder that takes no files.
        answerer << DialogAnswer::file(QStringLiteral("/proc/batch.txt"));
        dialog.pbSave->click();
        QCOMPARE(shown(dialog.lResult), QStringLiteral("Failed to write batch file"));
        QCOMPARE(lastTxtFile_Batch, QStringLiteral("/proc/batch.txt"));
        QCOMPARE(dialog.leFileName->text(), old.fileName());
    }

    void preview_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("argument1");
        QTest::addColumn<QString>("argument2");
        QTest::addColumn<QString>("preview"); // empty: no picture

        QTest::newRow("used twice") << "print_value ${1}\n# ${1} and ${7}"
                                    << "7" << "" << "print_value 7<br># 7 and ${7}";
        QTest::newRow("value is the reference") << "print_value ${1}"
                                                << "${1}" << "" << "";
        QTest::newRow("no reference") << "print_value 1" << "7" << "" << "";
        QTest::newRow("escaped") << "print_value (${1} < 5)\nprint_value 2"
                                 << "7" << "" << "print_value (7 &lt; 5)<br>print_value 2";
        QTest::newRow("replaced again") << "print_value ${1}" << "${2}" << "x"
                                        << "print_value x";
    }

    void preview()
    {
        QFETCH(QString, script);
        QFETCH(QString, argument1);
        QFETCH(QString, argument2);
        QFETCH(QString, preview);
        BatchExecute dialog(nullptr);
        dialog.teFileContents->setPlainText(script);
        typeArgument(dialog.leArg2, argument2);
        typeArgument(dialog.leArg1, argument1);
        QCOMPARE(dialog.lFileContentsInfo->isHidden(), preview.isEmpty());
        QCOMPARE(dialog.lFileContentsInfo->toolTip(),
            preview.isEmpty() ? QString()
                              : QStringLiteral("<b>Script with arguments replaced:</b><br><br>")
                    + preview);
    }

    // An edit to the script refreshes the preview and clears the result.
    void editingClearsTheResult()
    {
        BatchExecute dialog(nullptr);
        typeArgument(dialog.leArg1, QStringLiteral("3"));
        execute(dialog, QStringLiteral("print_value 1"));
        QVERIFY(!dialog.lResultInfo->isHidden());
        QVERIFY(dialog.lFileContentsInfo->isHidden());
        dialog.teFileContents->setPlainText(QStringLiteral("print_value ${1}"));
        QVERIFY(!dialog.lFileContentsInfo->isHidden());
        QVERIFY(shown(dialog.lResult).isEmpty());
        QVERIFY(dialog.lResultInfo->isHidden());
    }

    void executeWithoutDevice()
    {
        const QByteArray script("# ${1} = 5\nprint_value (${1}+1)\n");
        BatchExecute dialog(nullptr);
        load(dialog, writeScript(QStringLiteral("run.txt"), script));
        QCOMPARE(dialog.leArg1->text(), QStringLiteral("5"));

        LogCapture log;
        dialog.pbExecute->click();
        QVERIFY(log.contains(QStringLiteral("Launched interactive batch command with no device "
                                            "connected")));
        QVERIFY(log.contains(QStringLiteral("Batch script completed successfully")));
        QCOMPARE(fileContents(BatchExecute::tempFilePath()), script);
        QCOMPARE(dialog.lResult->text(), okIcon() + QStringLiteral(" <b>RC_OK</b>"));
        QVERIFY(output(dialog).startsWith(QStringLiteral("<b>Script execution output:</b><br><br>")));
        QVERIFY2(output(dialog).contains(QStringLiteral("<font color=blue>6<br></font>")),
            qPrintable(output(dialog)));
        QVERIFY(!dialog.lResultInfo->isHidden());
        QVERIFY(dialog.pbExecute->isEnabled());
        QCOMPARE(applicationBusyCount(), 0);
    }

    void executeFailing()
    {
        BatchExecute dialog(nullptr);
        LogCapture log;
        execute(dialog, QStringLiteral("foo"));
        QCOMPARE(dialog.lResult->text(), errorIcon() + QStringLiteral(" <b>RC_ERR_UNKNOWN_COMMAND</b>"));
        QCOMPARE(log.texts(QtWarningMsg).filter(QStringLiteral("Batch script failed")),
            QStringList { "Batch script failed, error code RC_ERR_UNKNOWN_COMMAND" });
        QVERIFY(!log.contains(QStringLiteral("Batch script completed successfully")));
        QVERIFY(output(dialog).contains(QStringLiteral("BATCH RETURN : RC_ERR_UNKNOWN_COMMAND")));
        QVERIFY(dialog.pbExecute->isEnabled());
        QCOMPARE(applicationBusyCount(), 0);
    }

    // One interpreter serves every run of a dialog; a new dialog starts anew.
    void interpreterKeptByTheDialog()
    {
        const QString script = QStringLiteral("foo\nprint_value 1");
        const QString printed = QStringLiteral("<font color=blue>1<br></font>");
        {
            BatchExecute dialog(nullptr);
            execute(dialog, QStringLiteral("stop_on_error false"));
            QCOMPARE(shown(dialog.lResult), QStringLiteral("RC_OK"));
            execute(dialog, script);
            QCOMPARE(shown(dialog.lResult), QStringLiteral("RC_ERR_UNKNOWN_COMMAND"));
            QVERIFY(output(dialog).contains(printed));
        }
        BatchExecute dialog(nullptr);
        execute(dialog, script);
        QVERIFY(!output(dialog).contains(printed));
    }

    // Arguments travel joined by ";" and as UTF-8.
    void argumentsReachTheScript_data()
    {
        QTest::addColumn<QString>("argument1");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("printed");

        QTest::newRow("two values") << "a;b" << "print_value ${1}|${2}" << "a|b";
        QTest::newRow("beyond Latin-1") << "é€" << "print_value ${1}" << "é€";
        QTest::newRow("empty") << "" << "print_value x${1}${6}y" << "xy";
    }

    void argumentsReachTheScript()
    {
        QFETCH(QString, argument1);
        QFETCH(QString, script);
        QFETCH(QString, printed);
        BatchExecute dialog(nullptr);
        typeArgument(dialog.leArg1, argument1);
        execute(dialog, script);
        QCOMPARE(shown(dialog.lResult), QStringLiteral("RC_OK"));
        QVERIFY2(output(dialog).contains(QStringLiteral("<font color=blue>%1<br></font>").arg(printed)),
            qPrintable(output(dialog)));
    }

    // An application folder whose name is not Latin-1.
    void nonLatin1ApplicationFolder()
    {
        const QByteArray savedHome = qgetenv("VRCX_HOME");
        const QString home = freshDir(QStringLiteral("dossier é€"));
        qputenv("VRCX_HOME", home.toUtf8());
        {
            BatchExecute dialog(nullptr);
            execute(dialog, QStringLiteral("print_value 4"));
            QVERIFY(QFile::exists(home + QStringLiteral("/logs/batch.tmp")));
            QCOMPARE(shown(dialog.lResult), QStringLiteral("RC_OK"));
        }
        qputenv("VRCX_HOME", savedHome);
    }

    void tempFileBlocked()
    {
        QVERIFY(QDir().mkpath(BatchExecute::tempFilePath()));
        BatchExecute dialog(nullptr);
        LogCapture log;
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        execute(dialog, QStringLiteral("print_value 1"));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, QStringLiteral("Batch File"));
        QCOMPARE(answerer.seen().first().text,
            QStringLiteral("Batch temp file creation failed - attempted to write %1.")
                .arg(BatchExecute::tempFilePath()));
        QVERIFY(!log.contains(QStringLiteral("Launched interactive batch command")));
        QVERIFY(shown(dialog.lResult).isEmpty());
        QVERIFY(dialog.pbExecute->isEnabled());
    }

    void logsFolderCreated()
    {
        QVERIFY(!QDir(logsDir()).exists());
        BatchExecute dialog(nullptr);
        execute(dialog, QStringLiteral("print_value 1"));
        QCOMPARE(shown(dialog.lResult), QStringLiteral("RC_OK"));
        QCOMPARE(fileContents(BatchExecute::tempFilePath()), QByteArray("print_value 1"));
    }

    // While a script runs, the dialog stays whatever tries to close it, a
    // second dialog made and gone meanwhile leaves monitoring and the scan
    // held off, and the window behind asks nothing and stays.
    void runHoldsTheDialogAndTheWindow()
    {
        MainWindow window;
        window.show();
        BatchExecute dialog(&window);
        dialog.show();
        bool tried = false;
        bool stayed = false;
        bool held = false;
        bool windowStayed = false;
        QTimer during;
        during.setInterval(5);
        connect(&during, &QTimer::timeout, &dialog, [&] {
            if (!dialog.isRunning() || tried)
                return;
            tried = true;
            dialog.close();
            dialog.reject();
            stayed = dialog.isVisible();
            {
                BatchExecute second(&window);
            }
            held = MonitoringManager::instance()->isPaused()
                && SlaveManager::instance()->isSuspended();
            windowStayed = !window.close() && window.isVisible();
        });
        during.start();
        DialogAnswerer answerer;
        // Events are handled while the computation runs.
        execute(dialog,
            QStringLiteral("print_value (function(t){while(Date.now()-t<500){} return 1})"
                           "(Date.now())"));
        during.stop();
        QVERIFY(tried);
        QVERIFY(stayed);
        QVERIFY(held);
        QVERIFY(windowStayed);
        QCOMPARE(answerer.seen().size(), 0);
        QCOMPARE(shown(dialog.lResult), QStringLiteral("RC_OK"));

        // Once the run is over it closes as before.
        QVERIFY(dialog.close());
        QVERIFY(!dialog.isVisible());
    }

    void runMenuOpensTheDialog()
    {
        MainWindow window;
        QAction* action = window.findChild<QAction*>(QStringLiteral("action_Batch_File"));
        QVERIFY(action && action->isEnabled());
        QCOMPARE(action->text(), QStringLiteral("&Batch File"));

        QPointer<QWidget> opened;
        bool modal = false;
        bool paused = false;
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            opened = dialog;
            modal = dialog->isModal() && qobject_cast<BatchExecute*>(dialog)
                && dialog->parentWidget() == &window;
            paused = MonitoringManager::instance()->isPaused();
            dialog->close();
        });
        LogCapture log;
        action->trigger();
        QVERIFY(log.contains(QStringLiteral("Launched batch file handler")));
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(modal);
        QVERIFY(paused);
        QVERIFY(opened.isNull());
        QVERIFY(!MonitoringManager::instance()->isPaused());
    }
};

VRC_TEST_MAIN(tst_BatchExecute)
#include "tst_batchexecute.moc"
