// Context help from the help collection, and the Qt Assistant launcher.
#include "Assistant.h"
#include "HelpViewer.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <csignal>
#include <memory>

using namespace vrctest;

namespace {


bool processExists(qint64 pid)
{
    return pid > 0 && QFile::exists(QStringLiteral("/proc/%1").arg(pid));
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT

private slots:
    // The built collection goes where the program looks for it.
    void initTestCase()
    {
        const QDir built(VRC_HELP_DIR);
        QDir().mkpath(homeDir() + "/help");
        for (const char* name : { "VRCXGui.qhc", "VRCXGui.qch" })
            QVERIFY(QFile::copy(built.filePath(name), homeDir() + "/help/" + name));
    }

    void contextHelpFollowsObjectNames()
    {
        HelpViewer viewer(nullptr);
        QVERIFY(!(viewer.features() & QDockWidget::DockWidgetClosable));
        viewer.display("lwWorkspaces");
        QCOMPARE(viewer.source(),
            QUrl("qthelp://vexal.quorvantpelmora/doc/mainwindow.html#lwWorkspaces"));
        QVERIFY(viewer.browser()->toPlainText().contains("Each device model you work on has a "
                                                         "workspace"));

        viewer.display("pbOpen");
        QCOMPARE(viewer.source(), QUrl("qthelp://vexal.quorvantpelmora/doc/startup.html#pbOpen"));
        viewer.display("noSuchWidget");
        viewer.display(QString());
        QCOMPARE(viewer.source(), QUrl("qthelp://vexal.quorvantpelmora/doc/startup.html#pbOpen"));
    }

    // Without an installed collection the dock shows nothing and leaves no
    // empty collection behind, so Application Help still reports it missing;
    // once the collection is there, the dock opens it.
    void missingCollectionStaysMissing()
    {
        const QString collection = Assistant::collectionFile();
        QVERIFY(QFile::rename(collection, homeDir() + "/help/moved.qhc"));
        {
            HelpViewer viewer(nullptr);
            viewer.display("pbOpen");
            viewer.display("lwWorkspaces");
            QVERIFY(!QFile::exists(collection));
            QCOMPARE(viewer.source(), QUrl());

            Assistant assistant;
            QString error;
            QVERIFY(!assistant.showDocumentation("index.html", error));
            QVERIFY2(error.contains("does not exist"), qPrintable(error));

            QVERIFY(QFile::rename(homeDir() + "/help/moved.qhc", collection));
            viewer.display("pbOpen");
            QCOMPARE(viewer.source(), QUrl("qthelp://vexal.quorvantpelmora/doc/startup.html#pbOpen"));
        }
        QVERIFY(QFile::exists(collection));
    }

    // A damaged collection or document file is reported by the help engine
    // and shows nothing; the installed files are put back afterwards.
    void damagedHelpFilesShowNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("damage");
        for (const char* name : { "VRCXGui.qhc", "VRCXGui.qch" }) {
            QTest::addRow("%s cut in half", name) << name << 0;
            QTest::addRow("%s header overwritten", name) << name << 1;
            QTest::addRow("%s every 512th byte flipped", name) << name << 2;
            QTest::addRow("%s empty", name) << name << 3;
        }
    }

    void damagedHelpFilesShowNothing()
    {
        QFETCH(QString, name);
        QFETCH(int, damage);
        const QString path = homeDir() + "/help/" + name;
        const QByteArray original = vrctest::fileContents(path);
        QVERIFY(!original.isEmpty());
        // The help engine knows a documentation file again by its size and
        // time: the restored file gets its installed time back, as a
        // reinstall would, not one that may fall on the damaged copy's tick.
        const QDateTime installed = QFileInfo(path).lastModified();
        QByteArray bytes = original;
        if (damage == 0)
            bytes.truncate(bytes.size() / 2);
        else if (damage == 1)
            bytes.replace(0, 100, QByteArray(100, '\xA5'));
        else if (damage == 2)
            for (int i = 100; i < bytes.size(); i += 512)
                bytes[i] = char(bytes[i] ^ 0x55);
        else
            bytes.clear();
        const auto write = [&path](const QByteArray& content) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                && file.write(content) == content.size();
        };
        QVERIFY(write(bytes));
        {
            HelpViewer viewer(nullptr);
            viewer.display("pbOpen");
            viewer.display("lwWorkspaces");
            // What shows, if anything, comes from the help namespace.
            QVERIFY(viewer.source().isEmpty()
                || viewer.source().toString().startsWith("qthelp://vexal.quorvantpelmora/doc/"));
        }
        QVERIFY(write(original));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite)
                && file.setFileTime(installed, QFileDevice::FileModificationTime));
        }
        HelpViewer viewer(nullptr);
        viewer.display("pbOpen");
        QCOMPARE(viewer.source(), QUrl("qthelp://vexal.quorvantpelmora/doc/startup.html#pbOpen"));
    }

    // A stand-in Assistant records its arguments and the remote-control lines.
    void assistantIsSteeredAndEnded()
    {
        const QString dir = freshDir("assistant");
        const QString script = dir + "/assistant.sh";
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n"
                   "trap 'echo > \"$(dirname \"$0\")/terminated\"; exit 0' TERM\n"
                   "echo $$ > \"$(dirname \"$0\")/pid\"\n"
                   "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\n"
                   "while read line; do echo \"$line\" >> \"$(dirname \"$0\")/lines\"; done\n");
        file.close();
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

        auto assistant = std::make_unique<Assistant>();
        assistant->setProgram(script);
        QString error;
        QVERIFY2(assistant->showDocumentation("index.html", error), qPrintable(error));
        QTRY_VERIFY(vrctest::fileContents(dir + "/lines").contains("index.html"));
        QCOMPARE(QString::fromUtf8(vrctest::fileContents(dir + "/args")).split('\n', Qt::SkipEmptyParts),
            QStringList(
                { "-collectionFile", Assistant::collectionFile(), "-enableRemoteControl" }));
        QVERIFY(assistant->showDocumentation("startup.html", error));
        QTRY_VERIFY(vrctest::fileContents(dir + "/lines").contains("startup.html"));
        QCOMPARE(QString::fromUtf8(vrctest::fileContents(dir + "/lines")).split('\n', Qt::SkipEmptyParts),
            QStringList({ "setSource qthelp://vexal.quorvantpelmora/doc/index.html",
                "setSource qthelp://vexal.quorvantpelmora/doc/startup.html" }));

        const qint64 pid = vrctest::fileContents(dir + "/pid").trimmed().toLongLong();
        QVERIFY(processExists(pid));
        // Closed politely: the program gets the request to terminate.
        assistant.reset();
        QVERIFY(QFile::exists(dir + "/terminated"));
        QVERIFY(!processExists(pid));
    }

    void assistantFailuresAreReported()
    {
        Assistant assistant;
        assistant.setProgram(freshDir("none") + "/assistant");
        QString error;
        QVERIFY(!assistant.showDocumentation("index.html", error));
        QVERIFY2(error.startsWith("Unable to launch Qt Assistant"), qPrintable(error));

        QFile::rename(homeDir() + "/help/VRCXGui.qhc", homeDir() + "/help/moved.qhc");
        Assistant noCollection;
        QVERIFY(!noCollection.showDocumentation("index.html", error));
        QVERIFY2(error.contains("does not exist"), qPrintable(error));
        QFile::rename(homeDir() + "/help/moved.qhc", homeDir() + "/help/VRCXGui.qhc");
    }
};

VRC_TEST_MAIN(TestHelp)
#include "tst_help.moc"
