#include "ModelInformation.h"

#include "DeviceManager.h"
#include "Globals.h"
#include "Helpers.h"
#include "Settings.h"
#include "VendorManager.h"

#include <QFile>

// The pictures live in this library; register them before the first lookup.
static void initDevicePictures()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(devicepictures);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

struct SFeatureMasks {
    int general;
    int mainWindow;
    int page;
    int extra;
    int pinPage;
    int protectionPage;
    int compensator;
    int configurationPage;
    int program;
    int monitorPage;
};

// Rows: four-phase Pimo, single-phase Belvanta, dual-phase Belvanta.
const SFeatureMasks standardMasks[] = {
    { 0xE197, 0x1, 0x7162, 0x208DC, 0x1C100, 0x1FF, 0x7, 0x3, 0x182A, 0xFFF7 },
    { 0x1D197, 0x1, 0x13162, 0x208CC, 0x1C100, 0x1FF, 0x7, 0x3, 0x182A, 0xFFF6 },
    { 0x1C197, 0x1, 0x23162, 0x208DC, 0x1C100, 0x1FF, 0x7, 0x3, 0x182A, 0xFFF6 },
};

const SFeatureMasks advancedMasks[] = {
    { 0xE197, 0xF, 0x4416F, 0x180C6F, 0xC100, 0x1FF, 0x10023, 0x83, 0x182A, 0xFFFF },
    { 0x1F197, 0xF, 0x1016F, 0x14084F, 0xC100, 0x9FF, 0x10037, 0x3, 0x182A, 0xFFFF },
    { 0x1E197, 0xF, 0x2016F, 0x14085F, 0xC100, 0x9FF, 0x10037, 0x23, 0x182A, 0xFFFF },
};

bool equalsAny(const QString& text, std::initializer_list<const char*> candidates)
{
    for (const char* candidate : candidates) {
        if (text.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

bool startsWithAny(const QString& text, std::initializer_list<const char*> prefixes)
{
    for (const char* prefix : prefixes) {
        if (text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

} // namespace

ModelInformation::ModelInformation()
{
    update(QString(), QString(), false);
}

ModelInformation::ModelInformation(const QString& model, bool keepEmptyRevision)
{
    update(model, QString(), keepEmptyRevision);
}

void ModelInformation::update(const QString& model, const QString& revision, bool keepEmptyRevision)
{
    deviceType = int(globalDeviceModel.optionValue(model));
    this->model = model;

    if (revision.size() > 4) {
        this->revision = revision;
    } else if (!keepEmptyRevision) {
        this->revision = DeviceManager::getLatestFirmware(deviceType, nullptr, &model);
    }

    const QMap<QString, SVendorModel> models = VendorManager::getModelMap();
    const auto record = models.constFind(model);
    firmwareOnly = record != models.constEnd() && record->firmwareOnly;

    isRD54xx = equalsAny(model, { "VXAL5401" }) || startsWithAny(model, { "RD5401", "RD5402" });
    isRD51xx
        = equalsAny(model, { "VXAL5102", "RD5102" }) || startsWithAny(model, { "RM63", "RM64" });
    isRD52xx = equalsAny(model, { "VXAL5201", "RD5201" }) || startsWithAny(model, { "RM65" });

    powerOkOpenDrain = !equalsAny(model, { "RM6430L01", "RM6430H01" });

    if (isRD54xx) {
        controllerDigits = QStringLiteral("5401");
    } else if (isRD52xx) {
        controllerDigits = QStringLiteral("5201");
    } else if (isRD51xx) {
        controllerDigits = QStringLiteral("5102");
    }

    familyIndex = deviceType == 4 ? 2 : deviceType == 5 ? 4 : 1;
    phaseCount = isRD54xx ? 4 : isRD52xx ? 2 : 1;
    variant = ModeFlags::advanced ? 0 : 1;

    const SFeatureMasks* table = ModeFlags::advanced ? advancedMasks : standardMasks;
    const SFeatureMasks* masks = nullptr;
    if (deviceType == 5 && isRD54xx) {
        masks = &table[0];
    } else if (deviceType == 4 && isRD51xx) {
        masks = &table[1];
    } else if (deviceType == 4 && isRD52xx) {
        masks = &table[2];
    }
    const SFeatureMasks none = {};
    if (!masks) {
        masks = &none;
    }
    generalFeatures = masks->general | 0x400;
    mainWindowFeatures = masks->mainWindow;
    pageFeatures = masks->page;
    extraFeatures = masks->extra;
    pinPageFeatures = masks->pinPage;
    protectionPageFeatures = masks->protectionPage;
    compensatorFeatures = masks->compensator;
    configurationPageFeatures = masks->configurationPage;
    programFeatures = masks->program;
    monitorPageFeatures = masks->monitorPage;

    powerStageText.clear();
    powerStageModel.clear();
    initDevicePictures();
    const QString ownPicture = getImagePath(QStringLiteral("powStg_%1.png").arg(model));
    if (QFile::exists(ownPicture)) {
        powerStagePicture = ownPicture;
        powerStageModel = model;
    } else if (isRD51xx) {
        powerStagePicture = powerOkOpenDrain ? QStringLiteral("powStg_RM64xx_POkOpenDrain.png")
                                             : QStringLiteral("powStg_RM64xx_POkPushPull.png");
        powerStageModel = model;
    } else if (isRD52xx) {
        powerStagePicture = QStringLiteral("powStg_RM65xx.png");
        powerStageModel = model;
    } else if (isRD54xx) {
        if (model == QLatin1String("RD5401P01") || model == QLatin1String("RD5401P02")) {
            powerStagePicture = QStringLiteral("powStg_RM67xx_4Phases.png");
        } else if (model == QLatin1String("RD5401P03") || model == QLatin1String("RD5401P04")) {
            powerStagePicture = QStringLiteral("powStg_RM67xx_3Phases.png");
        } else if (model == QLatin1String("RD5401P05") || model == QLatin1String("RD5401P06")) {
            powerStagePicture = QStringLiteral("powStg_RM67xx_2Phases.png");
        } else {
            powerStagePicture = QStringLiteral("powStg_RM67xx.png");
        }
        powerStageModel = model;
    } else {
        powerStagePicture = QStringLiteral("powStgSingle.png");
    }

    padPicture = QStringLiteral("pad_%1.png").arg(controllerDigits);
}
