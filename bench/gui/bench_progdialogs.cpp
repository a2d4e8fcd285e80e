// The programming dialogs on a simulated Pimo device: building the OTP
// reconfiguration table for the device's whole OTP map with 20 records,
// filtering it, and the Program Firmware options for a whole firmware file.
#include "PmBusManager.h"
#include "ProgramDialogSupport.h"
#include "ProgramOptions.h"
#include "RomFile.h"
#include "RomFileLayout.h"
#include "ShowReconfig.h"
#include "TestEnvironment.h"

#include <QtTest>

using namespace familytest;
using namespace progtest;

namespace {

// 20 programmed, valid records of 10 words each over the configuration.
QMap<int, int> twentyRecords()
{
    QList<Record> records;
    for (int r = 0; r < 20; ++r)
        records.append({ 10, 0x0D + r * 13, true, false, {} });
    return chain(records);
}

} // namespace

class BenchProgDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { startDeviceList(); }

    void reconfigTable()
    {
        DeviceBench bench(pimo(), twentyRecords());
        QVERIFY(bench.device);
        QSignalSpy replies(PmBusManager::instance(), &PmBusManager::readOtpConfigDone);
        ShowReconfig dialog(nullptr, &bench.device->getDeviceId());
        QCOMPARE(replies.size(), 1);
        QCOMPARE(dialog.table->columnCount(), 22);
        const QList<QVariant> reply = replies.first();
        const auto otpData = reply.at(7).value<QMap<int, int>>();
        const auto addresses = reply.at(8).value<QList<int>>();
        const auto values = reply.at(9).value<QList<int>>();
        QBENCHMARK {
            dialog.otpReadConfigDone(&dialog, bench.device->getDeviceId(), false, 0, 0, 0, 0,
                otpData, addresses, values, QString());
        }
    }

    void reconfigFilter()
    {
        DeviceBench bench(pimo(), twentyRecords());
        QVERIFY(bench.device);
        ShowReconfig dialog(nullptr, &bench.device->getDeviceId());
        QCOMPARE(dialog.table->columnCount(), 22);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        int step = 0;
        QBENCHMARK {
            // Alternates between everything and the reconfigured fields.
            const bool all = ++step % 2;
            dialog.cbView->setCurrentIndex(all ? 2 : 0);
            dialog.cbViewRow->setCurrentIndex(all ? 1 : 0);
            QCoreApplication::processEvents();
        }
    }

    void programOptions()
    {
        DeviceBench bench(pimo());
        QVERIFY(bench.device);
        const RomFileLayout layout(QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.05.05"));
        QMap<int, int> words;
        for (int address : layout.getOtpAddresses())
            words.insert(address, address & 0xFFFF);
        RomFile rom;
        rom.setup(QStringLiteral("RD5401P01_FW_full.rom"), layout.getDeviceModel(),
            layout.getMfrRevision(), QString());
        rom.setOtpData(words, layout.getMfrRevision());
        QBENCHMARK {
            ProgramOptions dialog(nullptr, bench.device, rom);
        }
    }
};

VRC_TEST_MAIN(BenchProgDialogs)
#include "bench_progdialogs.moc"
