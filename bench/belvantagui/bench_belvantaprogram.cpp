// The "Program Configuration" path of the Belvanta program page: the OTP
// safety check and the reconfiguration planning over a full configuration
// image, and a click until the write is queued against a simulated device
// that answers at once.
#include "BelvantaPageFixture.h"

#include "BelvantaProgramTab.h"
#include "BusTestSupport.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DialogAnswerer.h"
#include "FamilyTestSupport.h"
#include "OtpMap.h"
#include "PmBusManager.h"
#include "ProgramPageCore.h"
#include "RomFileLayout.h"
#include "SafeToProgram.h"
#include "SlaveManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QProgressDialog>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>

using namespace vrctest;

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

// Answers message boxes only, in order: the page's progress dialog is modal
// too and stays up while the device is programmed.
class BoxAnswerer : public QObject {
public:
    explicit BoxAnswerer(QList<QMessageBox::StandardButton> answers) : script(std::move(answers))
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            titles << box->windowTitle();
            const auto button = script.isEmpty() ? QMessageBox::Ok : script.takeFirst();
            if (QAbstractButton* pressed = box->button(button))
                pressed->click();
            else
                box->reject();
        });
        timer.start(5);
    }

    QStringList titles;

private:
    QList<QMessageBox::StandardButton> script;
    QTimer timer;
};

} // namespace

class BenchBelvantaProgram : public QObject {
    Q_OBJECT

    QString revision;
    RomFileLayout layout;
    // The configuration image, and a device image where every word differs.
    QMap<int, int> image;
    QMap<int, int> device;

private slots:
    void initTestCase()
    {
        QVERIFY(currentBelvantaModel());
        revision = QStringLiteral("RevB 00.98.52");
        familytest::setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        DeviceManager::instance()->initialize();

        SGlobalModel* record = getGlobalModel(4, false);
        record->otpMap->generate(*record->dataModel, revision, false);
        layout.init(QStringLiteral("RM6430L02"), revision);
        for (int address : RomFileLayout::rangesToAddresses(layout.mayConfigure)) {
            image.insert(address, (address * 7) & 0xFFFF);
            device.insert(address, ((address * 7) ^ 0x0101) & 0xFFFF);
        }
        QVERIFY(image.size() > 1000);
    }

    // Every word changed, 1 -> 0 bits among them: refused on an OTP part.
    void safeToProgramFullImage()
    {
        SProgramSafety result;
        QBENCHMARK {
            QMap<int, int> data = image;
            data.detach();
            result = safeToProgram(layout, true, data, device, nullptr);
        }
        QCOMPARE(int(result.verdict), int(SProgramSafety::Refused));
        QCOMPARE(result.cellChanges, image.size());
    }

    // The reconfigurable words of the image as a chain into an empty area.
    void spaceToReprogramFullImage()
    {
        const OtpRange area = layout.reconfiguration.value(0);
        SReprogramSpace result;
        QBENCHMARK {
            QMap<int, int> data = image;
            data.detach();
            result = spaceToReprogram(layout, data, device, area.first, area.second, area.first);
        }
        QCOMPARE(int(result.verdict), int(SReprogramSpace::Ask));
        QVERIFY(result.chainWords > 0);
    }

    // From the click to the queued write, against a simulated device that
    // answers without delay: the median of several runs.
    void clickToWriteQueued()
    {
        const QString serial = familytest::serial;
        QTabWidget tabs;
        auto* page = new BelvantaProgramTab(&tabs, getGlobalModel(4, false));
        page->setProperty("myOriginalTabIndex", 0);
        tabs.addTab(page, page->objectName());
        ShowWatch watch;
        page->core()->progressDialog()->installEventFilter(&watch);

        QList<double> runs;
        const int count = 5;
        for (int run = 0; run < count; ++run) {
            bustest::BusFixture bus(bustest::scenario({ bustest::adapter(serial,
                "Tarvell-Ver-1.10.0", familytest::belvanta(), R"(, "responseDelayUs": 0)") }));
            QVERIFY(bus.open(serial).isEmpty());
            {
                DialogAnswerer declines;
                emit SlaveManager::instance()->slaveAdded(serial, char(0x41));
            }
            Device* found
                = DeviceManager::instance()->findDevice(SDeviceId(serial, char(0x41), 0));
            QVERIFY(found && found->isInitialized());
            found->setFwSupported(true);
            DeviceManager::instance()->selectDevice(found);

            BoxAnswerer answerer({ QMessageBox::Yes, QMessageBox::No });
            QSignalSpy writes(PmBusManager::instance(), &PmBusManager::writeOtpConfigQueue);
            watch.shows = 0;
            watch.writeQueuedAt = -1;
            watch.clock.start();
            page->pbProgramConfiguration->click();
            QCOMPARE(writes.count(), 1);
            QVERIFY(watch.writeQueuedAt >= 0);
            runs << watch.writeQueuedAt / 1e6;
            QTRY_VERIFY_WITH_TIMEOUT(answerer.titles.size() >= 2, 20000);
            QVERIFY2(answerer.titles.contains(QStringLiteral("Configuration Programmed")),
                qPrintable(answerer.titles.join(QStringLiteral(" / "))));
            DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
            emit SlaveManager::instance()->slaveRemoved(serial, char(0x41));
        }
        std::sort(runs.begin(), runs.end());
        const double median = runs.at(runs.size() / 2);
        qInfo("click to write queued: median %.1f ms of %d runs (target under 200 ms)", median,
            int(runs.size()));
    }
};

QTEST_MAIN(BenchBelvantaProgram)
#include "bench_belvantaprogram.moc"
