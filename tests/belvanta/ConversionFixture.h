#pragma once

#include "BelvantaDataModel.h"
#include "BelvantaOtpMap.h"
#include "DeviceCatalogue.h"
#include "Settings.h"

#include <QString>

#include <memory>

namespace vrctest {

// The catalogue's two kinds of Belvanta controller and the address plans
// of the OTP layout (one revision each).
const QString singlePhaseModel = QStringLiteral("RM6430L01");
const QString dualPhaseModel = QStringLiteral("RM6560");

inline QStringList addressPlanRevisions()
{
    return { QStringLiteral("RevB 00.92.10"), QStringLiteral("RevB 00.94.42"),
        QStringLiteral("RevB 0.9.6.0"), QStringLiteral("RevB 00.98.38"),
        QStringLiteral("RevB 00.98.52"), QStringLiteral("RevB 00.99.00") };
}

// The newest revision whose protection events the OTP layout holds.
const QString newestRevision = QStringLiteral("RevB 00.98.52");

inline ProtectionEvent& eventOf(BelvantaDataModel& m, CommonDataModel::ProtectionEventIndex index)
{
    return m.protectionEvents[index];
}

// A working Belvanta model and an OTP map laid out for a revision, with the
// global device model set to the same catalogue model.
struct ConversionFixture {
    ConversionFixture(const QString& deviceModel, const QString& revision)
        : model(std::make_unique<BelvantaDataModel>(0))
    {
        globalDeviceModel.setValue(deviceModel);
        model->setup(deviceModel);
        map.setRevisionAndModel(revision, deviceModel);
    }

    // A second model of the same catalogue model, in its default state.
    std::unique_ptr<BelvantaDataModel> freshModel() const
    {
        auto other = std::make_unique<BelvantaDataModel>(0);
        other->setup(globalDeviceModel.toString());
        return other;
    }

    OtpValue& value(const QString& name) const
    {
        OtpValue* found = map.findValue(name);
        Q_ASSERT_X(found, "ConversionFixture::value", qPrintable(name));
        return *found;
    }

    int word(const QString& name) const { return value(name).value(); }

    std::unique_ptr<BelvantaDataModel> model;
    BelvantaOtpMap map;
};

} // namespace vrctest
