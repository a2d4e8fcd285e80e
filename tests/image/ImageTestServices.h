#pragma once

#include "ImageServices.h"
#include "OtpMap.h"

#include <QMap>
#include <QString>

#include <functional>

// A small catalogue for the image tests, installed for the life of the object.
//   RD5401P01  Pimo (5), newest RevA 01.05.05, maker VXAL / 5401P01 / 0x0001
//   RD5102     Belvanta (4), RD51xx, newest RevB 00.98.48, maker VXAL / 5102
//   RD5102P01  Belvanta (4), RD51xx, maker VXAL / 5102P01
//   RD5201     Belvanta (4), RD52xx, newest RevB 00.98.48
//   RM6430L02  Belvanta (4), newest RevB 00.98.48, maker VXAL / 6430L02
//   anything else is unknown (type 0).
class ImageTestServices : public ImageServices {
public:
    ImageTestServices() { ImageServices::install(this); }
    ~ImageTestServices() override { ImageServices::install(nullptr); }

    SImageModelFacts modelFacts(const QString& model) const override
    {
        SImageModelFacts facts;
        facts.model = model;
        if (model == QLatin1String("RD5401P01")) {
            facts.deviceType = 5;
            facts.revision = QStringLiteral("RevA 01.05.05");
        } else if (model == QLatin1String("RD5102")) {
            facts.deviceType = 4;
            facts.revision = QStringLiteral("RevB 00.98.48");
            facts.isRD51xx = true;
        } else if (model == QLatin1String("RD5102P01")) {
            facts.deviceType = 4;
            facts.revision = QStringLiteral("RevB 00.98.48");
            facts.isRD51xx = true;
        } else if (model == QLatin1String("RD5201")) {
            facts.deviceType = 4;
            facts.revision = QStringLiteral("RevB 00.98.48");
            facts.isRD52xx = true;
        } else if (model == QLatin1String("RM6430L02")) {
            facts.deviceType = 4;
            facts.revision = QStringLiteral("RevB 00.98.48");
        }
        return facts;
    }
    QString currentDeviceModel() const override { return currentModel; }
    int deviceTypeOfModel(const QString& model) const override
    {
        return modelFacts(model).deviceType;
    }
    void getMfrIds(const QString& model, QString& mfrId, QString& mfrModel,
        QString& mfrConfigId) const override
    {
        mfrId.clear();
        mfrModel.clear();
        mfrConfigId.clear();
        if (model == QLatin1String("RD5401P01")) {
            mfrId = QStringLiteral("VXAL");
            mfrModel = QStringLiteral("5401P01");
            mfrConfigId = QStringLiteral("0x0001");
        } else if (model == QLatin1String("RD5102")) {
            mfrId = QStringLiteral("VXAL");
            mfrModel = QStringLiteral("5102");
        } else if (model == QLatin1String("RD5102P01")) {
            mfrId = QStringLiteral("VXAL");
            mfrModel = QStringLiteral("5102P01");
        } else if (model == QLatin1String("RM6430L02")) {
            mfrId = QStringLiteral("VXAL");
            mfrModel = QStringLiteral("6430L02");
        }
    }
    QMap<QString, int> fwDeviceTypeMap() const override
    {
        return { { QStringLiteral("VXAL5401P01"), 5 } };
    }
    QMap<QString, QString> fwModelMap() const override
    {
        return { { QStringLiteral("VXAL5401P010x0001"), QStringLiteral("RD5401P01") },
            { QStringLiteral("VXAL5102"), QStringLiteral("RD5102") },
            { QStringLiteral("VXAL5102P01"), QStringLiteral("RD5102P01") },
            { QStringLiteral("VXAL6430L02"), QStringLiteral("RM6430L02") } };
    }
    const OtpMapBase* currentOtpMap() const override { return currentMap; }
    OtpMapBase* createOtpMap(int deviceType) const override
    {
        return mapFactory ? mapFactory(deviceType) : nullptr;
    }

    QString currentModel;
    const OtpMapBase* currentMap = nullptr;
    std::function<OtpMapBase*(int)> mapFactory;
};
