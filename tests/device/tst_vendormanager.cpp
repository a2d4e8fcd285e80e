#include "LogCapture.h"
#include "ModelInformation.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "VendorManager.h"

#include "Globals.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace vrctest;

class TestVendorManager : public QObject {
    Q_OBJECT

private:
    static void restoreCatalogue()
    {
        VendorManager::buildModelMaps(
            VendorManager::catalogueText(), VendorManager::offeredModelList());
    }

    static void touch(const QString& path)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<HKW-VRC-1921/>");
    }

    static QString projectsDir() { return applicationFolder() + QStringLiteral("/projects/"); }

private slots:
    void initTestCase() { globalDeviceModel.setOptions(VendorManager::getDeviceModelOptions()); }

    void catalogueRecords()
    {
        const QMap<QString, SVendorModel> models = VendorManager::getModelMap();
        QCOMPARE(models.size(), 29);
        QCOMPARE(models.value("RD5401P07").group, 1);
        QVERIFY(models.value("VXAL5401").firmwareOnly);
        QCOMPARE(models.value("VXAL5401").group, -1);
        QCOMPARE(models.value("VXAL5401").note, QString("Firmware only release"));
        QCOMPARE(models.value("PM6779").mfrId, QString("ST"));
        QCOMPARE(models.value("PM6779").deviceType, 6);
        QVERIFY(models.value("RM6421H01").expertOnly);
        QVERIFY(!models.value("RM6420H01").expertOnly);

        const SVendorModel rm = models.value("RM6420H01");
        QCOMPARE(rm.mfrId, QString("VXAL"));
        QCOMPARE(rm.mfrModel, QString("6420H01"));
        QCOMPARE(rm.mfrConfigId, QString());
        QCOMPARE(rm.firmwareKey, QString("VXAL6420H01"));
        QCOMPARE(rm.deviceType, 4);
        QCOMPARE(rm.group, 3);
        QCOMPARE(rm.partNumber, QString("RM6420H01"));
        QCOMPARE(rm.description, QString("Single-Phase PWM Controller with Extended Feature Set"));
        QCOMPARE(models.value("RM6430L01").note, QString("Module (ocm push pull)"));
        QCOMPARE(models.value("RM6560").partNumber, QString("RM6560N00"));
        QCOMPARE(models.value("AOZ96780").description, QString("Eight-Phase PWM Controller"));
        QCOMPARE(models.value("AOZ96780").partNumber, QString());
    }

    void firmwareAndPrefixMaps()
    {
        const QMap<QString, QString> fw = VendorManager::getFwModelMap();
        QCOMPARE(fw.size(), 29);
        QCOMPARE(fw.value("VXAL6430L02"), QString("RM6430L02"));
        QCOMPARE(fw.value("AOSAOZ96780"), QString("AOZ96780"));
        QCOMPARE(fw.value("VXAL5102"), QString("VXAL5102"));
        QCOMPARE(fw.value("STMPM6774"), QString("PM6774"));
        QVERIFY(VendorManager::getFwDeviceTypeMap().isEmpty());

        const QMap<QString, QString> prefixes = VendorManager::getMfrIdPrefixMap();
        QCOMPARE(prefixes.keys(), QStringList({ "AOS", "ST", "STM", "VXAL" }));
        QCOMPARE(prefixes.value("VXAL"), QString("RD"));
        QVERIFY(prefixes.contains("STM"));
        QCOMPARE(prefixes.value("STM"), QString(""));
    }

    void offeredModels()
    {
        const QList<QPair<QString, double>> options = VendorManager::getDeviceModelOptions();
        QCOMPARE(options.size(), 13);
        QCOMPARE(options.at(0), qMakePair(QString("RD5401P01"), 5.0));
        QCOMPARE(options.at(3), qMakePair(QString("RM6420H01"), 4.0));
        QCOMPARE(options.last(), qMakePair(QString("RM6580"), 4.0));
        const QMap<QString, int> offered = VendorManager::getOfferedModelMap();
        QCOMPARE(offered.size(), 13);
        QCOMPARE(offered.value("RD5401P05"), 5);
        QVERIFY(!offered.contains("RD5401P02"));
    }

    void familyFilterLimitsOfferedModels()
    {
        startupValues().familyId = 5;
        VendorManager::buildModelMaps(
            VendorManager::catalogueText(), "RM6560;RD5401P01;RD5401P03;");
        startupValues().familyId = 1;
        const QList<QPair<QString, double>> options = VendorManager::getDeviceModelOptions();
        restoreCatalogue();
        QCOMPARE(options.size(), 2);
        QCOMPARE(options.at(0).first, QString("RD5401P01"));
        QCOMPARE(options.at(1).first, QString("RD5401P03"));
        QCOMPARE(VendorManager::getDeviceModelOptions().size(), 13);
    }

    void malformedEntriesAreSkipped()
    {
        const QString good1 = "VXAL+6330L01+=RM+6330L01,4,3,N,N,RM6330L01,,Single";
        const QString eleven = "VXAL+6340N01+=RM+6340N01,4,3,N,N,RM6340N01,Single";
        const QString thirteen = "VXAL+6420H01+=RM+6420H01,4,3,N,N,RM6420H01,,Single,x";
        const QString good2 = " AOS + AOZ96780 + = + AOZ96780 , 6, 2, N, N, , , Eight ";
        LogCapture capture;
        VendorManager::buildModelMaps(
            QStringList({ good1, eleven, thirteen, good2 }).join(';'), "RM6330L01;AOZ96780");
        const QMap<QString, SVendorModel> models = VendorManager::getModelMap();
        const QList<QPair<QString, double>> options = VendorManager::getDeviceModelOptions();
        restoreCatalogue();

        QCOMPARE(models.keys(), QStringList({ "AOZ96780", "RM6330L01" }));
        QCOMPARE(models.value("AOZ96780").description, QString("Eight"));
        QCOMPARE(options.size(), 2);
        QCOMPARE(capture.texts(QtWarningMsg),
            QStringList({ "MAP_FW_MFRMODEL incorrectly parsed, entry " + eleven,
                "MAP_FW_MFRMODEL incorrectly parsed, entry " + thirteen }));
    }

    void groupsAndWizards()
    {
        LogCapture capture;
        const QMap<int, SVendorGroup> groups = VendorManager::getGroupMap();
        QCOMPARE(groups.keys(), QList<int>({ -1, 0, 1, 2, 3, 4 }));
        QCOMPARE(groups.value(2).title, QString("Multi Phase Devices"));
        QCOMPARE(groups.value(-1).title, QString("Internal Devices"));
        QCOMPARE(groups.value(1).title, QString("Single Phase Devices"));
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            QCOMPARE(it->group, it.key());
        }
        QVERIFY(VendorManager::getWizardMap().isEmpty());
        QVERIFY(!capture.contains("MAP_"));
    }

    void mfrIds()
    {
        QString id = "x", model = "y", config = "z";
        VendorManager::getMfrIds("RD5401P03", id, model, config);
        QCOMPARE(id, QString("VXAL"));
        QCOMPARE(model, QString("5401P03"));
        QCOMPARE(config, QString());
        VendorManager::getMfrIds("rd5401p03", id, model, config);
        QVERIFY(id.isEmpty() && model.isEmpty() && config.isEmpty());
    }

    void defaultProject_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("expected");

        QTest::newRow("app wins") << "RM6430L02"
                                  << QStringList({ "RM6430L02.xml", "RM6430L02.app" })
                                  << "RM6430L02.app";
        QTest::newRow("xml alone")
            << "RM6430L02" << QStringList({ "RM6430L02.xml", "RM6430.app" }) << "RM6430L02.xml";
        QTest::newRow("part number stem")
            << "RM6560" << QStringList({ "RM6560N00.xml" }) << "RM6560N00.xml";
        QTest::newRow("none") << "RD5401P01" << QStringList({ "RD5401P03.app" }) << "";
        QTest::newRow("unknown model") << "XY1234" << QStringList({ "XY1234.app", ".app" }) << "";
        // No part number: neither ".*" nor ".app" may pick up unrelated files.
        QTest::newRow("firmware only")
            << "VXAL5401" << QStringList({ ".app", ".hidden", "RD5401P01.app" }) << "";
        QTest::newRow("other maker") << "PM6774" << QStringList({ ".xml", "PM6774.app" }) << "";
        // Names match in any case; folders are not project files.
        QTest::newRow("any case") << "RM6430L02" << QStringList({ "rm6430l02.APP" })
                                  << "rm6430l02.APP";
        QTest::newRow("folder") << "RM6430L02"
                                << QStringList({ "RM6430L02.app/", "RM6430L02.xml" })
                                << "RM6430L02.xml";
    }

    void defaultProject()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, files);
        QFETCH(QString, expected);

        QDir dir(projectsDir());
        dir.removeRecursively();
        QVERIFY(QDir().mkpath(projectsDir()));
        for (const QString& file : qAsConst(files)) {
            if (file.endsWith('/'))
                QVERIFY(QDir().mkpath(projectsDir() + file));
            else
                touch(projectsDir() + file);
        }
        const QString path = VendorManager::getDefaultProjectPath(model);
        QCOMPARE(
            path, expected.isEmpty() ? QString() : applicationFolder() + "/projects/" + expected);
        const SVendorModel record = VendorManager::getModelMap().value(model);
        QCOMPARE(record.getProjectPath(), path);
        // The start-up screen lists the folder once for all its models.
        QCOMPARE(record.findProjectFile(SVendorModel::projectFolderFiles()), expected);
        dir.removeRecursively();
    }

    // The default project picked from a listing of the projects folder.
    void projectFileFromListing_data()
    {
        QTest::addColumn<QString>("partNumber");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("expected");

        QTest::newRow("folder order") << "RM6430L02"
                                      << QStringList({ "RM6430L02.xml", "RM6430L02.bak" })
                                      << "RM6430L02.xml";
        QTest::newRow("app after others")
            << "RM6430L02" << QStringList({ "RM6430L02.xml", "x.app", "rm6430L02.App" })
            << "rm6430L02.App";
        QTest::newRow("any suffix, even none")
            << "RM6430L02" << QStringList({ "RM6430L02", "RM6430L02." }) << "RM6430L02.";
        QTest::newRow("longer stem") << "RM6430L02"
                                     << QStringList({ "RM6430L021.app", "XRM6430L02.app" }) << "";
        QTest::newRow("wildcard") << "RM64?0L02"
                                  << QStringList({ "RM643L02.app", "rm6450l02.xml" })
                                  << "rm6450l02.xml";
        QTest::newRow("character set")
            << "RM64[35]0L02" << QStringList({ "RM6440L02.app", "RM6450L02.app" })
            << "RM6450L02.app";
    }

    void projectFileFromListing()
    {
        QFETCH(QString, partNumber);
        QFETCH(QStringList, files);
        QFETCH(QString, expected);

        SVendorModel record;
        record.partNumber = partNumber;
        QCOMPARE(record.findProjectFile(files), expected);
    }

    void noProjectsFolder()
    {
        QDir(projectsDir()).removeRecursively();
        QCOMPARE(VendorManager::getDefaultProjectPath("RM6430L02"), QString());
    }

    void modelMatch_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("fuzzy");
        QTest::addColumn<bool>("match");

        QTest::newRow("case only") << "rm6430l02"
                                   << "RM6430L02" << false << true;
        QTest::newRow("different, strict") << "VXAL5401"
                                           << "RD5401P02" << false << false;
        QTest::newRow("neither firmware only") << "RM6430L02"
                                               << "RM6430H01" << true << false;
        QTest::newRow("fw only, not offered") << "VXAL5401"
                                              << "RD5401P02" << true << true;
        QTest::newRow("fw only, offered") << "VXAL5401"
                                          << "RD5401P01" << true << false;
        QTest::newRow("fw only, single phase") << "RM6330L01"
                                               << "VXAL5102" << true << true;
        QTest::newRow("fw only, offered module") << "VXAL5102"
                                                 << "RM6420H01" << true << false;
        QTest::newRow("fw only, phase count") << "VXAL5201"
                                              << "RM6330L01" << true << false;
    }

    void modelMatch()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, fuzzy);
        QFETCH(bool, match);
        QCOMPARE(VendorManager::isModelMatch(a, b, fuzzy), match);
    }

    void singleInstance()
    {
        QVERIFY(VendorManager::instance());
        QCOMPARE(VendorManager::instance(), VendorManager::instance());
    }
};

VRC_TEST_MAIN(TestVendorManager)
#include "tst_vendormanager.moc"
