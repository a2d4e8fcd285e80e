#include "CommonDataModel.h"
#include "DMTHexCode.h"
#include "DMTString.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "ImageServices.h"
#include "LogCapture.h"
#include "MatlabCalculator.h"
#include "ModelInformation.h"
#include "OtpMap.h"
#include "PimoOtpMap.h"
#include "PmBusModel.h"
#include "RegisterModel.h"
#include "RomFileLayout.h"
#include "Settings.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

using namespace vrctest;

namespace {

struct SLoadCall {
    QString fileName;
    CommonDataModel* dataModel = nullptr;
    OtpMapBase* otpMap = nullptr;
    QStringList* groups = nullptr;
    QString deviceModel;
};

} // namespace

// The records are process-wide and created once, so the test functions run
// in declaration order on one evolving state.
class TestGlobalModelRecords : public QObject {
    Q_OBJECT

private:
    QList<SLoadCall> m_loads;

    static QString rev(const SGlobalModel* record) { return record->revision->toString(); }

private slots:
    void startUp()
    {
        const QString projects = applicationFolder() + "/projects/";
        QVERIFY(QDir().mkpath(projects));
        QFile file(projects + "RD5401P01.app");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        setGlobalModelProjectLoader(
            [this](const QString& fileName, CommonDataModel& dataModel, OtpMapBase& otpMap,
                QStringList& groups, const QString& deviceModel) {
                m_loads.append({ fileName, &dataModel, &otpMap, &groups, deviceModel });
                return true;
            });

        QVERIFY(globalDeviceModel.toString().isEmpty());
        QVERIFY(getGlobalModels().isEmpty());
        QSignalSpy modified(&globalDeviceModel, &DMTValue::signalModified);
        QCOMPARE(QMetaType::type("SDeviceInfo"), int(QMetaType::UnknownType));
        initializeGlobalModels();
        // The device manager exists and has registered the device record.
        QVERIFY(QMetaType::type("SDeviceInfo") != QMetaType::UnknownType);

        QCOMPARE(globalDeviceModel.options().size(), 13);
        QCOMPARE(globalDeviceModel.toString(), QString("RD5401P01"));
        SGlobalModel* pimo = getGlobalModel(5, false);
        QCOMPARE(currentGlobalModel, pimo);
        QCOMPARE(getGlobalModels(), QList<SGlobalModel*> { pimo });
        QCOMPARE(rev(pimo), QString("RevA 01.02.70"));
        QCOMPARE(pimo->revision->name(), QString("mfrRevision"));
        QCOMPARE(pimo->revision->abbrev(), QString("mfrRevision"));
        QCOMPARE(pimo->dataModel->deviceType(), 5);
        QCOMPARE(pimo->dataModel->kind(), 0);
        QVERIFY(pimo->dataModel->parent() == nullptr);
        QCOMPARE(pimo->matlabCalculator->dataModel(), pimo->dataModel);
        QCOMPARE(pimo->modelInformation->model, QString("RD5401P01"));
        QCOMPARE(pimo->modelInformation->revision, QString("RevA 01.02.70"));
        QCOMPARE(pimo->modelInformation->deviceType, 5);
        QCOMPARE(pimo->romFileLayout->getDeviceModel(), QString("RD5401P01"));
        QCOMPARE(pimo->romFileLayout->getMfrRevision(), QString("RevA 01.02.70"));
        // The start-up model was set before the switch: no model notification.
        QCOMPARE(modified.count(), 0);

        QCOMPARE(m_loads.size(), 1);
        QCOMPARE(m_loads.first().fileName, projects + "RD5401P01.app");
        QCOMPARE(m_loads.first().dataModel, pimo->dataModel);
        QCOMPARE(m_loads.first().otpMap, pimo->otpMap);
        QCOMPARE(m_loads.first().groups, pimo->projectGroups);
        QCOMPARE(m_loads.first().deviceModel, QString("RD5401P01"));
        QCOMPARE(pimo->dataModel->configFilePath(), projects + "RD5401P01.app");
    }

    void imageServicesAnswerFromCatalogue()
    {
        const ImageServices& services = ImageServices::instance();
        SGlobalModel* pimo = getGlobalModel(5, false);
        // The record's maps resolved the empty model and revision through them.
        QCOMPARE(pimo->otpMap->model(), QString("RD5401P01"));
        QCOMPARE(pimo->otpMap->revision(), QString("RevA 01.02.70"));

        QCOMPARE(services.currentDeviceModel(), QString("RD5401P01"));
        QCOMPARE(services.currentOtpMap(), pimo->otpMap);
        const SImageModelFacts facts = services.modelFacts("RM6560");
        QCOMPARE(facts.deviceType, 4);
        QCOMPARE(facts.model, QString("RM6560"));
        QCOMPARE(facts.revision, QString("RevB 00.98.52"));
        QVERIFY(facts.isRD52xx && !facts.isRD51xx);
        QCOMPARE(services.modelFacts("XY").deviceType, 0);
        // The family comes from the catalogue, offered or not.
        QCOMPARE(services.modelFacts("RM6330L01").deviceType, 4);
        QCOMPARE(services.modelFacts("VXAL5201").deviceType, 4);
        QVERIFY(services.modelFacts("VXAL5102").revision.startsWith("RevB "));
        QCOMPARE(services.modelFacts("RD5402P01").deviceType, 5);
        QCOMPARE(services.modelFacts("RD5402P01").revision, QString("RevA 01.02.70"));
        QVERIFY(services.modelFacts("RD5402P01").isRD54xx);
        QCOMPARE(services.modelFacts("PM6774").deviceType, 6);
        QCOMPARE(services.modelFacts("PM6774").revision, QString());
        QCOMPARE(services.modelFacts("RD5102").deviceType, 4);
        QCOMPARE(services.latestFirmware(5), QString("RevA 01.02.70"));
        QCOMPARE(services.deviceTypeOfModel("rd5401p05"), 5);
        QCOMPARE(services.fwModelMap().value("VXAL6430L02"), QString("RM6430L02"));
        QString id, model, config;
        services.getMfrIds("PM6774", id, model, config);
        QCOMPARE(id + "|" + model, QString("STM|PM6774"));

        QScopedPointer<OtpMapBase> map(services.createOtpMap(5));
        QVERIFY(qobject_cast<PimoOtpMap*>(map.data()));
        QVERIFY(!services.createOtpMap(6));
    }

    void defaultRecordFilledOnlyByType4()
    {
        SGlobalModel* other = getGlobalModel(7, true);
        QCOMPARE(other, getGlobalModel(4, false));
        QVERIFY(!other->projectGroups && !other->revision && !other->dataModel && !other->otpMap
            && !other->pmBusModel && !other->registerModel && !other->matlabCalculator
            && !other->romFileLayout && !other->modelInformation);
        QCOMPARE(getGlobalModels().size(), 1);

        SGlobalModel* belvanta = getGlobalModel(4, true);
        QCOMPARE(belvanta, other);
        QVERIFY(belvanta->projectGroups && belvanta->revision && belvanta->otpMap
            && belvanta->pmBusModel && belvanta->registerModel && belvanta->matlabCalculator
            && belvanta->romFileLayout && belvanta->modelInformation);
        QCOMPARE(belvanta->dataModel->deviceType(), 4);
        QCOMPARE(belvanta->romFileLayout->getDeviceModel(), QString("RM6430L02"));
        QCOMPARE(getGlobalModels().size(), 2);
        QCOMPARE(getGlobalModel(4, true), belvanta); // created once
        QCOMPARE(getGlobalModels().size(), 2);
    }

    void otherMakersRecord()
    {
        SGlobalModel* record = getGlobalModel(6, true);
        QVERIFY(record != getGlobalModel(4, false) && record != getGlobalModel(5, false));
        QVERIFY(record->projectGroups && record->revision && record->pmBusModel);
        QVERIFY(!record->dataModel && !record->otpMap && !record->registerModel
            && !record->matlabCalculator && !record->romFileLayout && !record->modelInformation);
        QCOMPARE(getGlobalModels().last(), record);
    }

    void lookups()
    {
        QCOMPARE(int(devicePmBusCode(5, "vout_command", false)), 0x21);
        QCOMPARE(int(devicePmBusCode(4, "VOUT_COMMAND", false)), 0x21);
        // The Belvanta register map, laid out for the newest firmware; other
        // types ask the same map.
        QCOMPARE(deviceRegAddress(4, "CMC_OPERATION_ON_OFF_CONFIG", true), 0x37);
        QCOMPARE(deviceRegAddress(7, "CMC_ON_OFF_CONFIG", true), 0x37);
        QCOMPARE(deviceRegAddress(4, "CMC_MFR_LOW_TEMP_WIN_FLT_DELTA", true), 0x39);
        QCOMPARE(deviceRegAddress(4, "VRC_PHCTL", true), 0xA000);

        LogCapture capture;
        QCOMPARE(int(devicePmBusCode(5, "NO_SUCH_COMMAND", false)), 255);
        QCOMPARE(deviceRegAddress(6, "NO_SUCH_REGISTER", false), -1);
        QVERIFY(capture.texts(QtWarningMsg).isEmpty());

        QCOMPARE(int(devicePmBusCode(6, "NO_SUCH_COMMAND", true)), 255);
        QCOMPARE(deviceRegAddress(6, "NO_SUCH_REGISTER", true), -1);
        QCOMPARE(deviceRegAddress(4, "CMC_MFR_LOW_VIN_ENTER", true), -1);
        QCOMPARE(capture.texts(QtWarningMsg),
            QStringList({ "devicePmbCode: Device type 6, code for PmBus command "
                          "NO_SUCH_COMMAND unknown",
                "deviceRegAddress: Device type 6, address for register "
                "NO_SUCH_REGISTER unknown",
                "deviceRegAddress: Device type 4, address for register "
                "CMC_MFR_LOW_VIN_ENTER unknown" }));
    }

    // The Pimo record answers at its revision, RevA 01.02.70, or at the one asked.
    void pimoLookups()
    {
        QCOMPARE(rev(getGlobalModel(5, false)), QString("RevA 01.02.70"));
        QCOMPARE(deviceRegAddress(5, "CMC_VOTPCS", false), 0x003F);
        QCOMPARE(deviceRegAddress(5, "CMC_FLT_STATUS_EXT", false), 0x0041);
        QCOMPARE(deviceRegAddress(5, "VRC_FGFREQ2", false), 0x8C48);
        QCOMPARE(int(devicePmBusCode(5, "mfr_rtune_config", false)), 0xDA);
        QCOMPARE(int(devicePmBusCode(5, "MFR_OT_FAULT_LIMIT", false)), 0xE2);

        LogCapture capture;
        QCOMPARE(deviceRegAddress(5, "CMC_PHASE", true), -1);
        QCOMPARE(int(devicePmBusCode(5, "MFR_IOT_FAULT_LIMIT", true)), 255);
        QCOMPARE(capture.texts(QtWarningMsg),
            QStringList({ "deviceRegAddress: Device type 5, address for register CMC_PHASE "
                          "unknown",
                "devicePmbCode: Device type 5, code for PmBus command MFR_IOT_FAULT_LIMIT "
                "unknown" }));

        // An older device resolves at its own revision; the record stays.
        capture.clear();
        QCOMPARE(deviceRegAddress(5, "CMC_PHASE", true, "RevA 01.02.44"), 0x0041);
        QCOMPARE(deviceRegAddress(5, "CMC_FLT_STATUS_EXT", true, "RevA 01.02.44"), 0x0045);
        QCOMPARE(deviceRegAddress(5, "CMC_FLT_STATUS_EXT", true, "RevA 01.05.14"), 0x0041);
        QCOMPARE(deviceRegAddress(5, "CMC_SEGMENT7_LR0", true, "RevA 01.02.61"), 0x0038);
        QVERIFY(capture.texts(QtWarningMsg).isEmpty());
        QCOMPARE(deviceRegAddress(5, "CMC_MFR_DRV_NOT_RDY_FLT_DLY", true, "RevA 01.02.61"), -1);
        QCOMPARE(capture.texts(QtWarningMsg).size(), 1);
        QCOMPARE(getGlobalModel(5, false)->registerModel->getRevision(), QString("RevA 01.02.70"));
        QCOMPARE(deviceRegAddress(5, "CMC_SEGMENT7_LR0", false), -1);
    }

    void commandLabelsOfTheCurrentRecord()
    {
        PmBusModelBase* commands = currentGlobalModel->pmBusModel;
        DMTHexCode* vout = commands->findCommand(0x21);
        QVERIFY(vout);
        vout->setSupported(false);
        commands->findCommand(0x01)->setSupported(true);
        const QHash<int, SPmBusCommandLabel> labels
            = currentPmBusCommandLabels({ 0x21, 0x01, 0xFF });
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels.value(0x21).name, QString("VOUT_COMMAND"));
        QVERIFY(!labels.value(0x21).supported);
        QCOMPARE(labels.value(0x01).name, QString("OPERATION"));
        QVERIFY(labels.value(0x01).supported);
    }

    void switchModelAndRevision()
    {
        SGlobalModel* pimo = getGlobalModel(5, false);
        SGlobalModel* belvanta = getGlobalModel(4, false);
        QSignalSpy modelModified(&globalDeviceModel, &DMTValue::signalModified);
        QSignalSpy belvantaRevision(belvanta->revision, &DMTValue::signalModified);
        QSignalSpy pimoRevision(pimo->revision, &DMTValue::signalModified);

        setGlobalModel("RM6430L02", "RevB 00.94.42", false);
        QCOMPARE(currentGlobalModel, belvanta);
        QCOMPARE(globalDeviceModel.toString(), QString("RM6430L02"));
        QCOMPARE(modelModified.count(), 1);
        QCOMPARE(modelModified.first().first().toBool(), true);
        QCOMPARE(belvantaRevision.count(), 1);
        QCOMPARE(belvantaRevision.first().first().toBool(), true);
        QCOMPARE(pimoRevision.count(), 0);
        QCOMPARE(rev(belvanta), QString("RevB 00.94.42"));
        QCOMPARE(belvanta->modelInformation->model, QString("RM6430L02"));
        QCOMPARE(belvanta->modelInformation->revision, QString("RevB 00.94.42"));
        QCOMPARE(belvanta->romFileLayout->getMfrRevision(), QString("RevB 00.94.42"));
        QCOMPARE(deviceRegAddress(4, "CMC_MFR_LOW_TEMP_WIN_FLT_DELTA", true), 0x4D);
        QCOMPARE(belvanta->otpMap->revision(), QString("RevB 00.94.42"));
        QCOMPARE(belvanta->otpMap->lastAddress(), 0x122F);
        QCOMPARE(rev(pimo), QString("RevA 01.02.70"));

        // Nothing changes: nothing announced, with or without onlyIfChanged.
        setGlobalModel("rm6430l02", "revb 00.94.42", true);
        setGlobalModel("RM6430L02", "RevB 00.94.42", false);
        QCOMPARE(modelModified.count(), 1);
        QCOMPARE(belvantaRevision.count(), 1);
        QCOMPARE(rev(belvanta), QString("RevB 00.94.42"));

        // A model that is not offered is served by the default record.
        setGlobalModel("PM6774", "RevB 00.94.42", true);
        QCOMPARE(currentGlobalModel, belvanta);
        QCOMPARE(globalDeviceModel.toString(), QString("PM6774"));
        QCOMPARE(modelModified.count(), 2);
        QCOMPARE(belvantaRevision.count(), 1);

        // Back to the Pimo model at another revision.
        setGlobalModel("RD5401P03", "RevA 01.02.61", true);
        QCOMPARE(currentGlobalModel, pimo);
        QCOMPARE(modelModified.count(), 3);
        QCOMPARE(pimoRevision.count(), 1);
        QCOMPARE(rev(pimo), QString("RevA 01.02.61"));
        QCOMPARE(pimo->modelInformation->model, QString("RD5401P03"));
        QCOMPARE(pimo->modelInformation->revision, QString("RevA 01.02.61"));
        QCOMPARE(pimo->romFileLayout->getDeviceModel(), QString("RD5401P03"));

        // A revision switch alone announces only the revision.
        updateRevision("RevA 01.02.66");
        QCOMPARE(modelModified.count(), 3);
        QCOMPARE(pimoRevision.count(), 2);
        QCOMPARE(rev(pimo), QString("RevA 01.02.66"));
        QCOMPARE(pimo->modelInformation->revision, QString("RevA 01.02.66"));
        QCOMPARE(pimo->romFileLayout->getMfrRevision(), QString("RevA 01.02.66"));
    }

    void updateModelRefreshesCurrentRecord()
    {
        SGlobalModel* pimo = getGlobalModel(5, false);
        QCOMPARE(currentGlobalModel, pimo);
        pimo->romFileLayout->init("RD5401P05", rev(pimo));
        pimo->modelInformation->update("RD5401P05", rev(pimo), false);
        QSignalSpy modelModified(&globalDeviceModel, &DMTValue::signalModified);

        updateModel("RD5401P03");
        QCOMPARE(modelModified.count(), 0);
        QCOMPARE(pimo->romFileLayout->getDeviceModel(), QString("RD5401P03"));
        QCOMPARE(pimo->modelInformation->model, QString("RD5401P03"));
        QCOMPARE(pimo->modelInformation->powerStagePicture, QString("powStg_RM67xx_3Phases.png"));
    }

    void recordRevisionSwitch()
    {
        SGlobalModel* belvanta = getGlobalModel(4, false);
        belvanta->setModel("RM6560");
        QCOMPARE(belvanta->modelInformation->model, QString("RM6560"));
        QCOMPARE(belvanta->romFileLayout->getDeviceModel(), QString("RM6560"));
        belvanta->setRevision("RevB 00.98.46");
        QCOMPARE(rev(belvanta), QString("RevB 00.98.46"));
        QCOMPARE(belvanta->modelInformation->model, QString("RM6560"));
        QCOMPARE(belvanta->modelInformation->revision, QString("RevB 00.98.46"));
        QCOMPARE(belvanta->romFileLayout->getMfrRevision(), QString("RevB 00.98.46"));
        // The record's own switch does not touch the current device model.
        QCOMPARE(globalDeviceModel.toString(), QString("RD5401P03"));
    }

    void release()
    {
        const QList<SGlobalModel*> records = getGlobalModels();
        SGlobalModel* pimo = getGlobalModel(5, false);
        releaseGlobalModels();
        QCOMPARE(getGlobalModels(), records);
        for (SGlobalModel* record : records) {
            QVERIFY(!record->projectGroups && !record->revision && !record->dataModel
                && !record->otpMap && !record->pmBusModel && !record->registerModel
                && !record->matlabCalculator);
        }
        QVERIFY(pimo->romFileLayout && pimo->modelInformation);
    }
};

VRC_TEST_MAIN(TestGlobalModelRecords)
#include "tst_globalmodelrecords.moc"
