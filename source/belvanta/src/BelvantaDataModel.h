#pragma once

#include "CommonDataModel.h"

// The parameter model of the Belvanta family (device type 4). Its values are
// members of CommonDataModel; this class declares the family's own ones (see
// BelvantaDeclarations), keeps the family's dependent values and builds the
// PMBus fault-response words of the protection events.
class BelvantaDataModel : public CommonDataModel {
    Q_OBJECT

public:
    // Hooks of the family's declaration tables.
    enum BelvantaHook : quint8 {
        // range, sig and precision of IOut; default = IOut + arg
        IOutThresholdDefault = FirstFamilyHook
    };

    Q_INVOKABLE explicit BelvantaDataModel(int kind, QObject* parent = nullptr);

    int deviceType() const override;
    void initialize() override;
    void connectSignals() override;
    void recalculate() override;
    bool isUsed(DMTValue* value) const override { return familyValueUsed(value); }
    bool isCompUsed(int index) const override { return familyCompUsed(index); }
    bool isCompEmpty(int index) const override { return familyCompEmpty(index); }
    bool isFirstUsedComp(int index) const override { return familyFirstUsedComp(index); }

    // The PMBus fault-response word: multiplier in bits 0-2, retries in bits
    // 3-5, the response code in bits 6-7, count in bits 8-12 and, except for
    // the two over-temperature faults, bit 13 for mode 2, bit 14 for mode 1
    // and bit 15 for the alert. A flag that is false with a multiplier above 0
    // selects the delayed response.
    static int encodeFaultResponse(const QString& faultName, bool flag, int multiplier, int count,
        int retries, int mode, bool alert);

public slots:
    // Quantises each event's delay to the units the device counts in and
    // builds its fault-response word. From a value of one event, that event
    // only; otherwise every event.
    void updateDelayCalculations() override;
    // DCM is possible unless the phase mode forces multi-phase operation.
    void updateDcmPossible();
    // ILIMIT_FACTOR is the inverse of the current read factor.
    void whenMfrIoutRdFactorChanges();
    // MFR_TIMING_FREQ2 and the duty-cycle and restart factors follow the
    // switching frequency.
    void updateTimingFactors();

protected:
    void beforeDeclaration(int hook, const DeclCells& row, DeclContext& context, DeclItem& item,
        DMTValue* value) override;

private:
    void calculateDelay(ProtectionEvent& event);
    QString responseText(const ProtectionEvent& event, double faultMs, double retryMs) const;
    // Internal, on-the-fly and supported flags of the values that the family
    // declared; the common values keep the flags the common pass gave them.
    void classifyFamilyValues(const QSet<DMTValue*>& commonValues);
};
