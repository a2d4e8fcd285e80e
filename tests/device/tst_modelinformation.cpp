#include "DeviceManager.h"
#include "Globals.h"
#include "Helpers.h"
#include "ModelInformation.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "VendorManager.h"

#include <QFile>
#include <QImage>
#include <QtTest>

using namespace vrctest;

class TestModelInformation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { globalDeviceModel.setOptions(VendorManager::getDeviceModelOptions()); }

    void cleanup()
    {
        ModeFlags::advanced = false;
        ModeFlags::developer = false;
        globalDeviceModel.setOptions(VendorManager::getDeviceModelOptions());
    }

    void classify_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<int>("familyIndex");
        QTest::addColumn<int>("phaseCount");
        QTest::addColumn<QString>("families"); // 54, 51, 52 flags as "0"/"1"
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("stageModel");
        QTest::addColumn<int>("general");
        QTest::addColumn<int>("monitor");
        QTest::addColumn<bool>("openDrain");
        QTest::addColumn<bool>("firmwareOnly");

        QTest::newRow("RD5401P01") << "RD5401P01" << 5 << 4 << 4 << "100"
                                   << "5401"
                                   << "powStg_RM67xx_4Phases.png"
                                   << "RD5401P01" << 0xE597 << 0xFFF7 << true << false;
        QTest::newRow("RD5401P02 not offered") << "RD5401P02" << 0 << 1 << 4 << "100"
                                               << "5401"
                                               << "powStg_RM67xx_4Phases.png"
                                               << "RD5401P02" << 0x400 << 0 << true << false;
        QTest::newRow("RD5401P03") << "RD5401P03" << 5 << 4 << 4 << "100"
                                   << "5401"
                                   << "powStg_RM67xx_3Phases.png"
                                   << "RD5401P03" << 0xE597 << 0xFFF7 << true << false;
        // Family test ignores case, the picture test does not.
        QTest::newRow("rd5401p03") << "rd5401p03" << 5 << 4 << 4 << "100"
                                   << "5401"
                                   << "powStg_RM67xx.png"
                                   << "rd5401p03" << 0xE597 << 0xFFF7 << true << false;
        QTest::newRow("RD5401P05") << "RD5401P05" << 5 << 4 << 4 << "100"
                                   << "5401"
                                   << "powStg_RM67xx_2Phases.png"
                                   << "RD5401P05" << 0xE597 << 0xFFF7 << true << false;
        QTest::newRow("RD5401P07") << "RD5401P07" << 0 << 1 << 4 << "100"
                                   << "5401"
                                   << "powStg_RM67xx.png"
                                   << "RD5401P07" << 0x400 << 0 << true << false;
        QTest::newRow("RD5402P01") << "RD5402P01" << 0 << 1 << 4 << "100"
                                   << "5401"
                                   << "powStg_RM67xx.png"
                                   << "RD5402P01" << 0x400 << 0 << true << false;
        QTest::newRow("RM6430L01") << "RM6430L01" << 4 << 2 << 1 << "010"
                                   << "5102"
                                   << "powStg_RM64xx_POkPushPull.png"
                                   << "RM6430L01" << 0x1D597 << 0xFFF6 << false << false;
        QTest::newRow("rm6430h01") << "rm6430h01" << 4 << 2 << 1 << "010"
                                   << "5102"
                                   << "powStg_RM64xx_POkPushPull.png"
                                   << "rm6430h01" << 0x1D597 << 0xFFF6 << false << false;
        QTest::newRow("RM6430L02") << "RM6430L02" << 4 << 2 << 1 << "010"
                                   << "5102"
                                   << "powStg_RM64xx_POkOpenDrain.png"
                                   << "RM6430L02" << 0x1D597 << 0xFFF6 << true << false;
        QTest::newRow("RM6560") << "RM6560" << 4 << 2 << 2 << "001"
                                << "5201"
                                << "powStg_RM65xx.png"
                                << "RM6560" << 0x1C597 << 0xFFF6 << true << false;
        QTest::newRow("VXAL5401") << "VXAL5401" << 0 << 1 << 4 << "100"
                                  << "5401"
                                  << "powStg_RM67xx.png"
                                  << "VXAL5401" << 0x400 << 0 << true << true;
        QTest::newRow("VXAL5102") << "VXAL5102" << 0 << 1 << 1 << "010"
                                  << "5102"
                                  << "powStg_RM64xx_POkOpenDrain.png"
                                  << "VXAL5102" << 0x400 << 0 << true << true;
        QTest::newRow("PM6774") << "PM6774" << 0 << 1 << 1 << "000"
                                << ""
                                << "powStgSingle.png"
                                << "" << 0x400 << 0 << true << false;
        // A model with its own power-stage picture gets that picture's resource path.
        QTest::newRow("RM6330") << "RM6330" << 0 << 1 << 1 << "010"
                                << "5102"
                                << ":/output/images/powStg_RM6330.png"
                                << "RM6330" << 0x400 << 0 << true << false;
    }

    void classify()
    {
        QFETCH(QString, model);
        QFETCH(int, deviceType);
        QFETCH(int, familyIndex);
        QFETCH(int, phaseCount);
        QFETCH(QString, families);
        QFETCH(QString, digits);
        QFETCH(QString, picture);
        QFETCH(QString, stageModel);
        QFETCH(int, general);
        QFETCH(int, monitor);
        QFETCH(bool, openDrain);
        QFETCH(bool, firmwareOnly);

        const ModelInformation info(model);
        QCOMPARE(info.model, model);
        QCOMPARE(info.deviceType, deviceType);
        QCOMPARE(info.familyIndex, familyIndex);
        QCOMPARE(info.phaseCount, phaseCount);
        QCOMPARE(QString("%1%2%3")
                     .arg(int(info.isRD54xx))
                     .arg(int(info.isRD51xx))
                     .arg(int(info.isRD52xx)),
            families);
        QCOMPARE(info.controllerDigits, digits);
        QCOMPARE(info.padPicture, QString("pad_%1.png").arg(digits));
        QCOMPARE(info.powerStagePicture, picture);
        QCOMPARE(info.powerStageModel, stageModel);
        QCOMPARE(info.powerStageText, QString());
        QCOMPARE(info.generalFeatures, general);
        QCOMPARE(info.monitorPageFeatures, monitor);
        QCOMPARE(info.powerOkOpenDrain, openDrain);
        QCOMPARE(info.firmwareOnly, firmwareOnly);
        QCOMPARE(info.variant, 1);
        if (general == 0x400) {
            QCOMPARE(info.pageFeatures | info.mainWindowFeatures | info.extraFeatures
                    | info.pinPageFeatures | info.protectionPageFeatures | info.compensatorFeatures
                    | info.configurationPageFeatures | info.programFeatures
                    | info.monitorPageFeatures,
                0);
        }
    }

    void allMasks_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<QList<int>>("masks");

        QTest::newRow("pimo") << "RD5401P01" << false
                              << QList<int> { 0xE597, 0x1, 0x7162, 0x208DC, 0x1C100, 0x1FF, 0x7,
                                     0x3, 0x182A, 0xFFF7 };
        QTest::newRow("single phase") << "RM6420H01" << false
                                      << QList<int> { 0x1D597, 0x1, 0x13162, 0x208CC, 0x1C100,
                                             0x1FF, 0x7, 0x3, 0x182A, 0xFFF6 };
        QTest::newRow("dual phase") << "RM6580" << false
                                    << QList<int> { 0x1C597, 0x1, 0x23162, 0x208DC, 0x1C100, 0x1FF,
                                           0x7, 0x3, 0x182A, 0xFFF6 };
        QTest::newRow("pimo advanced") << "RD5401P01" << true
                                       << QList<int> { 0xE597, 0xF, 0x4416F, 0x180C6F, 0xC100,
                                              0x1FF, 0x10023, 0x83, 0x182A, 0xFFFF };
        QTest::newRow("single advanced") << "RM6420H01" << true
                                         << QList<int> { 0x1F597, 0xF, 0x1016F, 0x14084F, 0xC100,
                                                0x9FF, 0x10037, 0x3, 0x182A, 0xFFFF };
        QTest::newRow("dual advanced") << "RM6560" << true
                                       << QList<int> { 0x1E597, 0xF, 0x2016F, 0x14085F, 0xC100,
                                              0x9FF, 0x10037, 0x23, 0x182A, 0xFFFF };
    }

    void allMasks()
    {
        QFETCH(QString, model);
        QFETCH(bool, advanced);
        QFETCH(QList<int>, masks);
        ModeFlags::advanced = advanced;
        const ModelInformation info(model);
        const QList<int> actual { info.generalFeatures, info.mainWindowFeatures, info.pageFeatures,
            info.extraFeatures, info.pinPageFeatures, info.protectionPageFeatures,
            info.compensatorFeatures, info.configurationPageFeatures, info.programFeatures,
            info.monitorPageFeatures };
        QCOMPARE(actual, masks);
        QCOMPARE(info.variant, advanced ? 0 : 1);
    }

    void controllerDigitsKeptForOtherModels()
    {
        ModelInformation info("RM6560");
        QCOMPARE(info.controllerDigits, QString("5201"));
        info.update("PM6776", QString(), false);
        QCOMPARE(info.controllerDigits, QString("5201"));
        QCOMPARE(info.padPicture, QString("pad_5201.png"));
        QCOMPARE(info.phaseCount, 1);
    }

    void revision_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("revision");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("expected");

        QTest::newRow("given") << "RD5401P01"
                               << "RevA 01.02.61" << false << "RevA 01.02.61";
        QTest::newRow("short counts as missing") << "RD5401P01"
                                                 << "RevA" << false << "RevA 01.02.70";
        QTest::newRow("empty, pimo") << "RD5401P03"
                                     << "" << false << "RevA 01.02.70";
        QTest::newRow("empty, dual phase") << "RM6560"
                                           << "" << false << "RevB 00.98.52";
        QTest::newRow("empty, single phase") << "RM6430L02"
                                             << "" << false << "RevB 00.94.42";
        QTest::newRow("empty, not offered") << "RD5401P02"
                                            << "" << false << "";
        QTest::newRow("kept") << "RD5401P01"
                              << "RevA" << true << "RevB 00.94.32";
    }

    void revision()
    {
        QFETCH(QString, model);
        QFETCH(QString, revision);
        QFETCH(bool, keep);
        QFETCH(QString, expected);
        ModelInformation info;
        info.update("RM6420H01", "RevB 00.94.32", false);
        info.update(model, revision, keep);
        QCOMPARE(info.revision, expected);
    }

    void deviceTypeFollowsOptionList()
    {
        globalDeviceModel.setOptions({ { "RD5401P02", 5.9 } });
        const ModelInformation info("rd5401p02");
        QCOMPARE(info.deviceType, 5);
        QCOMPARE(info.familyIndex, 4);
        QCOMPARE(info.generalFeatures, 0xE597);
    }

    void picturesExist()
    {
        const QStringList names { "powStg_RM64xx_POkOpenDrain.png", "powStg_RM64xx_POkPushPull.png",
            "powStg_RM65xx.png", "powStg_RM67xx_4Phases.png", "powStg_RM67xx_3Phases.png",
            "powStg_RM67xx_2Phases.png", "powStg_RM67xx.png", "powStgSingle.png", "pad_5401.png",
            "pad_5201.png", "pad_5102.png" };
        ModelInformation info; // registers the pictures
        for (const QString& name : names) {
            const QImage image(getImagePath(name));
            QVERIFY2(!image.isNull(), qPrintable(name));
        }
        QCOMPARE(QImage(getImagePath("pad_5102.png")).size(), QSize(300, 300));
    }

    void supportedFirmware_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("developer");
        QTest::addColumn<QStringList>("expected");

        const QStringList pimo { "RevA 01.02.70", "RevA 01.02.66", "RevA 01.02.65", "RevA 01.02.63",
            "RevA 01.02.61", "RevA 01.02.44" };
        const QStringList belvanta { "RevB 00.98.52", "RevB 00.98.46", "RevB 00.98.38",
            "RevB 00.94.42", "RevB 00.94.34", "RevB 00.94.32" };
        QTest::newRow("pimo RevA") << 5 << "RevA"
                                   << "" << false << pimo;
        QTest::newRow("pimo, no filter") << 5 << ""
                                         << "" << false << pimo;
        QTest::newRow("pimo, whole revision")
            << 5 << "RevA 01.02.6"
            << "" << false
            << QStringList { "RevA 01.02.66", "RevA 01.02.65", "RevA 01.02.63", "RevA 01.02.61" };
        QTest::newRow("pimo, developer")
            << 5 << ""
            << "RD5401P01" << true << QStringList { "RevA 01.05.14" } + pimo;
        QTest::newRow("belvanta revb") << 4 << "revb"
                                       << "" << false << belvanta;
        QTest::newRow("belvanta reva") << 4 << "reva"
                                       << "" << false << QStringList();
        QTest::newRow("dual phase") << 4 << ""
                                    << "RM6560" << false << QStringList(belvanta.mid(0, 3));
        QTest::newRow("single phase") << 4 << "RevB"
                                      << "RM6430L02" << false << QStringList(belvanta.mid(3));
        QTest::newRow("no range for other models") << 4 << ""
                                                   << "PM6774" << false << belvanta;
        QTest::newRow("other makers") << 6 << ""
                                      << "" << false << QStringList();
        QTest::newRow("unknown type") << 1 << ""
                                      << "" << false << QStringList();
    }

    void supportedFirmware()
    {
        QFETCH(int, deviceType);
        QFETCH(QString, prefix);
        QFETCH(QString, model);
        QFETCH(bool, developer);
        QFETCH(QStringList, expected);
        ModeFlags::developer = developer;
        QCOMPARE(DeviceManager::getSupportedFirmware(deviceType, &prefix, &model), expected);
        QCOMPARE(DeviceManager::getLatestFirmware(deviceType, &prefix, &model), expected.value(0));
    }

    void supportedFirmwareWithoutFilters()
    {
        QCOMPARE(DeviceManager::getSupportedFirmware(4, nullptr, nullptr).size(), 6);
        QCOMPARE(DeviceManager::getLatestFirmware(5, nullptr, nullptr), QString("RevA 01.02.70"));
        QCOMPARE(DeviceManager::getLatestFirmware(6, nullptr, nullptr), QString(""));
    }
};

VRC_TEST_MAIN(TestModelInformation)
#include "tst_modelinformation.moc"
