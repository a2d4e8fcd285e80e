#pragma once

#include "CommonDataModel.h"

// The parameter model of the Pimo family (device type 5). Every value is a
// member of CommonDataModel; this class declares the family's own values,
// changes some common ones, wires the family's dependent values and turns
// the protection settings into fault-response words and back.
class PimoDataModel : public CommonDataModel {
    Q_OBJECT

public:
    // Hooks of the family declaration tables (see PimoDeclarations.cpp).
    enum PimoHook : quint8 {
        // arg: nominal; 0 to its maximum, its sig and precision
        UpToNominalMaximum = FirstFamilyHook,
        NominalPlusOffset, // as UpToNominalMaximum, default = its value + def
        OperationOptions, // the PMBus OPERATION codes
        PhaseCountOptions, // phase counts, more with the Developer mode
        DcmOrder, // moves the common DCM values next to DcmPossible
        FeedForwardSwitch // the common VInFfEnable becomes editable
    };

    Q_INVOKABLE explicit PimoDataModel(int kind, QObject* parent = nullptr);

    int deviceType() const override;
    void initialize() override;
    void connectSignals() override;
    void recalculate() override;
    bool isUsed(DMTValue* value) const override { return familyValueUsed(value); }
    bool isCompUsed(int index) const override { return familyCompUsed(index); }
    bool isCompEmpty(int index) const override { return familyCompEmpty(index); }
    bool isFirstUsedComp(int index) const override { return familyFirstUsedComp(index); }

    // The group's fault-response word from its settings, into
    // CalcFaultResponse and ResponseText.
    void encodeFaultResponse(ProtectionEvent& group);
    // The group's settings from a fault-response word (the low 16 bits).
    void decodeFaultResponse(ProtectionEvent& group, int word);
    // What the group's word does, from its calculated values.
    QString faultResponseText(const ProtectionEvent& group) const;

public slots:
    // Quantises the requested delays of the group that holds the sender, or
    // of every group when called directly, and encodes their words.
    void updateDelayCalculations() override;

protected:
    void beforeDeclaration(int hook, const DeclCells& row, DeclContext& context, DeclItem& item,
        DMTValue* value) override;
    void afterDeclaration(int hook, const DeclCells& row, DeclContext& context,
        const DeclItem& item, DMTValue* value) override;

private:
    void changeCommonDefaults();
    void changeProtectionDefaults();
    void setFamilyFlags(const QList<DMTValue*>& commonValues);
    void calculateDelays(ProtectionEvent& group);
};
