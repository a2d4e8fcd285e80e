// The "Program Configuration" path of the Pimo program page: the OTP safety
// check over a full configuration image, and a click until the write is
// queued against a simulated blank device that answers at once.
#include "PimoPageFixture.h"
#include "PimoPart.h"

#include "BusTestSupport.h"
#include "DialogAnswerer.h"
#include "FamilyTestSupport.h"
#include "OtpMap.h"
#include "PimoProgramTab.h"
#include "PmBusManager.h"
#include "ProgramPageCore.h"
#include "RomFileLayout.h"
#include "SafeToProgram.h"
#include "SlaveManager.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>

using namespace vrctest;

using pimotest::revision;

namespace {

// Notes when the progress dialog is shown for the second time in a run: the
// page shows it just before it queues the write.
class ShowWatch : public QObject {
public:
    QElapsedTimer clock;
    int shows = 0;
    qint64 writeQueuedAt = -1;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && ++shows == 2)
            writeQueuedAt = clock.nsecsElapsed();
        return QObject::eventFilter(object, event);
    }
};

} // namespace

class BenchPimoProgram : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(currentPimoModel());
        // Identification reads the restricted words.
        familytest::setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        DeviceManager::instance()->initialize();
    }

    // A full configuration image against a blank device: every word written.
    void safeToProgramFullImage()
    {
        SGlobalModel* record = getGlobalModel(5, false);
        record->otpMap->generate(*record->dataModel, revision, false);
        QMap<int, int> image = record->otpMap->getOtpData();
        const RomFileLayout layout(QStringLiteral("RD5401P01"), revision);
        OtpRangeList ranges = layout.mayConfigure;
        layout.filterData(image, ranges, true);
        QMap<int, int> blank;
        for (int address : RomFileLayout::rangesToAddresses(layout.mayConfigure))
            blank.insert(address, 0xFFFF);
        QVERIFY(image.size() > 500);
        SProgramSafety result;
        QBENCHMARK {
            QMap<int, int> data = image;
            data.detach();
            result = safeToProgram(layout, true, data, blank, nullptr);
        }
        QCOMPARE(int(result.verdict), int(SProgramSafety::Proceed));
    }

    // From the click to the queued write, against a simulated blank OTP
    // device that answers without delay: the median of several runs.
    void clickToWriteQueued()
    {
        const QString serial = familytest::serial;
        QTabWidget tabs;
        auto* page = new PimoProgramTab(&tabs, getGlobalModel(5, false));
        page->setProperty("myOriginalTabIndex", 0);
        tabs.addTab(page, page->objectName());
        ShowWatch watch;
        page->core()->progressDialog()->installEventFilter(&watch);

        QList<double> runs;
        const int count = 5;
        for (int run = 0; run < count; ++run) {
            bustest::BusFixture bus(bustest::scenario({ bustest::adapter(serial,
                "Tarvell-Ver-1.10.0", familytest::pimo(), R"(, "responseDelayUs": 0)") }));
            QVERIFY(bus.open(serial).isEmpty());
            {
                DialogAnswerer declines;
                emit SlaveManager::instance()->slaveAdded(serial, char(0x40));
            }
            Device* device = DeviceManager::instance()->findDevice(SDeviceId(serial, char(0x40), 0));
            QVERIFY(device && device->isInitialized());
            device->setFwSupported(true);
            DeviceManager::instance()->selectDevice(device);

            DialogAnswerer answerer;
            answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::press(QMessageBox::No);
            QSignalSpy writes(PmBusManager::instance(), &PmBusManager::writeOtpConfigQueue);
            watch.shows = 0;
            watch.writeQueuedAt = -1;
            watch.clock.start();
            page->pbProgramConfiguration->click();
            QCOMPARE(writes.count(), 1);
            QVERIFY(watch.writeQueuedAt >= 0);
            runs << watch.writeQueuedAt / 1e6;
            QStringList titles;
            for (const SeenDialog& seen : answerer.seen())
                titles << seen.title;
            QVERIFY2(titles.contains(QStringLiteral("Configuration Programmed")),
                qPrintable(titles.join(QStringLiteral(" / "))));
            DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
            emit SlaveManager::instance()->slaveRemoved(serial, char(0x40));
        }
        std::sort(runs.begin(), runs.end());
        const double median = runs.at(runs.size() / 2);
        qInfo("click to write queued: median %.1f ms of %d runs (target under 200 ms)", median,
            int(runs.size()));
    }
};

QTEST_MAIN(BenchPimoProgram)
#include "bench_pimoprogram.moc"
