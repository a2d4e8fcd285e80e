// The register panel and the scans of the Belvanta program page against a
// simulated device through the whole driver stack, with the PMBus manager on
// a thread of its own as in the program: what reaches the device's
// registers, how many passes a scan makes, and a scan cancelled from its
// progress dialog.
#include "BelvantaPageFixture.h"
#include "BelvantaPart.h"

#include "BelvantaProgramTab.h"
#include "BusTestSupport.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DialogAnswerer.h"
#include "FamilyTestSupport.h"
#include "Helpers.h"
#include "PmBusManager.h"
#include "ProgramPageCore.h"
#include "RegisterModel.h"
#include "SlaveManager.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace vrctest;

using belvantatest::trimRegister;

namespace {

// Answers message boxes with OK and file dialogs with the next name, and
// leaves the page's progress dialog (modal too) to the scan.
class ScanAnswerer : public QObject {
public:
    explicit ScanAnswerer(QStringList names) : files(std::move(names))
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                titles << box->windowTitle();
                texts << box->text();
                box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click()
                                             : box->reject();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                titles << dialog->windowTitle();
                if (files.isEmpty()) {
                    dialog->reject();
                    return;
                }
                dialog->selectFile(files.takeFirst());
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
        timer.start(5);
    }

    QStringList titles;
    QStringList texts;

private:
    QStringList files;
    QTimer timer;
};

QStringList dataLines(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return { QStringLiteral("<unreadable>") };
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (lines.size() < 2)
        return { QStringLiteral("<no table>") };
    return lines.mid(1, lines.size() - 2);
}

} // namespace

class TestBelvantaProgramAccessBus : public QObject {
    Q_OBJECT

private:
    QThread worker;
    QTemporaryDir dir;
    std::unique_ptr<bustest::BusFixture> bus;
    std::unique_ptr<QTabWidget> tabs;
    BelvantaProgramTab* page = nullptr;

    SimulatedFamilyDevice& sim()
    {
        return static_cast<SimulatedFamilyDevice&>(
            *bus->sim.adapter(familytest::serial)->device(0x41));
    }

    // A simulated Belvanta device with the trim register's value (and other
    // registers' values), found and selected, and a page.
    bool start(const QString& trimValue, const QString& moreRegisters = QString())
    {
        const QByteArray fields = QStringLiteral(R"("registers": { "%1": "%2" %3 })")
                                      .arg(trimRegister, trimValue, moreRegisters)
                                      .toLatin1();
        bus = std::make_unique<bustest::BusFixture>(
            bustest::scenario({ bustest::adapter(familytest::serial, "Tarvell-Ver-1.10.0",
                familytest::belvanta(fields), R"(, "responseDelayUs": 0)") }));
        if (!bus->open(familytest::serial).isEmpty())
            return false;
        tabs = std::make_unique<QTabWidget>();
        page = new BelvantaProgramTab(tabs.get(), getGlobalModel(4, false));
        page->setProperty("myOriginalTabIndex", 0);
        tabs->addTab(page, page->objectName());
        {
            DialogAnswerer declines; // the offer to read the device
            emit SlaveManager::instance()->slaveAdded(familytest::serial, char(0x41));
            const SDeviceId id(familytest::serial, char(0x41), 0);
            if (!QTest::qWaitFor(
                    [&] {
                        Device* device = DeviceManager::instance()->findDevice(id);
                        return device && device->isInitialized();
                    },
                    20000))
                return false;
        }
        Device* device
            = DeviceManager::instance()->findDevice(SDeviceId(familytest::serial, char(0x41), 0));
        device->setFwSupported(true);
        DeviceManager::instance()->selectDevice(device);
        return page->pbRegisterScan->isEnabled();
    }

    int trimAddress() { return sim().registerAddress(trimRegister); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(currentBelvantaModel());
        familytest::setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        worker.start();
        PmBusManager::instance()->moveToThread(&worker);
        DeviceManager::instance()->initialize();
    }

    void cleanup()
    {
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
        emit SlaveManager::instance()->slaveRemoved(familytest::serial, char(0x41));
        tabs.reset();
        // The manager's thread is idle before the simulation goes.
        QTest::qWait(0);
        bus.reset();
    }

    void cleanupTestCase()
    {
        QMetaObject::invokeMethod(
            PmBusManager::instance(),
            [] { PmBusManager::instance()->moveToThread(qApp->thread()); },
            Qt::BlockingQueuedConnection);
        worker.quit();
        worker.wait();
    }

    void maskedWrites_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<uint>("expected");
        QTest::newRow("low half") << "0x0000FFFF" << 0x1111BBBBu;
        QTest::newRow("nothing") << "0x00000000" << 0x11112222u;
        QTest::newRow("all") << "0xFFFFFFFF" << 0xAAAABBBBu;
    }

    // The write reaches the register under its mask; the read shows what
    // the register holds.
    void maskedWrites()
    {
        QFETCH(QString, mask);
        QFETCH(uint, expected);
        QVERIFY(start(QStringLiteral("0x11112222")));
        QVERIFY2(trimAddress() >= 0x80, "a 32-bit register");
        page->leRegisterAddress->setText(QString::number(trimAddress(), 16));
        emit page->leRegisterAddress->editingFinished();
        page->leRegisterWriteValue->setText(QStringLiteral("0xAAAABBBB"));
        page->leRegisterWriteMask->setText(mask);
        ScanAnswerer answerer({});
        // The read is queued after the write, so it shows the result.
        page->pbRegisterWrite->click();
        page->pbRegisterRead->click();
        QTRY_COMPARE_WITH_TIMEOUT(
            page->leRegisterReadValue->text(), QString::asprintf("0x%08X", expected), 10000);
        QCOMPARE(sim().registerValue(trimAddress()), quint32(expected));
        QCOMPARE(answerer.titles, QStringList());
    }

    // A VRC register while GLUE_DPWMCNTL lacks 0x60 cannot be read.
    void inaccessibleRegister()
    {
        QVERIFY(start(QStringLiteral("0x1234"), QStringLiteral(R"(, "GLUE_DPWMCNTL": "0x0000")")));
        const int vrc = sim().registerAddress(QStringLiteral("VRC_FGFREQ2"));
        QVERIFY(vrc >= 0);
        QVERIFY((sim().registerValue(QStringLiteral("GLUE_DPWMCNTL")) & 0x7F) != 0x60);
        page->leRegisterReadValue->setText(QStringLiteral("0x00000000"));
        page->leRegisterAddress->setText(QString::number(vrc, 16));
        ScanAnswerer answerer({});
        page->pbRegisterRead->click();
        QTRY_COMPARE_WITH_TIMEOUT(answerer.titles, QStringList { "Register Read Failed" }, 10000);
        QCOMPARE(page->leRegisterReadValue->text(), QStringLiteral("0x00000000"));
    }

    void loops_data()
    {
        QTest::addColumn<bool>("registers");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<int>("lines");
        QTest::newRow("pmbus 10") << false << "10" << 10;
        QTest::newRow("pmbus 0") << false << "0" << 1;
        QTest::newRow("registers 10") << true << "10" << 10;
        QTest::newRow("registers 1") << true << "1" << 1;
        QTest::newRow("registers 0") << true << "0" << 1;
    }

    // "Loops" gives as many data lines as asked, at least one.
    void loops()
    {
        QFETCH(bool, registers);
        QFETCH(QString, parameter);
        QFETCH(int, lines);
        QVERIFY(start(QStringLiteral("0x1234")));
        const QString name = dir.filePath(QStringLiteral("%1.csv").arg(QTest::currentDataTag()));
        ScanAnswerer answerer({ name });
        if (registers) {
            page->leRegisterScanAddresses->setText(toHexString(trimAddress(), 4, true));
            page->cbRegisterScanType->setCurrentIndex(0);
            page->leRegisterScanParam->setText(parameter);
            page->pbRegisterScan->click();
        } else {
            page->lePmBusScanCodes->setText(QStringLiteral("0x20"));
            page->cbPmBusScanType->setCurrentIndex(0);
            page->lePmBusScanParam->setText(parameter);
            page->pbPmBusScan->click();
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(name), 20000);
        QCOMPARE(answerer.titles, QStringList { "Export scan to file" });
        const QStringList data = dataLines(name);
        QCOMPARE(data.size(), lines);
        for (int loop = 0; loop < data.size(); ++loop) {
            QVERIFY2(data.at(loop).startsWith(QStringLiteral("%1,").arg(loop)),
                qPrintable(data.at(loop)));
            // A code the family's command table does not mark supported is
            // not read: its column may stay empty.
            static const QRegularExpression pmBusLine(QStringLiteral("^\\d+,\\d+,(0x[0-9A-F]+)?$"));
            QVERIFY2(registers ? data.at(loop).endsWith(QStringLiteral(",0x00001234,4660"))
                               : pmBusLine.match(data.at(loop)).hasMatch(),
                qPrintable(data.at(loop)));
        }
        QTRY_VERIFY_WITH_TIMEOUT(page->core()->progressDialog()->isHidden(), 5000);
    }

    // Cancel in the progress dialog ends a scan that would run on for ever;
    // what it read is offered without an error box.
    void cancelDuringScan()
    {
        QVERIFY(start(QStringLiteral("0x1234")));
        const QString name = dir.filePath(QStringLiteral("cancelled.csv"));
        ScanAnswerer answerer({ name });
        page->leRegisterScanAddresses->setText(toHexString(trimAddress(), 4, true));
        page->cbRegisterScanType->setCurrentIndex(0);
        page->leRegisterScanParam->setText(QStringLiteral("9999999"));
        page->pbRegisterScan->click();
        // The first progress report sets the dialog's range: the passes asked.
        QTRY_COMPARE_WITH_TIMEOUT(page->core()->progressDialog()->maximum(), 9999998, 20000);
        QVERIFY(page->core()->progressDialog()->isVisible());
        auto* cancel = page->core()->progressDialog()->findChild<QPushButton*>();
        QVERIFY(cancel);
        cancel->click();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(name), 20000);
        QCOMPARE(answerer.titles, QStringList { "Export scan to file" });
        const QStringList data = dataLines(name);
        QVERIFY2(!data.isEmpty() && data.size() < 9999999, qPrintable(data.join('\n')));
        QVERIFY(data.last().endsWith(QStringLiteral(",0x00001234,4660")));
        QVERIFY(!PmBusManager::instance()->cancelledCorrelator());
    }
};

QTEST_MAIN(TestBelvantaProgramAccessBus)
#include "tst_belvantaprogramaccessbus.moc"
