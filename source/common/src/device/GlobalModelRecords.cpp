#include "GlobalModelRecords.h"

#include "BelvantaDataModel.h"
#include "BelvantaOtpMap.h"
#include "BelvantaPmBusModel.h"
#include "BelvantaRegisterModel.h"
#include "DMTHexCode.h"
#include "DMTString.h"
#include "DeviceImageServices.h"
#include "DeviceModelHooks.h"
#include "DeviceManager.h"
#include "MatlabCalculator.h"
#include "ModelInformation.h"
#include "PimoDataModel.h"
#include "PimoOtpMap.h"
#include "PimoPmBusModel.h"
#include "PimoRegisterModel.h"
#include "RomFileLayout.h"
#include "Settings.h"
#include "ThreadManager.h"
#include "VendorManager.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QRecursiveMutex>

SGlobalModel* currentGlobalModel = nullptr;

namespace {

SGlobalModel pimoRecord;
SGlobalModel otherMakersRecord;
SGlobalModel defaultRecord;
QList<SGlobalModel*> createdRecords;

GlobalModelProjectLoader projectLoader;

// Model switches run on the GUI thread and during device identification on
// the PMBus thread, lookups on both: one lock keeps them from overlapping.
QRecursiveMutex& recordsMutex()
{
    static QRecursiveMutex mutex;
    return mutex;
}

SGlobalModel& recordOf(int deviceType)
{
    switch (deviceType) {
    case 5:
        return pimoRecord;
    case 6:
        return otherMakersRecord;
    default:
        return defaultRecord;
    }
}

// Records with a working model serve types 4 and 5; everything else the default.
int workingModelType(int deviceType)
{
    return deviceType == 4 || deviceType == 5 ? deviceType : 4;
}

int deviceTypeOf(const QString& model)
{
    return int(globalDeviceModel.optionValue(model));
}

QString revisionText(const SGlobalModel& record)
{
    return record.revision ? record.revision->toString() : QString();
}

void initRevisionValue(DMTString& revision)
{
    revision.init(nullptr, QStringLiteral("mfrRevision"), QStringLiteral("mfrRevision"), QString(),
        QString(), false, QString());
}

} // namespace

void SGlobalModel::setModel(const QString& model)
{
    QMutexLocker lock(&recordsMutex());
    const QString r = revisionText(*this);
    if (otpMap) {
        otpMap->setRevisionAndModel(r, model);
    }
    if (pmBusModel) {
        pmBusModel->setRevisionAndModel(r, model);
    }
    if (registerModel) {
        registerModel->setRevisionAndModel(r, model);
    }
    if (romFileLayout) {
        romFileLayout->init(model, r);
    }
    if (modelInformation) {
        modelInformation->update(model, r, false);
    }
}

void SGlobalModel::setRevision(const QString& newRevision)
{
    QMutexLocker lock(&recordsMutex());
    if (revision) {
        revision->setValue(newRevision);
    }
    // Copies: init() and update() start by clearing what the references point to.
    if (romFileLayout) {
        const QString layoutModel = romFileLayout->getDeviceModel();
        romFileLayout->init(layoutModel, newRevision);
    }
    if (modelInformation) {
        const QString infoModel = modelInformation->model;
        modelInformation->update(infoModel, newRevision, false);
    }
    if (otpMap) {
        otpMap->setRevisionAndModel(newRevision, QString());
    }
    if (pmBusModel) {
        pmBusModel->setRevisionAndModel(newRevision, QString());
    }
    if (registerModel) {
        registerModel->setRevisionAndModel(newRevision, QString());
    }
}

void SGlobalModel::setLayoutAndFacts(const QString& model, const QString& revision)
{
    QMutexLocker lock(&recordsMutex());
    if (romFileLayout) {
        romFileLayout->init(model, revision);
    }
    if (modelInformation) {
        modelInformation->update(model, revision, false);
    }
}

void SGlobalModel::release()
{
    QMutexLocker lock(&recordsMutex());
    delete projectGroups;
    projectGroups = nullptr;
    delete revision;
    revision = nullptr;
    delete matlabCalculator;
    matlabCalculator = nullptr;
    delete registerModel;
    registerModel = nullptr;
    delete pmBusModel;
    pmBusModel = nullptr;
    delete otpMap;
    otpMap = nullptr;
    delete dataModel;
    dataModel = nullptr;
}

SGlobalModel* getGlobalModel(int deviceType, bool create)
{
    SGlobalModel* record = &recordOf(deviceType);
    if (create) {
        QMutexLocker lock(&recordsMutex());
        if (!createdRecords.contains(record)) {
            createGlobalModel(deviceType);
        }
    }
    return record;
}

RomFileLayout currentRomFileLayout()
{
    QMutexLocker lock(&recordsMutex());
    if (currentGlobalModel && currentGlobalModel->romFileLayout) {
        return *currentGlobalModel->romFileLayout;
    }
    return RomFileLayout();
}

QList<SGlobalModel*> getGlobalModels()
{
    QMutexLocker lock(&recordsMutex());
    return createdRecords;
}

void createGlobalModel(int deviceType)
{
    QMutexLocker lock(&recordsMutex());
    SGlobalModel& record = recordOf(deviceType);
    if (deviceType == 4 || deviceType == 5) {
        const bool pimo = deviceType == 5;
        auto* projectGroups = new QStringList();
        auto* revision = new DMTString();
        CommonDataModel* dataModel
            = pimo ? static_cast<CommonDataModel*>(new PimoDataModel(0)) : new BelvantaDataModel(0);
        OtpMapBase* otpMap
            = pimo ? static_cast<OtpMapBase*>(new PimoOtpMap()) : new BelvantaOtpMap();
        PmBusModelBase* pmBusModel
            = pimo ? static_cast<PmBusModelBase*>(new PimoPmBusModel()) : new BelvantaPmBusModel();
        RegisterModelBase* registerModel = pimo
            ? static_cast<RegisterModelBase*>(new PimoRegisterModel())
            : new BelvantaRegisterModel();
        auto* matlabCalculator = new MatlabCalculator();
        auto* romFileLayout = new RomFileLayout(QStringLiteral("RM6430L02"), QString());
        auto* modelInformation = new ModelInformation();

        record.projectGroups = projectGroups;
        record.revision = revision;
        record.dataModel = dataModel;
        record.otpMap = otpMap;
        record.pmBusModel = pmBusModel;
        record.registerModel = registerModel;
        record.matlabCalculator = matlabCalculator;
        record.romFileLayout = romFileLayout;
        record.modelInformation = modelInformation;

        initRevisionValue(*revision);
        dataModel->setup(QString());
        otpMap->setRevisionAndModel(QString(), QString());
        pmBusModel->setRevisionAndModel(QString(), QString());
        registerModel->setRevisionAndModel(QString(), QString());
        matlabCalculator->initialize(dataModel);
        createdRecords.append(&record);
    } else if (deviceType == 6) {
        record.projectGroups = new QStringList();
        record.revision = new DMTString();
        record.pmBusModel = new PmBusModelBase();
        initRevisionValue(*record.revision);
        record.pmBusModel->setRevisionAndModel(QString(), QString());
        createdRecords.append(&record);
    }
}

void releaseGlobalModels()
{
    QMutexLocker lock(&recordsMutex());
    for (SGlobalModel* record : qAsConst(createdRecords)) {
        record->release();
    }
}

void updateModel(QString model)
{
    QMutexLocker lock(&recordsMutex());
    currentGlobalModel = getGlobalModel(workingModelType(deviceTypeOf(model)), true);

    if (!createdRecords.contains(currentGlobalModel)) {
        qWarning().noquote() << QStringLiteral(
            "GlobalModels: Model %1 missing. Resetting to default model.")
                                    .arg(model);
        currentGlobalModel = getGlobalModel(4, true);
        if (currentGlobalModel->dataModel) {
            const double type = currentGlobalModel->dataModel->deviceType();
            for (const DMTOption& option : globalDeviceModel.options()) {
                if (option.second == type) {
                    model = option.first;
                    break;
                }
            }
        }
    }

    SGlobalModel& record = *currentGlobalModel;
    if (record.romFileLayout && record.modelInformation) {
        if (record.romFileLayout->getDeviceModel().compare(model, Qt::CaseInsensitive) != 0) {
            record.romFileLayout->init(model, revisionText(record));
        }
        if (record.modelInformation->model.compare(model, Qt::CaseInsensitive) != 0) {
            record.modelInformation->update(model, revisionText(record), false);
        }
    }

    if (model.compare(globalDeviceModel.toString(), Qt::CaseInsensitive) == 0) {
        return;
    }
    qDebug().noquote() << QStringLiteral("Updating global model from %1 to %2")
                              .arg(globalDeviceModel.toString(), model);

    globalDeviceModel.setValue(model);
    QElapsedTimer elapsed;
    elapsed.start();
    qDebug().noquote() << QStringLiteral("SEND_MODIFIED start, newDeviceModel %1").arg(model);
    record.setModel(model);
    globalDeviceModel.emitSignalModified(true);
    qDebug().noquote() << QStringLiteral("SEND_MODIFIED end, newDeviceModel %1, elapsed seconds %2")
                              .arg(model)
                              .arg(elapsed.elapsed() / 1000);
}

void updateRevision(QString revision)
{
    QMutexLocker lock(&recordsMutex());
    if (!currentGlobalModel) {
        return;
    }
    SGlobalModel& record = *currentGlobalModel;
    qDebug().noquote() << QStringLiteral("Updating revision from %1 to %2, global model is %3")
                              .arg(revisionText(record), revision, globalDeviceModel.toString());

    if (record.romFileLayout
        && record.romFileLayout->getMfrRevision().compare(revision, Qt::CaseInsensitive) != 0) {
        record.romFileLayout->init(globalDeviceModel.toString(), revision);
    }
    if (record.modelInformation
        && record.modelInformation->revision.compare(revision, Qt::CaseInsensitive) != 0) {
        record.modelInformation->update(globalDeviceModel.toString(), revision, false);
    }
    if (revisionText(record).compare(revision, Qt::CaseInsensitive) != 0) {
        record.setRevision(revision);
        if (record.revision) {
            record.revision->emitSignalModified(true);
        }
    }
}

void setGlobalModel(const QString& model, const QString& revision, bool onlyIfChanged)
{
    QMutexLocker lock(&recordsMutex());
    currentGlobalModel = getGlobalModel(workingModelType(deviceTypeOf(model)), true);
    if (!onlyIfChanged) {
        updateModel(model);
        updateRevision(revision);
        return;
    }
    if (model.compare(globalDeviceModel.toString(), Qt::CaseInsensitive) != 0) {
        updateModel(model);
    }
    if (revision.compare(revisionText(*currentGlobalModel), Qt::CaseInsensitive) == 0) {
        return;
    }
    updateRevision(revision);
}

namespace {

// Builds the current model's record before the first window. The main window
// builds the others once its first window has been drawn; anything on the GUI
// thread that needs one earlier builds it on demand (getGlobalModel with
// create: the device list does so for an identified device's type). The
// workers on the PMBus thread never build one: they read the thread-side
// tables, or a record only when it exists.
void fillGlobalModels()
{
    QMutexLocker lock(&recordsMutex());
    DeviceImageServices::install();
    installDeviceModelHooks();
    releaseGlobalModels();

    const DMTOptionList options = VendorManager::getDeviceModelOptions();
    globalDeviceModel.setOptions(options);
    if (int(globalDeviceModel.optionValue(globalDeviceModel.toString())) == 0
        && !options.isEmpty()) {
        globalDeviceModel.setValue(options.first().first);
    }

    const QString model = globalDeviceModel.toString();
    const int deviceType = deviceTypeOf(model);
    const QString newest = DeviceManager::getLatestFirmware(deviceType, nullptr, &model);

    updateModel(model);
    updateRevision(newest);

    if (!currentGlobalModel) {
        return;
    }
    SGlobalModel& record = *currentGlobalModel;
    const QString path = VendorManager::getDefaultProjectPath(globalDeviceModel.toString());
    if (path.isEmpty() || !projectLoader || !record.dataModel || !record.otpMap
        || !record.projectGroups) {
        return;
    }
    if (projectLoader(path, *record.dataModel, *record.otpMap, *record.projectGroups,
            globalDeviceModel.toString())) {
        record.dataModel->setConfigFilePath(path);
    }
}

} // namespace

void initializeGlobalModels()
{
    fillGlobalModels();
    DeviceManager::instance();
    // Once the worker threads run, the device list listens to them.
    ThreadManager::setStartupHook([] { DeviceManager::instance()->initialize(); });
}

int deviceRegAddress(int deviceType, QString registerName, bool warn, const QString& revision)
{
    QMutexLocker lock(&recordsMutex());
    const SGlobalModel* record = getGlobalModel(workingModelType(deviceType), true);
    const int address = record->registerModel
        ? record->registerModel->registerAddressAt(registerName, revision)
        : -1;
    if (address == -1 && warn) {
        qWarning().noquote() << QStringLiteral(
            "deviceRegAddress: Device type %1, address for register %2 unknown")
                                    .arg(deviceType)
                                    .arg(registerName);
    }
    return address;
}

uchar devicePmBusCode(int deviceType, QString commandName, bool warn)
{
    QMutexLocker lock(&recordsMutex());
    const SGlobalModel* record = getGlobalModel(workingModelType(deviceType), true);
    const DMTValue* command
        = record->pmBusModel ? record->pmBusModel->findCommand(commandName) : nullptr;
    if (const auto* code = qobject_cast<const DMTHexCode*>(command)) {
        return uchar(code->address() & 0xFF);
    }
    if (warn) {
        qWarning().noquote() << QStringLiteral(
            "devicePmbCode: Device type %1, code for PmBus command %2 unknown")
                                    .arg(deviceType)
                                    .arg(commandName);
    }
    return 255;
}

QHash<int, SPmBusCommandLabel> currentPmBusCommandLabels(const QList<int>& codes)
{
    QMutexLocker lock(&recordsMutex());
    QHash<int, SPmBusCommandLabel> labels;
    const PmBusModelBase* model = currentGlobalModel ? currentGlobalModel->pmBusModel : nullptr;
    if (!model) {
        return labels;
    }
    for (int code : codes) {
        if (const DMTHexCode* command = model->findCommand(code)) {
            labels.insert(code, { command->name(), command->isSupported() });
        }
    }
    return labels;
}

void setGlobalModelProjectLoader(GlobalModelProjectLoader loader)
{
    QMutexLocker lock(&recordsMutex());
    projectLoader = std::move(loader);
}

bool votpInRawFormat(int deviceType)
{
    QMutexLocker lock(&recordsMutex());
    const SGlobalModel* record = getGlobalModel(workingModelType(deviceType), false);
    return record->dataModel && record->dataModel->VotpInRawFormat.value();
}

QHash<int, SPmBusCommandRecord> pmBusCommandRecords(int deviceType, const QList<int>& codes)
{
    // Flag of a block command.
    const uint blockFlag = 0x08;
    QMutexLocker lock(&recordsMutex());
    QHash<int, SPmBusCommandRecord> records;
    const SGlobalModel* record = getGlobalModel(workingModelType(deviceType), false);
    if (!record->pmBusModel) {
        return records;
    }
    for (int code : codes) {
        if (const DMTHexCode* command = record->pmBusModel->findCommand(code)) {
            SPmBusCommandRecord found;
            found.supported = command->isSupported();
            found.size = command->size();
            found.block = command->flags() & blockFlag;
            records.insert(code, found);
        }
    }
    return records;
}
