#pragma once

#include "DMTHexCode.h"
#include "DMTValue.h"
#include "RegisterModel.h"

#include <array>

// The Belvanta family's controller registers: nine blocks (the 16-bit CMC
// block and eight blocks of 32-bit registers) and the CMC registers that some
// firmware revisions move, add or drop. initialize() rebuilds everything from
// the register table for the model's revision.
class BelvantaRegisterModel : public RegisterModelBase {
    Q_OBJECT

public:
    // Registers of the fixed table, and the registers only some revisions define.
    static constexpr int tableRegisterCount = 494;
    static constexpr int lateRegisterCount = 5;
    static constexpr int blockCount = 9;

    explicit BelvantaRegisterModel(QObject* parent = nullptr);
    ~BelvantaRegisterModel() override;

public slots:
    void initialize() override;

private:
    void defineLateRegister(DMTHexCode& lateRegister, const char* name);
    void moveRegister(const char* name, int address);
    void freeAddress(int address);
    void applyRevisionSteps(const QString& revision);

    std::array<DMTValueList, blockCount> blockLists;
    std::array<DMTHexCode, tableRegisterCount> tableRegisters;
    DMTHexCode CMC_MFR_LOW_VIN_ENTER_EXIT;
    DMTHexCode CMC_MFR_LOW_TEMP_ENTER_EXIT;
    DMTHexCode CMC_MFR_LOW_TEMP_WIN_FLT_DELTA;
    DMTHexCode CMC_MFR_LOW_TEMP_ENTER;
    DMTHexCode CMC_MFR_LOW_TEMP_EXIT;
};
