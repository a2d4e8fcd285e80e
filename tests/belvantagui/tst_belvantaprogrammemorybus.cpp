// Single OTP words and memory dumps of the Belvanta program page against a
// simulated device through the whole driver stack.
#include "BelvantaPageFixture.h"

#include "BelvantaProgramTab.h"
#include "BusTestSupport.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DialogAnswerer.h"
#include "FamilyTestSupport.h"
#include "Helpers.h"
#include "PmBusManager.h"
#include "ProgramPageCore.h"
#include "RomFile.h"
#include "RomFileLayout.h"
#include "Settings.h"
#include "SlaveManager.h"

#include <QMessageBox>
#include <QProgressDialog>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vrctest;

class TestBelvantaProgramMemoryBus : public QObject {
    Q_OBJECT

    QTemporaryDir folder;

    struct Bench {
        std::unique_ptr<bustest::BusFixture> bus;
        SimulatedFamilyDevice* sim = nullptr;
        std::unique_ptr<QTabWidget> tabs;
        BelvantaProgramTab* page = nullptr;
        Device* device = nullptr;
    };

    static bool open(Bench& bench)
    {
        const QString serial = familytest::serial;
        bench.bus = std::make_unique<bustest::BusFixture>(bustest::scenario({ bustest::adapter(
            serial, "Tarvell-Ver-1.10.0", familytest::belvanta(), R"(, "responseDelayUs": 0)") }));
        if (!bench.bus->open(serial).isEmpty())
            return false;
        bench.sim = &static_cast<SimulatedFamilyDevice&>(*bench.bus->sim.adapter(serial)->device(0x41));
        bench.tabs = std::make_unique<QTabWidget>();
        bench.page = new BelvantaProgramTab(bench.tabs.get(), getGlobalModel(4, false));
        bench.page->setProperty("myOriginalTabIndex", 0);
        bench.tabs->addTab(bench.page, bench.page->objectName());
        {
            DialogAnswerer declines;
            emit SlaveManager::instance()->slaveAdded(serial, char(0x41));
        }
        bench.device = DeviceManager::instance()->findDevice(SDeviceId(serial, char(0x41), 0));
        if (!bench.device || !bench.device->isInitialized())
            return false;
        bench.device->setFwSupported(true);
        DeviceManager::instance()->selectDevice(bench.device);
        return true;
    }

    static void close(Bench& bench)
    {
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
        emit SlaveManager::instance()->slaveRemoved(familytest::serial, char(0x41));
        bench.tabs.reset();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        QVERIFY(currentBelvantaModel());
        familytest::setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        DeviceManager::instance()->initialize();
    }

    // A word read shows the device's word; a word written to a blank address
    // reaches the device's OTP.
    void readAndWriteWord()
    {
        Bench bench;
        QVERIFY(open(bench));
        const SDeviceInfo info = bench.device->getDeviceInfo();
        const RomFileLayout layout(info.mfrModel, info.mfrRevision);
        const int status = layout.getParamStatusAddress();
        BelvantaProgramTab* page = bench.page;

        page->leMemAddress->setText(toHexString(status, 4, true));
        page->leMemReadValue->clear();
        page->pbMemRead->click();
        QTRY_COMPARE_WITH_TIMEOUT(page->leMemReadValue->text(),
            QString::asprintf("0x%04X", bench.sim->otp().word(status) & 0xFFFF), 10000);

        // A blank word of the reconfiguration area.
        const int address = layout.reconfiguration.first().second;
        const int blank = layout.getBlankValue(address);
        QCOMPARE(bench.sim->otp().word(address), blank);
        const int value = blank ^ 0x0001;
        page->leMemAddress->setText(toHexString(address, 4, true));
        page->leMemWriteValue->setText(toHexString(value, 4, true));
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::press(QMessageBox::Ok);
        page->pbMemWrite->click();
        QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 2, 20000);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Memory Programmed"));
        QCOMPARE(bench.sim->otp().word(address), value);
        QTRY_VERIFY_WITH_TIMEOUT(page->core()->progressDialog()->isHidden(), 5000);
        close(bench);
    }

    // The dump holds the device's words of the range, as a "Memory dump".
    void dump()
    {
        Bench bench;
        QVERIFY(open(bench));
        const SDeviceInfo info = bench.device->getDeviceInfo();
        const RomFileLayout layout(info.mfrModel, info.mfrRevision);
        const int first = layout.getParamStatusAddress() - 2;
        BelvantaProgramTab* page = bench.page;
        page->leMemoryBlockStartAddress->setText(toHexString(first, 4, true));
        page->leMemoryBlockLength->setText(QStringLiteral("4"));
        QVERIFY(QMetaObject::invokeMethod(page, "on_leMemoryBlockLength_editingFinished"));
        QCOMPARE(page->leMemoryBlockEndAddress->text(), toHexString(first + 3, 4, true));

        const QString path = folder.filePath(QStringLiteral("dump.rom"));
        {
            DialogAnswerer answerer;
            answerer << DialogAnswer::file(path);
            page->pbMemoryBlockRead->click();
            QCOMPARE(answerer.seen().size(), 1);
            QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Save as ROM file"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(page->core()->progressDialog()->isHidden(), 5000);
        RomFile file;
        QVERIFY2(file.load(path), qPrintable(file.getError()));
        QMap<int, int> words;
        QVERIFY(file.getOtpData(words));
        QCOMPARE(words.keys(), (QList<int> { first, first + 1, first + 2, first + 3 }));
        for (auto it = words.constBegin(); it != words.constEnd(); ++it)
            QCOMPARE(it.value(), bench.sim->otp().word(it.key()) & 0xFFFF);
        QCOMPARE(file.getGuiExport(), QStringLiteral("Memory dump"));
        close(bench);
    }
};

QTEST_MAIN(TestBelvantaProgramMemoryBus)
#include "tst_belvantaprogrammemorybus.moc"
