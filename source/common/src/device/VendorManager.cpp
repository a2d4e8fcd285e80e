#include "VendorManager.h"

#include "Globals.h"
#include "ModelInformation.h"

#include <QDebug>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>

#include <atomic>

namespace {

// MFR_ID + MFR_MODEL + configuration id = prefix + model, device type, group,
// expert only, firmware only, part number, note, description
const char* const catalogueEntries[] = {
    "VXAL + 5102    + = VXAL + 5102,    4, -1, N, Y,           , Firmware only release, "
    "A configuration needs to be loaded onto this",
    "VXAL + 6330L01 + = RM   + 6330L01, 4,  3, N, N, RM6330L01 , , "
    "Single-Phase PWM Controller without PmBus",
    "VXAL + 6340N01 + = RM   + 6340N01, 4,  3, N, N, RM6340N01 , , "
    "Single-Phase PWM Controller without PmBus",
    "VXAL + 6420H01 + = RM   + 6420H01, 4,  3, N, N, RM6420H01 , , "
    "Single-Phase PWM Controller with Extended Feature Set",
    "VXAL + 6420L01 + = RM   + 6420L01, 4,  3, N, N, RM6420L01 , , "
    "Single-Phase PWM Controller with Extended Feature Set",
    "VXAL + 6421H01 + = RM   + 6421H01, 4,  3, Y, N, RM6421H01 , , "
    "Single-Phase PWM Controller with Extended Feature Set",
    "VXAL + 6421L01 + = RM   + 6421L01, 4,  3, Y, N, RM6421L01 , , "
    "Single-Phase PWM Controller with Extended Feature Set",
    "VXAL + 6430H01 + = RM   + 6430H01, 4,  3, N, N, RM6430H01 , , "
    "Single-Phase PWM Controller with Extended Feature Set",
    "VXAL + 6430L01 + = RM   + 6430L01, 4,  3, Y, N, RM6430L01 , Module (ocm push pull), "
    "Single-Phase PWM Controller with Extended Feature Set",
    "VXAL + 6430L02 + = RM   + 6430L02, 4,  3, N, N, RM6430L02 , , "
    "Single-Phase PWM Controller with Extended Feature Set",
    "VXAL + 6440P01 + = RM   + 6440P01, 4,  3, N, N, RM6440P01 , , "
    "Single-Phase PWM Controller with Extended Feature Set",
    "VXAL + 5201    + = VXAL + 5201,    4, -1, N, Y,           , Firmware only release, "
    "A configuration needs to be loaded onto this",
    "VXAL + 6560    + = RM   + 6560,    4,  3, N, N, RM6560N00 , , "
    "Dual-Phase PWM Controller with Extended Feature Set",
    "VXAL + 6580    + = RM   + 6580,    4,  3, N, N, RM6580N00 , , "
    "Dual-Phase PWM Controller with Extended Feature Set",
    "VXAL + 5401    + = VXAL + 5401,    5, -1, N, Y,           , Firmware only release, "
    "A configuration needs to be loaded onto this",
    "VXAL + 5401P01 + = RD   + 5401P01, 5,  2, N, N, RD5401P01 , 4-Phase 500kHz, "
    "Four-Phase PWM Controller with Extended Feature Set",
    "VXAL + 5401P02 + = RD   + 5401P02, 5,  2, N, N, RD5401P02 , 4-Phase 1MHz, "
    "Four-Phase PWM Controller with Extended Feature Set",
    "VXAL + 5401P03 + = RD   + 5401P03, 5,  2, N, N, RD5401P03 , 3-Phase 500kHz, "
    "Three-Phase PWM Controller with Extended Feature Set",
    "VXAL + 5401P04 + = RD   + 5401P04, 5,  2, N, N, RD5401P04 , 3-Phase 1MHz, "
    "Three-Phase PWM Controller with Extended Feature Set",
    "VXAL + 5401P05 + = RD   + 5401P05, 5,  2, N, N, RD5401P05 , 2-Phase 500kHz, "
    "Two-Phase PWM Controller with Extended Feature Set",
    "VXAL + 5401P06 + = RD   + 5401P06, 5,  2, N, N, RD5401P06 , 2-Phase 1MHz, "
    "Two-Phase PWM Controller with Extended Feature Set",
    "VXAL + 5401P07 + = RD   + 5401P07, 5,  1, N, N, RD5401P07 , 1-Phase 500kHz, "
    "Single-Phase PWM Controller with Extended Feature Set",
    "VXAL + 5402P01 + = RD   + 5402P01, 5,  2, N, N, RD5402P01 , 4-Phase 500kHz, "
    "Four-Phase PWM Controller with Extended Feature Set",
    "STM  + PM6774  + =      + PM6774,  6,  2, N, N,           , , Four-Phase PWM Controller",
    "STM  + PM6776  + =      + PM6776,  6,  2, N, N,           , , Six-Phase PWM Controller",
    "ST   + PM6779  + =      + PM6779,  6,  2, N, N,           , , Eight-Phase PWM Controller",
    "ST   + PM6780  + =      + PM6780,  6,  2, N, N,           , , Eight-Phase PWM Controller",
    "AOS  + AOZ96779+ =      + AOZ96779,6,  2, N, N,           , , Eight-Phase PWM Controller",
    "AOS  + AOZ96780+ =      + AOZ96780,6,  2, N, N,           , , Eight-Phase PWM Controller",
};

const char* const offeredModelText = "RM6420H01;RM6420L01;RM6421H01;RM6421L01;RM6430H01;"
                                     "RM6430L01;RM6430L02;RM6440P01;RM6560;RM6580;RD5401P01;"
                                     "RD5401P03;RD5401P05;";

const char* const groupText = "-1=Internal Devices; 0=Open Project; 1=Single Phase Devices;"
                              "2=Multi Phase Devices;3=Modules;4=Wizards;";

// No wizards in this configuration.
const char* const wizardText = "";
const char* const offeredWizardList = "";

} // namespace

QString VendorManager::catalogueText()
{
    QString text;
    for (const char* entry : catalogueEntries) {
        text += QLatin1String(entry) + QLatin1Char(';');
    }
    return text;
}

QString VendorManager::offeredModelList()
{
    return QLatin1String(offeredModelText);
}

namespace {

const QRegularExpression& fieldSeparator()
{
    static const QRegularExpression separator(QStringLiteral("[=,+]"));
    return separator;
}

QString projectsFolder()
{
    return applicationFolder() + QLatin1Char('/') + QStringLiteral("projects/");
}

QMutex mapMutex;
std::atomic<bool> modelMapsBuilt { false };
std::atomic<bool> groupMapsBuilt { false };
std::atomic<bool> wizardMapsBuilt { false };

QMap<QString, SVendorModel> modelMap;
QMap<QString, QString> fwModelMap;
QMap<QString, QString> mfrIdPrefixMap;
QMap<QString, int> fwDeviceTypeMap;
QMap<QString, int> offeredModelMap;
QList<QPair<QString, double>> deviceModelOptions;
QMap<int, SVendorGroup> groupMap;
QMap<QString, SVendorWizard> wizardMap;

} // namespace

QString SVendorModel::findProjectFile() const
{
    return findProjectFile(projectFolderFiles());
}

QString SVendorModel::findProjectFile(const QStringList& folderFiles) const
{
    // Without a part number the patterns ".*" and ".app" would make unrelated
    // files the default project.
    if (partNumber.isEmpty()) {
        return QString();
    }
    // The name patterns "<part number>.*" and "<part number>.app" match as
    // the folder's name filters do (wildcards, any case). A part number
    // without wildcard characters needs no regular expression.
    const QString stem = partNumber + QLatin1Char('.');
    const QString app = stem + QStringLiteral("app");
    const bool plain = !partNumber.contains(QLatin1Char('*'))
        && !partNumber.contains(QLatin1Char('?')) && !partNumber.contains(QLatin1Char('['));
    const auto matchesAny = [&](const QString& file) {
        return plain ? file.startsWith(stem, Qt::CaseInsensitive)
                     : QDir::match(QStringList { stem + QLatin1Char('*') }, file);
    };
    const auto matchesApp = [&](const QString& file) {
        return plain ? file.compare(app, Qt::CaseInsensitive) == 0
                     : QDir::match(QStringList { app }, file);
    };
    // The first file of the folder's order wins, an encoded one before others.
    QString first;
    for (const QString& file : folderFiles) {
        if (matchesApp(file)) {
            return file;
        }
        if (first.isEmpty() && matchesAny(file)) {
            first = file;
        }
    }
    return first;
}

QStringList SVendorModel::projectFolderFiles()
{
    // Names starting with a dot are ordinary files here, as on Windows.
    return QDir(projectsFolder()).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
}

QString SVendorModel::getProjectPath() const
{
    const QString file = findProjectFile();
    return file.isEmpty() ? QString() : projectsFolder() + file;
}

VendorManager* VendorManager::instance()
{
    static VendorManager* manager = new VendorManager();
    return manager;
}

void VendorManager::initModelMaps()
{
    if (modelMapsBuilt) {
        return;
    }
    QMutexLocker lock(&mapMutex);
    if (!modelMapsBuilt) {
        buildModelMaps(catalogueText(), offeredModelList());
    }
}

void VendorManager::initGroupMaps()
{
    if (groupMapsBuilt) {
        return;
    }
    QMutexLocker lock(&mapMutex);
    if (!groupMapsBuilt) {
        buildGroupMaps(QLatin1String(groupText));
    }
}

void VendorManager::initWizardMaps()
{
    if (wizardMapsBuilt) {
        return;
    }
    QMutexLocker lock(&mapMutex);
    if (!wizardMapsBuilt) {
        buildWizardMaps(QLatin1String(wizardText), QLatin1String(offeredWizardList));
    }
}

void VendorManager::buildModelMaps(const QString& catalogue, const QString& offeredModels)
{
    const QStringList offered = offeredModels.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList entries = catalogue.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const int familyFilter = startupValues().familyId;

    modelMap.clear();
    fwModelMap.clear();
    mfrIdPrefixMap.clear();
    offeredModelMap.clear();
    fwDeviceTypeMap.clear();
    deviceModelOptions.clear();

    for (const QString& entry : entries) {
        QStringList fields = entry.split(fieldSeparator());
        if (fields.size() != 12) {
            qWarning().noquote()
                << QStringLiteral("MAP_FW_MFRMODEL incorrectly parsed, entry %1").arg(entry);
            continue;
        }
        for (QString& field : fields) {
            field = field.trimmed();
        }
        const QString& mfrId = fields.at(0);
        const QString& mfrModel = fields.at(1);
        const QString& configId = fields.at(2);
        const QString& prefix = fields.at(3);
        const QString& model = fields.at(4);

        SVendorModel record;
        record.mfrId = mfrId;
        record.mfrModel = mfrModel;
        record.mfrConfigId = configId;
        record.firmwareKey = mfrId + mfrModel + configId;
        record.name = prefix + model;
        record.deviceType = fields.at(5).toInt();
        record.group = fields.at(6).toInt();
        record.expertOnly = fields.at(7).compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
        record.firmwareOnly = fields.at(8).compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
        record.partNumber = fields.at(9);
        record.note = fields.at(10);
        record.description = fields.at(11);

        fwModelMap.insert(record.firmwareKey, record.name);
        mfrIdPrefixMap.insert(mfrId, prefix);
        modelMap.insert(record.name, record);
        if (offered.contains(record.name)
            && (familyFilter == 1 || familyFilter == record.deviceType)) {
            offeredModelMap.insert(record.name, record.deviceType);
        }
        const QString plainKey = mfrId + mfrModel;
        if (plainKey.compare(record.firmwareKey, Qt::CaseInsensitive) != 0) {
            fwDeviceTypeMap.insert(plainKey, record.deviceType);
        }
    }

    if (!offeredModelMap.isEmpty()) {
        QStringList names = offeredModelMap.keys();
        std::sort(names.begin(), names.end());
        for (const QString& name : qAsConst(names)) {
            deviceModelOptions.append({ name, double(offeredModelMap.value(name)) });
        }
    }
    modelMapsBuilt = true;
}

void VendorManager::buildGroupMaps(const QString& groups)
{
    const QStringList entries = groups.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    groupMap.clear();
    for (const QString& entry : entries) {
        const QStringList fields = entry.split(fieldSeparator());
        if (fields.size() != 2) {
            qWarning().noquote()
                << QStringLiteral("MAP_GROUP incorrectly parsed, entry %1").arg(entry);
            continue;
        }
        SVendorGroup group;
        group.group = fields.at(0).trimmed().toInt();
        group.title = fields.at(1).trimmed();
        groupMap.insert(group.group, group);
    }
    groupMapsBuilt = true;
}

void VendorManager::buildWizardMaps(const QString& wizards, const QString& offeredWizards)
{
    const QStringList offered = offeredWizards.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList entries = wizards.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const bool showAll = ModeFlags::expert || ModeFlags::developer;
    wizardMap.clear();
    for (const QString& entry : entries) {
        QStringList fields = entry.split(fieldSeparator());
        if (fields.size() != 5) {
            qWarning().noquote()
                << QStringLiteral("MAP_WIZARD incorrectly parsed, entry %1").arg(entry);
            continue;
        }
        for (QString& field : fields) {
            field = field.trimmed();
        }
        if (showAll || offered.contains(fields.at(0))) {
            SVendorWizard wizard;
            wizard.name = fields.at(0);
            wizard.deviceType = fields.at(1).toInt();
            wizard.group = fields.at(2).toInt();
            wizard.description = fields.at(4);
            wizard.note = fields.at(3);
            wizardMap.insert(wizard.name, wizard);
        }
    }
    for (const QString& name : offered) {
        if (!wizardMap.contains(name)) {
            qWarning().noquote()
                << QStringLiteral("MAP_WIZARD did not contain an entry for %1").arg(name);
        }
    }
    wizardMapsBuilt = true;
}

QMap<QString, SVendorModel> VendorManager::getModelMap()
{
    initModelMaps();
    return modelMap;
}

QMap<QString, QString> VendorManager::getFwModelMap()
{
    initModelMaps();
    return fwModelMap;
}

QMap<QString, QString> VendorManager::getMfrIdPrefixMap()
{
    initModelMaps();
    return mfrIdPrefixMap;
}

QMap<QString, int> VendorManager::getFwDeviceTypeMap()
{
    initModelMaps();
    return fwDeviceTypeMap;
}

QMap<QString, int> VendorManager::getOfferedModelMap()
{
    initModelMaps();
    return offeredModelMap;
}

QList<QPair<QString, double>> VendorManager::getDeviceModelOptions()
{
    initModelMaps();
    return deviceModelOptions;
}

QMap<int, SVendorGroup> VendorManager::getGroupMap()
{
    initGroupMaps();
    return groupMap;
}

QMap<QString, SVendorWizard> VendorManager::getWizardMap()
{
    initWizardMaps();
    return wizardMap;
}

void VendorManager::getMfrIds(
    const QString& model, QString& mfrId, QString& mfrModel, QString& mfrConfigId)
{
    mfrId.clear();
    mfrModel.clear();
    mfrConfigId.clear();
    initModelMaps();
    const auto it = modelMap.constFind(model);
    if (it != modelMap.constEnd()) {
        mfrId = it->mfrId;
        mfrModel = it->mfrModel;
        mfrConfigId = it->mfrConfigId;
    }
}

QString VendorManager::getDefaultProjectPath(const QString& model)
{
    initModelMaps();
    const SVendorModel record = modelMap.value(model);
    const QString file = record.findProjectFile();
    return file.isEmpty() ? QString() : projectsFolder() + file;
}

bool VendorManager::isModelMatch(const QString& a, const QString& b, bool fuzzy)
{
    if (a.compare(b, Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (!fuzzy) {
        return false;
    }
    const ModelInformation infoA(a, false);
    const ModelInformation infoB(b, false);
    return (infoA.firmwareOnly || infoB.firmwareOnly) && infoA.deviceType == infoB.deviceType
        && infoA.phaseCount == infoB.phaseCount;
}
