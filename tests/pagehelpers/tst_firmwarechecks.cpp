// The firmware-programming checks of the program pages, against the real
// memory layouts of both families.
#include "CatalogueParts.h"
#include "FirmwareChecks.h"

#include "DeviceImageServices.h"
#include "RomFileLayout.h"
#include "SDeviceInfo.h"
#include "Settings.h"
#include "VendorManager.h"

#include <QtTest>

using vrctest::belvantaModel;
using vrctest::belvantaRevision;
using vrctest::pimoModel;
using vrctest::pimoRevision;

namespace {

using Words = QMap<int, int>;

RomFileLayout layoutOf(bool pimo)
{
    return pimo ? RomFileLayout(pimoModel, pimoRevision)
                : RomFileLayout(belvantaModel, belvantaRevision);
}

} // namespace

class tst_FirmwareChecks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        DeviceImageServices::install();
        globalDeviceModel.setOptions(VendorManager::getDeviceModelOptions());
    }

    void randomMemory_data()
    {
        QTest::addColumn<bool>("pimo");
        QTest::addColumn<int>("applicationJump"); // -1: not in the image
        QTest::addColumn<int>("votpJump");
        QTest::addColumn<bool>("random");
        for (bool pimo : { true, false }) {
            const char* family = pimo ? "pimo: " : "belvanta: ";
            QTest::addRow("%s%s", family, "blank") << pimo << 0xFFFF << 0xFFFF << false;
            QTest::addRow("%s%s", family, "jump words") << pimo << 0xD123 << 0xDFFF << false;
            QTest::addRow("%s%s", family, "application jump random")
                << pimo << 0x1234 << 0xFFFF << true;
            QTest::addRow("%s%s", family, "votp jump random") << pimo << 0xD123 << 0x1234 << true;
            QTest::addRow("%s%s", family, "jump word not read") << pimo << -1 << 0xFFFF << true;
            QTest::addRow("%s%s", family, "zero") << pimo << 0x0000 << 0xFFFF << true;
        }
    }

    void randomMemory()
    {
        QFETCH(bool, pimo);
        QFETCH(int, applicationJump);
        QFETCH(int, votpJump);
        QFETCH(bool, random);
        SDeviceInfo info;
        info.mfrModel = pimo ? pimoModel : belvantaModel;
        info.mfrRevision = pimo ? pimoRevision : belvantaRevision;
        info.romFileLayout.init(info.mfrModel, info.mfrRevision);
        const RomFileLayout& layout = info.romFileLayout;
        QVERIFY(!layout.firmware.isEmpty());
        if (applicationJump != -1)
            info.otp[layout.getApplicationJumpAddress()] = applicationJump;
        info.otp[layout.getVotpJumpAddress()] = votpJump;
        QCOMPARE(info.isOtpRandom(), random);
        QCOMPARE(FirmwareChecks::isOtpRandom(info), random);
        QCOMPARE(FirmwareChecks::isOtpRandom(layout, info.otp), random);
        // The same rule as the device record's firmware-patch test.
        QCOMPARE(info.isFirmwarePatchProgrammed(), random);
    }

    // A layout without firmware ranges never counts as random.
    void randomMemoryWithoutFirmware()
    {
        const RomFileLayout none;
        QVERIFY(none.firmware.isEmpty());
        QVERIFY(!FirmwareChecks::isOtpRandom(none, { { 0x0000, 0x1234 } }));
    }

    void imageModel_data()
    {
        QTest::addColumn<QString>("imageModel");
        QTest::addColumn<QString>("projectModel");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("log");
        QTest::newRow("same") << pimoModel << pimoModel << QString() << QString() << QString();
        QTest::newRow("other letter case")
            << pimoModel.toLower() << pimoModel << QString() << QString() << QString();
        QTest::newRow("unknown, also in the project")
            << QStringLiteral("UNKNOWN") << QStringLiteral("UNKNOWN")
            << QStringLiteral("Firmware unknown")
            << QStringLiteral("This firmware image is not recognized by this version of the "
                              "GUI.\n (detected fw : UNKNOWN)")
            << QStringLiteral("This firmware image is not recognized by this version of the GUI "
                              "(detected fw : UNKNOWN)");
        QTest::newRow("unknown inside")
            << QStringLiteral("RD54Unknown") << pimoModel << QStringLiteral("Firmware unknown")
            << QStringLiteral("This firmware image is not recognized "
                              "by this version of the GUI.\n "
                              "(detected fw : RD54Unknown)")
            << QStringLiteral("This firmware image is not recognized "
                              "by this version of the GUI (detected "
                              "fw : RD54Unknown)");
        QTest::newRow("other model")
            << QStringLiteral("RD5402P01") << pimoModel << QStringLiteral("Firmware incorrect")
            << QStringLiteral("You current project is for device model RD5401P01\n\nThis "
                              "firmware is for device model RD5402P01\n\nPlease use "
                              "'New->Project' if you wish to change the device model.\n")
            << QStringLiteral(
                   "This firmware image does not match your project (detected fw : RD5402P01)");
    }

    void imageModel()
    {
        QFETCH(QString, imageModel);
        QFETCH(QString, projectModel);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, log);
        if (!log.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(log));
        const FirmwareRefusal refusal = FirmwareChecks::checkImageModel(imageModel, projectModel);
        QCOMPARE(refusal.refused(), !title.isEmpty());
        QCOMPARE(refusal.title, title);
        QCOMPARE(refusal.text, text);
    }

    void patchMarker_data()
    {
        QTest::addColumn<bool>("pimo");
        QTest::addColumn<bool>("marker");
        for (bool pimo : { true, false }) {
            QTest::newRow(pimo ? "pimo, marker" : "belvanta, marker") << pimo << true;
            QTest::newRow(pimo ? "pimo, other value" : "belvanta, other value") << pimo << false;
        }
    }

    void patchMarker()
    {
        QFETCH(bool, pimo);
        QFETCH(bool, marker);
        const RomFileLayout layout = layoutOf(pimo);
        const int address = layout.getPatchMarkerAddress();
        QVERIFY(address != -1);
        Words data { { address, marker ? layout.getPatchMarkerValue() : 0x1234 },
            { address + 1, 0x4321 } };
        const Words before = data;
        QCOMPARE(FirmwareChecks::removePatchMarker(layout, data), marker);
        QCOMPARE(data.contains(address), !marker);
        QCOMPARE(data.value(address + 1), 0x4321);
        if (!marker)
            QCOMPARE(data, before);
    }

    // A bootloader record (no model yet) takes the image's identity.
    void adoptImage()
    {
        SDeviceInfo info;
        info.isOtp = true;
        info.otp = { { 0x10, 0x20 } };
        FirmwareChecks::adoptImage(info, belvantaModel, belvantaRevision);
        QCOMPARE(info.mfrModel, belvantaModel);
        QCOMPARE(info.mfrRevision, belvantaRevision);
        QCOMPARE(info.modelInformation.deviceType, 4);
        QVERIFY(info.modelInformation.isRD51xx);
        QCOMPARE(info.romFileLayout.getDeviceModel(), belvantaModel);
        QCOMPARE(info.romFileLayout.configuration, layoutOf(false).configuration);
        QVERIFY(info.isOtp);
        QCOMPARE(info.otp.value(0x10), 0x20);
    }

    // Every OTP word blank; where the layout inverts the words outside the
    // firmware, those read 0.
    void emptyImage_data()
    {
        QTest::addColumn<bool>("pimo");
        QTest::newRow("pimo") << true;
        QTest::newRow("belvanta") << false;
    }

    void emptyImage()
    {
        QFETCH(bool, pimo);
        const RomFileLayout layout = layoutOf(pimo);
        QCOMPARE(layout.getFwInvertsNonFw(), !pimo);
        const Words image = FirmwareChecks::emptyImage(layout);
        QCOMPARE(image.keys(), layout.getOtpAddresses());
        int zeros = 0;
        for (auto it = image.constBegin(); it != image.constEnd(); ++it) {
            const bool firmware = layout.isFirmwareAddress(it.key());
            QCOMPARE(it.value(), firmware || pimo ? 0xFFFF : 0);
            zeros += it.value() == 0;
        }
        QCOMPARE(zeros > 0, !pimo);
    }
};

QTEST_MAIN(tst_FirmwareChecks)
#include "tst_firmwarechecks.moc"
