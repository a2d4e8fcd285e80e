#include "DeviceImageServices.h"
#include "FirmwareChecks.h"
#include "RomFile.h"
#include "RomFileAcceptance.h"
#include "RomFileLayout.h"
#include "SafeToProgram.h"

#include <QTemporaryDir>
#include <QtTest>

// The program pages' checks on whole images: a full-image configuration ROM
// file loaded and filtered to what it may program, and the OTP safety rule
// over every word of a firmware image.
class BenchProgramChecks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void loadAndFilterRomFile();
    void safeToProgramFullImage();

private:
    QTemporaryDir folder;
    QString romPath;
    RomFileTarget device;
};

namespace {

const QString model = QStringLiteral("RD5401P01");
const QString revision = QStringLiteral("RevA 01.02.70");

QtMessageHandler handlerBeforeQuiet = nullptr;

// The filter and rule log what they drop; that would measure the console.
void dropTracesAndInfo(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtDebugMsg && type != QtCriticalMsg && type != QtInfoMsg)
        handlerBeforeQuiet(type, context, text);
}

} // namespace

void BenchProgramChecks::initTestCase()
{
    handlerBeforeQuiet = qInstallMessageHandler(dropTracesAndInfo);
    DeviceImageServices::install();
    QVERIFY(folder.isValid());
    device.mfrModel = model;
    device.mfrRevision = revision;
    device.layout.init(model, revision);
    QMap<int, int> image;
    for (int address : device.layout.getOtpAddresses())
        image.insert(address, 0x1234);
    romPath = folder.filePath(QStringLiteral("full.rom"));
    RomFile file;
    QVERIFY2(file.save(romPath, image, model, revision,
                 QStringLiteral("Device not configured, Configuration export")),
        qPrintable(file.getError()));
}

void BenchProgramChecks::cleanupTestCase()
{
    qInstallMessageHandler(handlerBeforeQuiet);
}

void BenchProgramChecks::loadAndFilterRomFile()
{
    const RomFileAcceptance acceptance;
    int kept = 0;
    QBENCHMARK {
        QMap<int, int> data;
        RomFile file;
        QVERIFY(file.load(romPath, data));
        const RomFileVerdict verdict = acceptance.check(
            device, romPath, file.getModel(), file.getMfrRevision(), file.getGuiExport(), data);
        QCOMPARE(int(verdict.outcome), int(RomFileVerdict::Program));
        kept = data.size();
    }
    QVERIFY(kept > 0);
}

void BenchProgramChecks::safeToProgramFullImage()
{
    const RomFileLayout& layout = device.layout;
    QMap<int, int> image;
    for (int address : layout.getOtpAddresses())
        image.insert(address, layout.isFirmwareAddress(address) ? 0x1234 : 0xFFFE);
    const QMap<int, int> blank = FirmwareChecks::emptyImage(layout);
    QBENCHMARK {
        QMap<int, int> data = image;
        const SProgramSafety result = safeToProgram(layout, true, data, blank, nullptr);
        QCOMPARE(int(result.verdict), int(SProgramSafety::Proceed));
    }
}

QTEST_MAIN(BenchProgramChecks)
#include "bench_programchecks.moc"
