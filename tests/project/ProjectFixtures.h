#pragma once

#include "CommonDataModel.h"
#include "OtpMap.h"

// A parameter model of a handful of values of every kind.
class FixtureModel : public CommonDataModel {
public:
    FixtureModel() : CommonDataModel(DEVICE_MODEL) { }

    void initialize() override
    {
        list.init(QStringLiteral("Fixture"));
        internal.init(QStringLiteral("Firmware"));
        enable.init(&list, QStringLiteral("VInFfEnable"), QStringLiteral("Feed forward"), QString(),
            QString(), false, false);
        other.init(&list, QStringLiteral("OtherFlag"), QStringLiteral("Other flag"), QString(),
            QString(), false, true);
        exact.init(&list, QStringLiteral("Exact"), QStringLiteral("Exact"), QString(), QString(),
            false, 1.5, -1, -1, 6, 3, -1, -1);
        whole.init(&list, QStringLiteral("SwitchFreq"), QStringLiteral("Frequency"), QString(),
            QString(), false, 400, -1, -1, 6, 0, -1, -1);
        td1.init(&list, QStringLiteral("C2CcmRegTD1"), QStringLiteral("TD"), QString(), QString(),
            false, 7, -1, -1, 6, 0, -1, -1);
        code.init(&list, QStringLiteral("Code"), QStringLiteral("Code"), QString(), QString(),
            false, QStringLiteral("0x12"), 4, 0, 0);
        text.init(&list, QStringLiteral("Note"), QStringLiteral("Note"), QString(), QString(),
            false, QStringLiteral("start"));
        hidden.init(&internal, QStringLiteral("FwHidden"), QStringLiteral("Hidden"), QString(),
            QString(), false, 3, -1, -1, 6, 0, -1, -1);
        lists.clear();
        lists << &list << &internal;
    }
    void recalculate() override { }
    void connectSignals() override { }

    DMTValueList list, internal;
    DMTBoolean enable, other;
    DMTDouble exact, whole, td1, hidden;
    DMTHexCode code;
    DMTString text;
};

// An OTP map of one section with values of 16 and 32 bits.
class FixtureOtpMap : public OtpMapBase {
public:
    void initialize() override
    {
        OtpMapBase::initialize();
        init(main, QStringLiteral("Main"), QStringLiteral("L_OTP_MAIN"), 0x0100);
        init(acqDelay, QStringLiteral("MFR_HKADC_ACQDLY_FAST"), main, 16, false, 0);
        init(wide, QStringLiteral("WIDE_VALUE"), main, 32, false, 1);
        init(never, QStringLiteral("NEVER_SET"), main, 16, false, 3);
        init(longName, QStringLiteral("A_NAME_OF_THIRTY_ONE_CHARACTER"), main, 16, false, 4);
    }

    OtpSection main;
    OtpValue acqDelay, wide, never, longName;
};
