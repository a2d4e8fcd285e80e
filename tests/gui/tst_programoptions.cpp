// The "Program Firmware" options: what a ROM file holds per section beside
// what a simulated device holds, the proposed choice and the words handed
// back.
#include "CatalogueParts.h"
#include "DialogAnswerer.h"
#include "Globals.h"
#include "ProgramDialogSupport.h"
#include "ProgramOptions.h"
#include "RomFile.h"
#include "TestEnvironment.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <functional>

using namespace familytest;
using namespace progtest;
using namespace vrctest;

namespace {

const QString newerPimoRevision = QStringLiteral("RevA 01.05.05");
const QString newerBelvantaRevision = QStringLiteral("RevB 00.98.48");

using Words = QMap<int, int>;

Words span(int from, int to, int base)
{
    Words words;
    for (int a = from; a <= to; ++a)
        words.insert(a, base + a - from);
    return words;
}

Words join(Words a, const Words& b)
{
    for (auto it = b.cbegin(); it != b.cend(); ++it)
        a.insert(it.key(), it.value());
    return a;
}

// Pimo trimming words, none blank.
Words pimoTrimming()
{
    return span(0x0C06, 0x0C11, 0x1000);
}

// A Pimo device with its wafer words written, otherwise blank.
QByteArray pimoDevice()
{
    return pimo(R"("serial": "0A1B2C3D-0001-0002-0003-0004")", address);
}

} // namespace

class TestProgramOptions : public QObject {
    Q_OBJECT

private:
    // A ROM file saved and read back as the program pages load it.
    static std::unique_ptr<RomFile> romFile(const Words& words, const QString& patchLevel = "0",
        const QString& model = pimoModel, const QString& revision = newerPimoRevision)
    {
        const QString path = freshDir(QStringLiteral("rom")) + "/" + model + "_FW_test.rom";
        RomFile writer;
        if (!writer.save(path, words, model, revision, QString()))
            return nullptr;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        QString text = QString::fromLatin1(file.readAll());
        file.close();
        text.replace(QRegularExpression("(Firmware patch level:\\s*\")0\""),
            "\\1" + patchLevel + "\"");
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return nullptr;
        file.write(text.toLatin1());
        file.close();
        auto rom = std::make_unique<RomFile>();
        if (!rom->load(path))
            return nullptr;
        return rom;
    }

    // Runs the dialog modally; `act` sees it shown, then OK is pressed.
    static int pressOk(ProgramOptions& dialog, const std::function<void(ProgramOptions&)>& act = {})
    {
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&](QWidget*) {
            if (act)
                act(dialog);
            dialog.buttonBox->button(QDialogButtonBox::Ok)->click();
        });
        dialog.show();
        return dialog.exec();
    }

    static QStringList row(const ProgramOptions& d, const char* section)
    {
        const auto label = [&](const char* suffix) {
            return d.findChild<QLabel*>(QStringLiteral("l%1%2").arg(section, suffix))->text();
        };
        const auto* box = d.findChild<QCheckBox*>(QStringLiteral("c%1").arg(section));
        return { label("Available"), label("Programmed"),
            box->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"),
            box->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked") };
    }

private slots:
    void initTestCase() { startDeviceList(); }
    void cleanup() { ModeFlags::expert = false; }

    // A file of trimming words for a device without them: only trimming is
    // proposed, and only its words come back.
    void trimmingFile()
    {
        DeviceBench bench(pimoDevice());
        QVERIFY(bench.device);
        const auto rom = romFile(pimoTrimming());
        QVERIFY(rom);
        ProgramOptions dialog(nullptr, bench.device, *rom);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Program Firmware"));
        QCOMPARE(row(dialog, "Firmware"),
            QStringList({ "NOT PRESENT", "PROGRAMMABLE", "disabled", "unchecked" }));
        QCOMPARE(row(dialog, "WaferInfo"),
            QStringList({ "NOT PRESENT", "PROGRAMMED", "disabled", "unchecked" }));
        QCOMPARE(row(dialog, "Trimming"),
            QStringList({ "AVAILABLE", "PROGRAMMABLE", "enabled", "checked" }));
        QCOMPARE(row(dialog, "Configuration"),
            QStringList({ "NOT PRESENT", "PROGRAMMABLE", "disabled", "unchecked" }));
        QVERIFY(dialog.lNote->text().contains("Our default selection is that you want to program "
                                              "all available sections that are still not programmed"));
        QVERIFY(dialog.lNote->text().contains("information-icon-mini.png"));
        QVERIFY(dialog.lFwPatchLevel->isHidden());
        QVERIFY(dialog.lMfrRevision->text().endsWith(newerPimoRevision));
        QVERIFY(dialog.lDeviceTypeName->text().contains(pimoModel));
        QVERIFY(dialog.lFileTag->text().endsWith(pimoModel + "_FW_test.rom"));
        QVERIFY(!dialog.lFileHeader->isHidden());
        QCOMPARE(dialog.lFileHeader->toolTip(), rom->getFileHeader());

        QCOMPARE(pressOk(dialog), int(QDialog::Accepted));
        QCOMPARE(dialog.otpData, pimoTrimming());
        QVERIFY(dialog.useTrimming);
        QVERIFY(!dialog.useFirmware && !dialog.useWaferInfo && !dialog.useConfiguration);
    }

    // Blank trimming words: proposed only by a patch file, known by its patch
    // level or by the marker word, which never reaches the device.
    void patchFiles_data()
    {
        QTest::addColumn<QString>("patchLevel");
        QTest::addColumn<bool>("marker");
        QTest::addColumn<bool>("isPatch");
        QTest::addColumn<bool>("levelShown");
        QTest::newRow("level 0") << "0" << false << false << false;
        QTest::newRow("level 3") << "3" << false << true << true;
        QTest::newRow("level not a number") << "x1" << false << false << false;
        QTest::newRow("marker, level 0") << "0" << true << true << true;
    }
    void patchFiles()
    {
        QFETCH(QString, patchLevel);
        QFETCH(bool, marker);
        QFETCH(bool, isPatch);
        QFETCH(bool, levelShown);
        DeviceBench bench(pimoDevice());
        QVERIFY(bench.device);
        Words words = span(0x0C06, 0x0C11, 0);
        for (int& w : words)
            w = 0xFFFF;
        const RomFileLayout layout(pimoModel, newerPimoRevision);
        if (marker)
            words.insert(layout.getPatchMarkerAddress(), layout.getPatchMarkerValue());
        const auto rom = romFile(words, patchLevel);
        QVERIFY(rom);
        QCOMPARE(rom->getFirmwarePatchLevel(), patchLevel);
        ProgramOptions dialog(nullptr, bench.device, *rom);

        // The marker lies in the firmware range, yet firmware stays absent.
        QCOMPARE(dialog.lFirmwareAvailable->text(), QStringLiteral("NOT PRESENT"));
        QCOMPARE(dialog.lTrimmingAvailable->text(), QStringLiteral("EMPTY"));
        QCOMPARE(dialog.cTrimming->isEnabled(), isPatch);
        QCOMPARE(dialog.cTrimming->isChecked(), isPatch);
        QCOMPARE(!dialog.lFwPatchLevel->isHidden(), levelShown);
        if (levelShown)
            QVERIFY(dialog.lFwPatchLevel->text().endsWith(patchLevel));
        QCOMPARE(dialog.lNote->text().contains("As this is a patch file"), isPatch);
        QVERIFY(!dialog.otpData.contains(layout.getPatchMarkerAddress()));

        if (isPatch) {
            QCOMPARE(pressOk(dialog), int(QDialog::Accepted));
            QCOMPARE(dialog.otpData.keys(), words.keys().mid(marker ? 1 : 0));
        }
    }

    // What the device holds decides the device column: wafer info by its
    // first lot word, trimming by any of its words.
    void deviceState_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<Words>("deviceOtp");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("wafer lot word set")
            << pimoDevice() << Words() << "WaferInfo"
            << QStringList { "AVAILABLE", "PROGRAMMED", "disabled", "unchecked" };
        QTest::newRow("wafer lot word zero")
            << pimo() << Words { { 0x0C00, 0 } } << "WaferInfo"
            << QStringList { "AVAILABLE", "PROGRAMMABLE", "enabled", "checked" };
        QTest::newRow("last trimming word programmed")
            << pimoDevice() << Words { { 0x0C11, 0x1234 } } << "Trimming"
            << QStringList { "AVAILABLE", "PROGRAMMED", "disabled", "unchecked" };
        QTest::newRow("firmware programmed")
            << pimoDevice() << Words { { 0x0000, 0xD000 } } << "Firmware"
            << QStringList { "AVAILABLE", "PROGRAMMED", "disabled", "unchecked" };
        QTest::newRow("configuration marker")
            << pimoDevice() << Words { { 0x0C13, 0xFFFD } } << "Configuration"
            << QStringList { "AVAILABLE", "PROGRAMMED", "disabled", "unchecked" };
        QTest::newRow("no configuration marker")
            << pimoDevice() << Words() << "Configuration"
            << QStringList { "AVAILABLE", "PROGRAMMABLE", "enabled", "checked" };
    }
    void deviceState()
    {
        QFETCH(QByteArray, entry);
        QFETCH(Words, deviceOtp);
        QFETCH(QString, section);
        QFETCH(QStringList, expected);
        DeviceBench bench(entry, deviceOtp);
        QVERIFY(bench.device);
        const Words file = join(join(join(span(0x0000, 0x0010, 0xD000), span(0x0C00, 0x0C05, 0x100)),
                                    pimoTrimming()),
            span(0x0C14, 0x0C20, 0x2000));
        const auto rom = romFile(file);
        QVERIFY(rom);
        ProgramOptions dialog(nullptr, bench.device, *rom);
        QCOMPARE(row(dialog, section.toLatin1().constData()), expected);
    }

    // OTP content that looks random (the jump word) stops the dialog at Cancel.
    void randomDevice_data()
    {
        QTest::addColumn<int>("jumpWord");
        QTest::addColumn<bool>("random");
        QTest::newRow("blank") << 0xFFFF << false;
        QTest::newRow("programmed jump") << 0xD123 << false;
        QTest::newRow("random") << 0x1234 << true;
    }
    void randomDevice()
    {
        QFETCH(int, jumpWord);
        QFETCH(bool, random);
        DeviceBench bench(pimoDevice(), { { 0x0007, jumpWord } });
        QVERIFY(bench.device);
        const auto rom = romFile(pimoTrimming());
        QVERIFY(rom);
        ProgramOptions dialog(nullptr, bench.device, *rom);
        QCOMPARE(dialog.buttonBox->button(QDialogButtonBox::Ok)->isEnabled(), !random);
        QCOMPARE(dialog.lNote->text().contains("looks to be random data"), random);
        QCOMPARE(dialog.lNote->text().contains("warning-icon-mini.png"), random);
    }

    // OK without a section is no choice: the dialog ends rejected.
    void nothingChosen()
    {
        DeviceBench bench(pimoDevice());
        QVERIFY(bench.device);
        const auto rom = romFile(pimoTrimming());
        QVERIFY(rom);
        ProgramOptions dialog(nullptr, bench.device, *rom);
        QCOMPARE(pressOk(dialog, [](ProgramOptions& d) { d.cTrimming->setChecked(false); }),
            int(QDialog::Rejected));
    }

    // The address column belongs to the Expert mode.
    void addressColumn_data()
    {
        QTest::addColumn<bool>("expert");
        QTest::newRow("normal") << false;
        QTest::newRow("expert") << true;
    }
    void addressColumn()
    {
        QFETCH(bool, expert);
        ModeFlags::expert = expert;
        DeviceBench bench(pimoDevice());
        QVERIFY(bench.device);
        const auto rom = romFile(pimoTrimming());
        QVERIFY(rom);
        ProgramOptions dialog(nullptr, bench.device, *rom);
        for (QLabel* label : { dialog.lAddressRange, dialog.lFirmwareAddress,
                 dialog.lWaferInfoAddress, dialog.lTrimmingAddress, dialog.lConfigurationAddress })
            QCOMPARE(!label->isHidden(), expert);
        QCOMPARE(dialog.lTrimmingAddress->text(), QStringLiteral("[0x0C06-0x0C11]"));
        QCOMPARE(dialog.lFirmwareAddress->text(),
            QStringLiteral("[0x0000-0x0BFF]\n[0x1000-0x1BFF]\n[0x2000-0x2BFF]"));
        QCOMPARE(dialog.lWaferInfoAddress->text(), QStringLiteral("[0x0C00-0x0C05]"));
    }

    // A Belvanta device learns from the parameter-status word that it was
    // trimmed: bit 2 is set when trimming is programmed, created when absent.
    void belvantaParameterStatus_data()
    {
        QTest::addColumn<bool>("statusInFile");
        QTest::addColumn<bool>("trimming");
        QTest::addColumn<bool>("configuration");
        QTest::addColumn<int>("status"); // -1: absent
        QTest::newRow("trimming, word absent") << false << true << false << 4;
        QTest::newRow("trimming only, word in file") << true << true << false << 4;
        QTest::newRow("trimming and configuration") << true << true << true << (0x0003 | 4);
        QTest::newRow("configuration only") << true << false << true << 0x0003;
    }
    void belvantaParameterStatus()
    {
        QFETCH(bool, statusInFile);
        QFETCH(bool, trimming);
        QFETCH(bool, configuration);
        QFETCH(int, status);
        DeviceBench bench(belvanta(QByteArray(), address));
        QVERIFY(bench.device);
        const RomFileLayout layout(belvantaModel, newerBelvantaRevision);
        const int statusAddress = layout.getParamStatusAddress();
        QCOMPARE(statusAddress, 0x100A);
        Words words = span(0x1000, 0x1008, 0x10);
        if (statusInFile)
            words.insert(statusAddress, 0x0003);
        const auto rom = romFile(words, "0", belvantaModel, newerBelvantaRevision);
        QVERIFY(rom);
        QCOMPARE(rom->getModel(), belvantaModel);
        ProgramOptions dialog(nullptr, bench.device, *rom);
        QCOMPARE(dialog.lTrimmingAvailable->text(), QStringLiteral("AVAILABLE"));
        QCOMPARE(pressOk(dialog,
                     [&](ProgramOptions& d) {
                         d.cTrimming->setChecked(trimming);
                         d.cConfiguration->setChecked(configuration);
                     }),
            int(QDialog::Accepted));
        QCOMPARE(dialog.otpData.value(statusAddress, -1), status);
        QCOMPARE(dialog.otpData.contains(0x1000), trimming);
    }

    // Only words of the chosen sections are handed back: a word of the file
    // beyond the layout's OTP lies in no section and stays behind.
    void wordBeyondTheOtp()
    {
        DeviceBench bench(pimoDevice());
        QVERIFY(bench.device);
        const Words words = join(pimoTrimming(), { { 0x3005, 0x1234 } });
        const auto rom = romFile(words);
        QVERIFY(rom);
        Words loaded;
        rom->getOtpData(loaded);
        QVERIFY(loaded.contains(0x3005));
        ProgramOptions dialog(nullptr, bench.device, *rom);
        QCOMPARE(pressOk(dialog), int(QDialog::Accepted));
        QCOMPARE(dialog.otpData, pimoTrimming());
    }
};

VRC_TEST_MAIN(TestProgramOptions)
#include "tst_programoptions.moc"
