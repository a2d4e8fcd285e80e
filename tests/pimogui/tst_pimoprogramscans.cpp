// The scans and the number calculators of the Pimo "Control && Program" page
// against the catalogue's RD5401P01: target lists and their errors, the scan
// requests, progress, the exported tables, and both converters. The PMBus
// manager is parked: requests stay queued signals, replies are played.
#include "DeviceRecords.h"
#include "PimoPageFixture.h"
#include "PimoPart.h"

#include "DMTHexCode.h"
#include "DMTValue.h"
#include "DialogAnswerer.h"
#include "Globals.h"
#include "Helpers.h"
#include "LogCapture.h"
#include "ParkedWorkers.h"
#include "PimoProgramTab.h"
#include "PmBusManager.h"
#include "PmBusModel.h"
#include "ProgramPageCore.h"
#include "RegisterModel.h"
#include "Settings.h"
#include "SlaveManager.h"

#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace vrctest;

using pimotest::deviceId;
using pimotest::revision;

namespace {

QString readFile(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("<unreadable>");
    return QString::fromUtf8(file.readAll());
}

} // namespace

class TestPimoProgramScans : public QObject {
    Q_OBJECT

private:
    QThread parked;
    SGlobalModel* record = nullptr;
    std::unique_ptr<QTabWidget> tabs;
    PimoProgramTab* page = nullptr;
    QTemporaryDir dir;

    ProgramPageCore* core() const { return page->core(); }

    Device* addDevice()
    {
        SDeviceInfo info = identifiedDevice(5, QStringLiteral("RD5401P01"), revision);
        DialogAnswerer answerer;
        emit SlaveManager::instance()->slaveAdded(serial, char(0x40));
        emit pm()->discoverDeviceDone(dm(), deviceId, info, QString());
        Device* device = dm()->findDevice(deviceId);
        if (!device)
            return nullptr;
        device->setFwSupported(true);
        dm()->selectDevice(device);
        QMetaObject::invokeMethod(page, "refreshUi");
        return device;
    }

    QList<int> modelCodes(int from, int to) const
    {
        QList<int> codes;
        for (int code = from; code <= to; ++code) {
            if (record->pmBusModel->findCommand(code))
                codes << code;
        }
        return codes;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(currentPimoModel());
        record = getGlobalModel(5, false);
        startDeviceListWithParkedWorkers(parked);
        tabs = std::make_unique<QTabWidget>();
        page = new PimoProgramTab(tabs.get(), record);
        page->setProperty("myOriginalTabIndex", 0);
        tabs->addTab(page, page->objectName());
        QMetaObject::invokeMethod(page, "refreshUi");
        QVERIFY(addDevice());
    }

    void cleanup()
    {
        core()->hideProgress();
        pm()->clearCancelled(page->pbPmBusScan);
        pm()->clearCancelled(page->pbRegisterScan);
        QVERIFY(dm()->getSelectedDevice());
    }

    void cleanupTestCase()
    {
        dm()->selectDevice(static_cast<Device*>(nullptr));
        emit SlaveManager::instance()->slaveRemoved(serial, char(0x40));
        tabs.reset();
    }

    // ---- Lists --------------------------------------------------------------------

    void typeLists()
    {
        for (QComboBox* list : { page->cbPmBusScanType, page->cbRegisterScanType }) {
            QCOMPARE(list->count(), 2);
            QCOMPARE(list->itemText(0), QStringLiteral("Loops"));
            QCOMPARE(list->itemData(0).toInt(), 0);
            QCOMPARE(list->itemText(1), QStringLiteral("Seconds"));
            QCOMPARE(list->itemData(1).toInt(), 1);
            QVERIFY(!list->isEditable());
        }
        QCOMPARE(page->cbLinearCvtType->count(), 3);
        QCOMPARE(page->cbLinearCvtType->itemData(2).toInt(), 161);
        QCOMPARE(page->cbCompCvtType->itemText(0), QStringLiteral("Two's complement"));
    }

    // ---- Scan requests --------------------------------------------------------------

    void pmBusTargets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("range of known codes") << "0x20:0x23" << modelCodes(0x20, 0x23);
        QTest::newRow("unknown single code") << "0xE0" << QList<int> { 0xE0 };
        QTest::newRow("empty item is 0") << "0x20," << QList<int> { 0x20, 0x00 };
        QTest::newRow("blanks around range ends") << " 0x78 : 0x7A " << modelCodes(0x78, 0x7A);
    }

    void pmBusTargets()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, codes);
        QVERIFY(!codes.isEmpty());
        page->lePmBusScanCodes->setText(text);
        page->cbPmBusScanType->setCurrentIndex(1);
        page->lePmBusScanParam->setText(QStringLiteral("7"));
        QSignalSpy scans(pm(), &PmBusManager::pmBusScanQueue);
        DialogAnswerer answerer;
        page->pbPmBusScan->click();
        QCOMPARE(scans.count(), 1);
        QCOMPARE(scans.at(0).at(0).value<void*>(), static_cast<void*>(page->pbPmBusScan));
        QCOMPARE(scans.at(0).at(2).value<QList<int>>(), codes);
        QCOMPARE(scans.at(0).at(3).toInt(), 1);
        QCOMPARE(scans.at(0).at(4).toInt(), 7);
        QCOMPARE(answerer.seen().size(), 0);
        QCOMPARE(core()->progressCorrelator(), static_cast<void*>(page->pbPmBusScan));
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Performing PmBus scan ..."));
        page->cbPmBusScanType->setCurrentIndex(0);
    }

    void targetErrors_data()
    {
        QTest::addColumn<bool>("registers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("reversed codes") << false << "10:5" << "PmBus code range input error"
                                        << "PmBus code range input error in 10:5";
        QTest::newRow("huge code range") << false << "0:0x7FFFFFFF"
                                         << "PmBus code range input error"
                                         << "PmBus code range input error in 0:0x7FFFFFFF";
        QTest::newRow("code above 0xFF") << false << "0x100" << "PmBus code range input error"
                                         << "PmBus code range input error in 0x100";
        QTest::newRow("no codes") << false << "" << "No valid PmBus codes"
                                  << "No valid PmBus codes supplied for scanning in ";
        QTest::newRow("reversed registers") << true << "0x90:0x70"
                                            << "Register address range input error"
                                            << "Register address range input error in 0x90:0x70";
        QTest::newRow("huge register range") << true << "0:0x7FFFFFFF"
                                             << "Register address range input error"
                                             << "Register address range input error in 0:0x7FFFFFFF";
        QTest::newRow("register above 16 bits")
            << true << "0x12345" << "Register address greater than 16 bits"
            << "Register addresses greater than 16 bits in 0x12345";
        QTest::newRow("no registers") << true << "  " << "No valid register addresses"
                                      << "No valid register addresses supplied for scanning in ";
    }

    // Input errors: a box, nothing queued, no progress.
    void targetErrors()
    {
        QFETCH(bool, registers);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QSignalSpy pmBusScans(pm(), &PmBusManager::pmBusScanQueue);
        QSignalSpy registerScans(pm(), &PmBusManager::registerScanQueue);
        DialogAnswerer answerer;
        if (registers) {
            page->leRegisterScanAddresses->setText(text);
            page->pbRegisterScan->click();
        } else {
            page->lePmBusScanCodes->setText(text);
            page->pbPmBusScan->click();
        }
        QCOMPARE(pmBusScans.count() + registerScans.count(), 0);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, title);
        QCOMPARE(answerer.seen().at(0).text, message);
        QVERIFY(core()->progressDialog()->isHidden());
        QVERIFY(!core()->progressCorrelator());
    }

    void registerTargets()
    {
        // From 0x80 up only named registers: the range reaches the first one.
        int named = 0x80;
        while (named < 0xFFFF && record->registerModel->getRegisterName(named).isEmpty())
            ++named;
        QVERIFY(named < 0xFFFF);
        const int last = named + 2;
        page->leRegisterScanAddresses->setText(
            QStringLiteral("0x70:%1, 0x12").arg(toHexString(last, 4, true)));
        page->leRegisterScanParam->setText(QStringLiteral("0"));
        QSignalSpy scans(pm(), &PmBusManager::registerScanQueue);
        page->pbRegisterScan->click();
        QCOMPARE(scans.count(), 1);
        QList<int> expected;
        for (int address = 0x70; address <= last; ++address) {
            if (address < 0x80 || !record->registerModel->getRegisterName(address).isEmpty())
                expected << address;
        }
        expected << 0x12;
        QVERIFY(expected.contains(named));
        if (named > 0x80)
            QVERIFY(!expected.contains(0x80));
        QCOMPARE(scans.at(0).at(2).value<QList<int>>(), expected);
        QCOMPARE(scans.at(0).at(3).toInt(), 0);
        QCOMPARE(scans.at(0).at(4).toInt(), 0);
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Performing register scan ..."));
        QCOMPARE(core()->progressCorrelator(), static_cast<void*>(page->pbRegisterScan));
    }

    void progress()
    {
        page->lePmBusScanCodes->setText(QStringLiteral("0x8B"));
        page->pbPmBusScan->click();
        emit pm()->pmBusScanProgress(page->pbPmBusScan, 3, 7);
        QCOMPARE(core()->progressDialog()->maximum(), 10);
        QCOMPARE(core()->progressDialog()->value(), 3);
        emit pm()->registerScanProgress(page->pbPmBusScan, 4, 6);
        QCOMPARE(core()->progressDialog()->value(), 4);
        // Another requester's progress changes nothing.
        emit pm()->pmBusScanProgress(page->pbRegisterScan, 9, 1);
        QCOMPARE(core()->progressDialog()->value(), 4);
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Performing PmBus scan ..."));
    }

    // ---- Results ---------------------------------------------------------------------

    void pmBusTable()
    {
        page->lePmBusScanCodes->setText(QStringLiteral("0x8B,0x88"));
        page->pbPmBusScan->click();
        DialogAnswerer answerer;
        answerer << DialogAnswer::file(dir.filePath(QStringLiteral("scan1")));
        LogCapture log;
        const QList<QList<QString>> values { { QStringLiteral("0x0C00"), QStringLiteral("0x0C01"),
                                                 QStringLiteral("0x0C00") },
            { QStringLiteral("0x0F60"), QStringLiteral("0x0F60"), QStringLiteral("0x0F60") } };
        emit pm()->pmBusScanDone(
            page->pbPmBusScan, deviceId, { 0x8B, 0x88 }, values, { 0, 48, 97 }, QString());
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Export scan to file"));
        QVERIFY(core()->progressDialog()->isHidden());
        const QString table = QStringLiteral("Loop,ElapsedMS,0x8B/READ_VOUT,0x88/READ_VIN\n"
                                             "0,0,0x0C00,0x0F60\n"
                                             "1,48,0x0C01,0x0F60\n"
                                             "2,97,0x0C00,0x0F60\n"
                                             "==,CHANGED?,VARIED,FIXED");
        const QString saved = dir.filePath(QStringLiteral("scan1.csv"));
        QCOMPARE(lastExpFile_PmBusScan, saved);
        QCOMPARE(readFile(saved), table);
        QVERIFY(log.contains(
            QStringLiteral("PmBus scan completed (2 functions, 3 times):\n") + table));
    }

    void emptyAndUnknownPmBusTable()
    {
        page->lePmBusScanCodes->setText(QStringLiteral("0xE0"));
        page->pbPmBusScan->click();
        DialogAnswerer answerer;
        answerer << DialogAnswer::file(dir.filePath(QStringLiteral("empty.csv")));
        const bool known = record->pmBusModel->findCommand(0xE0);
        emit pm()->pmBusScanDone(page->pbPmBusScan, deviceId, { 0xE0 }, { {} }, {}, QString());
        QCOMPARE(readFile(dir.filePath(QStringLiteral("empty.csv"))),
            QStringLiteral("Loop,ElapsedMS,0xE0/%1\n==,CHANGED?,FIXED")
                .arg(known ? record->pmBusModel->findCommand(0xE0)->name() : QStringLiteral("??")));
    }

    // A scan that stopped on an error says so, then offers its part; a
    // cancelled one just offers it.
    void partialScans_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("bus error") << "issueCmd: NAK"
                                   << QStringList { "Register Scan Failed", "Export scan to file" };
        QTest::newRow("cancelled") << "Operation cancelled"
                                   << QStringList { "Export scan to file" };
    }

    void partialScans()
    {
        QFETCH(QString, error);
        QFETCH(QStringList, titles);
        page->leRegisterScanAddresses->setText(QStringLiteral("0x10,0x11"));
        page->pbRegisterScan->click();
        if (error == QLatin1String("Operation cancelled")) {
            emit core()->progressDialog()->canceled();
            QCOMPARE(pm()->cancelledCorrelator(), static_cast<void*>(page->pbRegisterScan));
        }
        DialogAnswerer answerer;
        if (titles.size() == 2)
            answerer << DialogAnswer::press(QMessageBox::Ok);
        answerer << DialogAnswer::file(dir.filePath(QStringLiteral("regs.csv")));
        // The second pass failed: its row has empty value columns.
        emit pm()->registerScanDone(page->pbRegisterScan, deviceId, { 0x10, 0x11 },
            { { 0x1234 }, { -2 } }, { 0, 20 }, error);
        QStringList seen;
        for (const SeenDialog& dialog : answerer.seen())
            seen << dialog.title;
        QCOMPARE(seen, titles);
        if (titles.size() == 2)
            QVERIFY(answerer.seen().at(0).text.contains(error));
        QVERIFY(core()->progressDialog()->isHidden());
        QVERIFY(!pm()->cancelledCorrelator());
        const QString name10 = record->registerModel->getRegisterName(0x10);
        const QString name11 = record->registerModel->getRegisterName(0x11);
        QCOMPARE(readFile(dir.filePath(QStringLiteral("regs.csv"))),
            QStringLiteral("Loop,ElapsedMS,0x0010/%1,0x0010/%1,0x0011/%2,0x0011/%2\n"
                           "0,0,0x00001234,4660,0xFFFFFFFE,-2\n"
                           "1,20,,,,\n"
                           "==,CHANGED?,FIXED,FIXED,FIXED,FIXED")
                .arg(name10, name11));
        QCOMPARE(lastExpFile_RegScan, dir.filePath(QStringLiteral("regs.csv")));
    }

    void unwritableExport()
    {
        page->lePmBusScanCodes->setText(QStringLiteral("0x8B"));
        page->pbPmBusScan->click();
        const QString name = dir.filePath(QStringLiteral("missing/scan.csv"));
        DialogAnswerer answerer;
        answerer << DialogAnswer::file(name) << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->pmBusScanDone(page->pbPmBusScan, deviceId, { 0x8B }, { { QStringLiteral("0x1") } },
            { 0 }, QString());
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Scan Export Failed"));
        QVERIFY(answerer.seen().at(1).text.contains(QDir::toNativeSeparators(name)));

        // A cancelled file dialog keeps the last path.
        page->pbPmBusScan->click();
        answerer << DialogAnswer::reject();
        emit pm()->pmBusScanDone(page->pbPmBusScan, deviceId, { 0x8B }, { { QStringLiteral("0x1") } },
            { 0 }, QString());
        QCOMPARE(lastExpFile_PmBusScan, name);
    }

    // ---- Calculators -------------------------------------------------------------------

    void linearConverter_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("fromHex");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("normal");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("binary");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<bool>("error");
        QTest::newRow("L11 1.5") << 0 << false << "1.5" << "1.5" << "0xBB00"
                                 << "0b N(0b10111) Y(0b01100000000)"
                                 << "1.5{X} = 768{Y} * pow( 2 , -9{N} )" << false;
        QTest::newRow("L11 -1.5") << 0 << false << "-1.5" << "-1.5" << "0xBD00"
                                  << "0b N(0b10111) Y(0b10100000000)"
                                  << "-1.5{X} = -768{Y} * pow( 2 , -9{N} )" << false;
        QTest::newRow("L11 3.3") << 0 << false << "3.3" << "3.3" << "0xC34C"
                                 << "0b N(0b11000) Y(0b01101001100)"
                                 << "3.29688{X} = 844{Y} * pow( 2 , -8{N} )" << false;
        QTest::newRow("L11 10000000") << 0 << false << "10000000" << "1e+07" << "0x7262"
                                      << "0b N(0b01110) Y(0b01001100010)"
                                      << "9.99424e+06{X} = 610{Y} * pow( 2 , 14{N} )" << true;
        QTest::newRow("L11 from 0xBB00") << 0 << true << "0xBB00" << "1.5" << "0xBB00"
                                         << "0b N(0b10111) Y(0b01100000000)"
                                         << "1.5{X} = 768{Y} * pow( 2 , -9{N} )" << false;
        QTest::newRow("L16 70000, no exponent")
            << 1 << false << "70000" << "70000" << "0x1170"
            << "0b N(0b00000) Y(0b0001000101110000)" << "4464{X} = 4464{Y} * pow( 2 , 0{N} )"
            << true;
        QTest::newRow("L16 3.3, no exponent")
            << 1 << false << "3.3" << "3.3" << "0x0003"
            << "0b N(0b00000) Y(0b0000000000000011)" << "3{X} = 3{Y} * pow( 2 , 0{N} )" << false;
    }

    // The selected device has no VOUT_MODE: the L16 exponent is 0.
    void linearConverter()
    {
        QFETCH(int, format);
        QFETCH(bool, fromHex);
        QFETCH(QString, input);
        page->cbLinearCvtType->setCurrentIndex(format);
        dm()->getSelectedDevice()->getDeviceInfo().pmBusValues.remove(0x20);
        QLineEdit* field = fromHex ? page->leLinearCvtEncHex : page->leLinearCvtNormal;
        field->setText(input);
        emit field->editingFinished();
        QTEST(page->leLinearCvtNormal->text(), "normal");
        QTEST(page->leLinearCvtEncHex->text(), "hex");
        QTEST(page->leLinearCvtEncBin->text(), "binary");
        // The read-only binary field shows the start of its value.
        QCOMPARE(page->leLinearCvtEncBin->cursorPosition(), 0);
        QTEST(page->lLinearCvtExplained->text(), "explanation");
        QFETCH(bool, error);
        QCOMPARE(page->lLinearCvtExplained->toolTip(),
            error ? QStringLiteral("Real world value cannot be encoded") : QString());
        QCOMPARE(page->lLinearCvtExplained->styleSheet(),
            DMTValue::stateStyleSheet(error ? DMTValue::ERROR : DMTValue::OK, false, false));
        page->cbLinearCvtType->setCurrentIndex(0);
    }

    void linearExponentOfTheDevice()
    {
        dm()->getSelectedDevice()->getDeviceInfo().pmBusValues.insert(0x20, 0x17);
        page->cbLinearCvtType->setCurrentIndex(1);
        page->leLinearCvtNormal->setText(QStringLiteral("1.2"));
        emit page->leLinearCvtNormal->editingFinished();
        QCOMPARE(page->leLinearCvtEncHex->text(), QStringLiteral("0x0266"));
        QCOMPARE(page->lLinearCvtExplained->text(),
            QStringLiteral("1.19922{X} = 614{Y} * pow( 2 , -9{N} )"));
        dm()->getSelectedDevice()->getDeviceInfo().pmBusValues.remove(0x20);
        page->cbLinearCvtType->setCurrentIndex(0);
    }

    void complementConverter_data()
    {
        QTest::addColumn<bool>("fromHex");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("normal");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("binary");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<bool>("error");
        QTest::newRow("-1") << false << "-1" << "-1" << "0xFFFF" << "0b1111 1111 1111 1111"
                            << "Negative number, leading 1's" << false;
        QTest::newRow("0x8000") << true << "0x8000" << "-32768" << "0x8000"
                                << "0b1000 0000 0000 0000" << "Negative number, leading 1's"
                                << false;
        QTest::newRow("70000") << false << "70000" << "70000" << "0x1170" << "0b0001 0001 0111 0000"
                               << "Positive number, leading 0's" << true;
    }

    void complementConverter()
    {
        QFETCH(bool, fromHex);
        QFETCH(QString, input);
        QFETCH(bool, error);
        QLineEdit* field = fromHex ? page->leCompCvtEncHex : page->leCompCvtNormal;
        field->setText(input);
        LogCapture log;
        emit field->editingFinished();
        QTEST(page->leCompCvtNormal->text(), "normal");
        QTEST(page->leCompCvtEncHex->text(), "hex");
        QTEST(page->leCompCvtEncBin->text(), "binary");
        QCOMPARE(page->leCompCvtEncBin->cursorPosition(), 0);
        QTEST(page->lCompCvtExplained->text(), "explanation");
        QCOMPARE(page->lCompCvtExplained->toolTip(),
            error ? QStringLiteral("Real world value cannot be encoded") : QString());
        QCOMPARE(page->lCompCvtExplained->styleSheet(),
            DMTValue::stateStyleSheet(error ? DMTValue::ERROR : DMTValue::OK, false, false));
        QCOMPARE(log.count(QStringLiteral("recalculateCompCvt: sender")), 1);

        // Finishing again without a change: the same texts, nothing logged.
        log.clear();
        emit field->editingFinished();
        QTEST(page->leCompCvtNormal->text(), "normal");
        QTEST(page->lCompCvtExplained->text(), "explanation");
        QCOMPARE(log.count(QStringLiteral("recalculateCompCvt")), 0);
    }

    // Switching the format re-encodes the real-world value.
    void formatSwitchEncodes()
    {
        page->cbLinearCvtType->setCurrentIndex(0);
        page->leLinearCvtNormal->setText(QStringLiteral("3.3"));
        emit page->leLinearCvtNormal->editingFinished();
        page->leLinearCvtEncHex->setText(QStringLiteral("0x1234"));
        page->cbLinearCvtType->setCurrentIndex(1);
        QCOMPARE(page->leLinearCvtEncHex->text(), QStringLiteral("0x0003"));
        QCOMPARE(page->leLinearCvtNormal->text(), QStringLiteral("3.3"));
        page->cbLinearCvtType->setCurrentIndex(0);
    }
};

QTEST_MAIN(TestPimoProgramScans)
#include "tst_pimoprogramscans.moc"
