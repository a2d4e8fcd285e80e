// Batch scripts end to end through the Batch Execute dialog: the script
// fixtures of tests/batch/scripts loaded, given their arguments and run, with
// and without a selected device, and a device script on the selected device.
#include "BatchExecute.h"

#include "BatchMode.h"
#include "BoardManager.h"
#include "DeviceSecrets.h"
#include "DeviceWindowSupport.h"
#include "Ftdi_i2c.h"
#include "GuiTestSupport.h"
#include "Helpers.h"
#include "LogCapture.h"
#include "SimulatedAdapter.h"
#include "Simulation.h"
#include "SimulationScenario.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QtTest>

#include <memory>

using namespace vrctest;

namespace {

const QString adapter1 = QString::fromLatin1(ScriptedDevices::adapter);
const int deviceAddress = 0x41;

QString logsDir()
{
    return homeDir() + QStringLiteral("/logs");
}

QString shown(const QLabel* label)
{
    // Without the object replacement character of an icon.
    return QTextDocumentFragment::fromHtml(label->text())
        .toPlainText()
        .remove(QChar::ObjectReplacementCharacter)
        .trimmed();
}

// Loads a script file through the dialog's Load button; the file dialog
// offers text files, so the script goes there as a copy named *.txt.
void load(BatchExecute& dialog, const QString& script)
{
    const QString copy = freshDir(QStringLiteral("load")) + QLatin1Char('/')
        + QFileInfo(script).completeBaseName() + QStringLiteral(".txt");
    QVERIFY(QFile::copy(script, copy));
    DialogAnswerer answerer;
    answerer << DialogAnswer::file(copy);
    dialog.pbLoad->click();
    QCOMPARE(dialog.leFileName->text(), copy);
}

void setArgument(QLineEdit* edit, const QString& value)
{
    edit->setText(value);
    emit edit->editingFinished();
}

} // namespace

class tst_BatchScripts : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScriptedDevices> m_devices;
    std::unique_ptr<SimulationFixture> m_sim;
    QPointer<Device> m_device;

    void select(bool withDevice)
    {
        DeviceManager::instance()->selectDevice(withDevice ? m_device.data() : nullptr);
    }

private slots:
    void initTestCase()
    {
        initGlobalModels();
        m_devices = std::make_unique<ScriptedDevices>();
        m_device = ScriptedDevices::add(deviceAddress);
        QVERIFY(m_device);

        QFile scenario(QStringLiteral(VRC_BATCH_SCENARIO));
        QVERIFY(scenario.open(QIODevice::ReadOnly));
        const QByteArray text = scenario.readAll();
        m_sim = std::make_unique<SimulationFixture>(text);
        QVERIFY2(m_sim->isValid(), qPrintable(m_sim->error()));
        SimulationScenario parsed;
        QString error;
        QVERIFY(SimulationScenario::fromJson(text, parsed, error));
        DeviceSecrets::setRunValues(parsed.secrets);
    }

    void init() { QDir(logsDir()).removeRecursively(); }

    // Each fixture's .expect file holds "code N", then fragments that the
    // output shows in this order, or must not show when they begin with "!";
    // @SCRIPTS@ stands for the folder of the scripts. Argument 1 is that
    // folder, argument 2 a fresh folder.
    void scripts_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("withDevice");
        const QDir dir(QStringLiteral(VRC_BATCH_SCRIPTS));
        const QStringList names = dir.entryList({ QStringLiteral("*.batch") }, QDir::Files);
        QVERIFY(names.size() >= 20);
        for (const QString& name : names) {
            QTest::newRow(qPrintable(name)) << dir.filePath(name) << false;
            QTest::newRow(qPrintable(name + " with device")) << dir.filePath(name) << true;
        }
    }

    void scripts()
    {
        QFETCH(QString, script);
        QFETCH(bool, withDevice);

        QString expectPath = script;
        expectPath.replace(QRegularExpression(QStringLiteral("\\.batch$")), QStringLiteral(".expect"));
        QStringList expected = QString::fromUtf8(fileContents(expectPath)).split(QLatin1Char('\n'));
        const QString codeLine = expected.takeFirst();
        QVERIFY(codeLine.startsWith(QLatin1String("code ")));
        int code = codeLine.mid(5).toInt();
        // A run on the selected device may not switch the device model.
        static const QStringList switchingModel = { QStringLiteral("device_type.batch"),
            QStringLiteral("device_type_bad.batch"), QStringLiteral("lpx_using_part.batch") };
        if (withDevice && switchingModel.contains(QFileInfo(script).fileName())) {
            code = RC_ERR_DEVICE_TYPE_BAD;
            expected = QStringList { QStringLiteral(
                "error 'The device_type command cannot be used when a device has already "
                "been selected'") };
        }

        select(withDevice);
        BatchExecute dialog(nullptr);
        load(dialog, script);
        setArgument(dialog.leArg1, QStringLiteral(VRC_BATCH_SCRIPTS));
        setArgument(dialog.leArg2, freshDir(QStringLiteral("script")));

        LogCapture log;
        dialog.pbExecute->click();
        QVERIFY(log.contains(withDevice
                ? QStringLiteral("Launched interactive batch command for device 'RM6COM0001:0x41'")
                : QStringLiteral("Launched interactive batch command with no device connected")));
        const QString output = dialog.lResultInfo->toolTip();
        const QString name = BatchMode::getReturnCodeText(eBatchRC(code));
        QVERIFY2(shown(dialog.lResult) == name, qPrintable(shown(dialog.lResult) + "\n" + output));
        QVERIFY(dialog.lResult->text().contains(getImageTag(
            code == RC_OK ? QStringLiteral("information-icon-mini.png")
                          : QStringLiteral("error-icon-mini.png"))));

        int from = 0;
        for (QString fragment : expected) {
            fragment.replace(QLatin1String("@SCRIPTS@"), QStringLiteral(VRC_BATCH_SCRIPTS));
            if (fragment.isEmpty())
                continue;
            if (fragment.startsWith(QLatin1Char('!'))) {
                QVERIFY2(!output.contains(fragment.mid(1)), qPrintable(fragment + "\n" + output));
                continue;
            }
            const int at = output.indexOf(fragment, from);
            QVERIFY2(at >= 0, qPrintable(fragment + "\n" + output));
            from = at + fragment.size();
        }
        QCOMPARE(QFile::exists(BatchMode::cacheFilePath()), code == RC_OK);
        QCOMPARE(DeviceManager::instance()->getSelectedDevice(),
            withDevice ? m_device.data() : nullptr);
    }

    // A device script on the selected device: the device stays selected and
    // its adapter open at the speed it had.
    void scriptOnTheSelectedDevice()
    {
        QString error;
        BoardManager::instance()->setI2cSpeed(100000);
        ftdiI2cOpenDevice(adapter1, 100000, false, error, false);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const int speed = m_sim->adapter(adapter1)->i2cSpeedCode();
        select(true);

        BatchExecute dialog(nullptr);
        dialog.teFileContents->setPlainText(
            QStringLiteral("pmbus_read PMBUS_REVISION my_r\nprint_value ${my_r}"));
        LogCapture log;
        dialog.pbExecute->click();
        QVERIFY(log.contains(
            QStringLiteral("Launched interactive batch command for device 'RM6COM0001:0x41'")));
        const QString output = dialog.lResultInfo->toolTip();
        QVERIFY2(shown(dialog.lResult) == QLatin1String("RC_OK"), qPrintable(output));
        QVERIFY2(output.contains(QRegularExpression(QStringLiteral("<font color=blue>0x[0-9A-F]+<br>"))),
            qPrintable(output));
        QCOMPARE(DeviceManager::instance()->getSelectedDevice(), m_device.data());
        QVERIFY(ftdiI2cIsDeviceOpen(adapter1));
        QCOMPARE(m_sim->adapter(adapter1)->i2cSpeedCode(), speed);
        ftdiI2cCloseDevice(adapter1, error);
    }

    void cleanupTestCase()
    {
        ScriptedDevices::removeAll();
        m_sim.reset();
        DeviceSecrets::setRunValues({});
    }
};

VRC_TEST_MAIN(tst_BatchScripts)
#include "tst_batchscripts.moc"
