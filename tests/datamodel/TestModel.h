#pragma once

#include "DMTBoolean.h"
#include "DMTDouble.h"
#include "DMTErrorString.h"
#include "DMTHexCode.h"
#include "DMTString.h"
#include "DataModelBase.h"

// A small parameter set with one value of every kind, a derived value and a
// firmware list; counts the calls of the subclass operations.
class TestModel : public DataModelBase {
    Q_OBJECT

public:
    explicit TestModel(int kind, int type = 1) : DataModelBase(kind), type(type) { }

    int deviceType() const override { return type; }

    void initialize() override
    {
        ++initializeCalls;
        lists.clear();
        main.init("Main");
        settings.init("Settings");
        firmware.init("Firmware");
        vout.init(&main, "VOut", "Output Voltage", "V", "", false, 1.2, 0, 5, 0, 3, -1, -1);
        iout.init(&main, "IOut", "Output Current", "A", "", false, 10, 0, 50, 0, 1, -1, 40);
        twice.init(
            &main, "VOutTwice", "Twice Output Voltage", "V", "", true, 0, -1, -1, 0, 3, -1, -1);
        twice.setInternal(true);
        enable.init(&settings, "Enable", "Output Enable", "", "", false, true);
        label.init(&settings, "Label", "Label Text", "", "", false, "");
        calcError.init(&settings, "CalcError", "Calculation Error", "", "", true, "");
        reg.init(&settings, "REG_CTRL", "Control Register", "", "", false, "1f", 4, 0x40, 0);
        revision.init(&firmware, "FwRev", "Firmware Revision", "", "", false, "RevA 01.00.00");
        lists << &main << &settings << &firmware;
    }

    void connectSignals() override
    {
        ++connectCalls;
        connect(&vout, &DMTValue::signalSet, this, &TestModel::whenVOutSet, Qt::UniqueConnection);
    }

    void recalculate() override
    {
        ++recalculateCalls;
        recalculateSawBlocked = vout.signalsBlocked();
        twice.setValue(vout.value() * 2);
    }

    void whenVOutSet() { twice.setValue(vout.value() * 2); }

    int type;
    int initializeCalls = 0;
    int connectCalls = 0;
    int recalculateCalls = 0;
    bool recalculateSawBlocked = false;

    DMTValueList main;
    DMTValueList settings;
    DMTValueList firmware;
    DMTDouble vout;
    DMTDouble iout;
    DMTDouble twice;
    DMTBoolean enable;
    DMTString label;
    DMTErrorString calcError;
    DMTHexCode reg;
    DMTString revision;
};
