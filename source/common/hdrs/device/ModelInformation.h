#pragma once

#include <QString>

// Facts derived from a device model name and a firmware revision: device
// type, controller family, phase count, pictures and the pages' feature masks.
class ModelInformation {
public:
    ModelInformation();
    explicit ModelInformation(const QString& model, bool keepEmptyRevision = false);

    // Recomputes every field. A revision of four characters or fewer counts as
    // missing: the newest supported one is taken unless keepEmptyRevision is
    // set, which keeps the previous revision instead.
    void update(const QString& model, const QString& revision, bool keepEmptyRevision);

    int deviceType = 0;
    int variant = 1;
    QString model;
    QString revision;
    QString powerStageModel;
    QString powerStageText;
    QString powerStagePicture;
    QString padPicture;
    QString controllerDigits;
    bool firmwareOnly = false;
    bool powerOkOpenDrain = true;
    bool isRD54xx = false;
    bool isRD51xx = false;
    bool isRD52xx = false;
    int familyIndex = 1;
    int phaseCount = 1;
    int generalFeatures = 0;
    int mainWindowFeatures = 0;
    int pageFeatures = 0;
    int extraFeatures = 0;
    int pinPageFeatures = 0;
    int protectionPageFeatures = 0;
    int compensatorFeatures = 0;
    int configurationPageFeatures = 0;
    int programFeatures = 0;
    int monitorPageFeatures = 0;
};
