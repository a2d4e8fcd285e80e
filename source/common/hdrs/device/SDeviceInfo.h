#pragma once

#include "ModelInformation.h"
#include "PinStrapIndex.h"
#include "RomFileLayout.h"

#include <QMap>
#include <QMetaType>
#include <QString>

struct SGlobalModel;

// Everything known about one identified device: OTP reconfiguration figures,
// what it runs, its texts, the PMBus values and the register and OTP images
// read at identification, its model facts and firmware memory layout. A plain
// value record that travels in the PmBus manager's queued replies. Keys missing
// from an image read as 0; an OTP word counts as programmed when it differs
// from the layout's blank value.
struct SDeviceInfo {
    SDeviceInfo();

    // Puts in place the keys that identification reads from the device: the
    // register image of the family's register map, the OTP words of the
    // layout's ranges and special addresses and of the values the record's
    // tests ask about, and the PMBus values OPERATION and VOUT_MODE. The
    // tables come from the device's own model and revision; no global model
    // record is rebuilt, so this may run on any thread.
    void initializeForDeviceType();

    QString getMfrSerialText() const;
    // The part of the serial after its last "-", or all of it.
    QString getMfrSerialSuffix() const;
    int getVoutMode() const;
    // VOUT_MODE present with mode bits 7..5 equal to 2 (PMBus direct format).
    bool isVoutModeDirect() const;
    int getFamilyIndex() const;
    int getPhaseCount() const;
    // 1-based position of the highest cleared bit of the firmware patch word.
    int getOtpReconfigCount() const;

    // Register image.
    bool isVirtualOtpLoaded() const;
    bool isVotpCsBit13Set() const;
    bool isPreConfigured() const;

    // OTP words of family values (false when the global model's OTP map is of
    // neither family).
    bool isConfigMarkerSet() const;
    // A configuration was programmed into the OTP (Pimo: a word of the
    // layout's configuration section that the image holds is programmed;
    // Belvanta: bit 2 of the parameter-status word).
    bool isOtpConfigured() const;
    bool isSyncMaster() const;
    bool isTrimStatusSet() const;
    bool isVInFbDivProgrammed() const;
    bool isVOutFbDivProgrammed() const;
    bool isIoutReadFactorProgrammed() const;
    bool isExtTempSenProgrammed() const;
    bool isIntTempSenProgrammed() const;
    bool isIntTempRefProgrammed() const;
    bool isWaferInfoProgrammed() const;
    // index: a phase or slot, -1 for any.
    bool isIoutCalProgrammed(int index) const;
    bool isExtTempCalProgrammed(int index) const;
    bool hasExtTempCalWordNotOne(int index) const;
    // Whether the monitor page reads the external sensor from the stored
    // calibration: Belvanta, a slot word greater than 1; Pimo, a word other
    // than 1.
    bool isExtTempCalProgrammable(int index) const;
    bool isFwConfigBit0Set() const;
    bool isFwConfigBit1Set() const;
    bool isFwConfigBit2Set() const;
    bool isFwConfigBit3Set() const;
    bool isFwConfigBit4Set() const;
    bool isFwConfigBit5Set() const;
    bool isFwConfigBit6Set() const;

    // Layout ranges.
    bool isFirmwareProgrammed() const;
    bool isTrimDataProgrammed() const;
    bool isFirmwarePatchProgrammed() const;
    // The memory holds random data (a RAM part after power-up): for a layout
    // with firmware ranges, a word at the application or virtual-OTP jump
    // address that is neither blank nor a jump (top four bits 0xD); a word
    // the image lacks reads 0.
    bool isOtpRandom() const;
    static bool isOtpRandom(const RomFileLayout& layout, const QMap<int, int>& otp);
    // Some word of the first firmware range / of the trimming ranges that the
    // OTP image holds differs from its blank value. Words the image lacks
    // were not read and count for nothing.
    bool isFirstSectionProgrammed() const;
    bool isTrimmingSectionProgrammed() const;

    // A register of the image by name (0 when the name or the key is missing).
    int registerValue(const char* name) const;
    bool isOtpWordProgrammed(int address) const;

    int otpCfg0 = -1; // reconfiguration area start
    int otpCfg1 = -1; // reconfiguration area end
    int otpCfg2 = -1; // next free word of the area
    int otpCfgFreePct = -1;
    bool isFirmware = false;
    bool isOtp = false;
    int deviceType = 0;
    QString mfrId;
    QString mfrModel;
    QString mfrRevision;
    QString mfrSerial;
    QMap<int, int> pmBusValues;
    QMap<int, int> pmBusWordValues;
    QMap<int, int> registers;
    QMap<int, int> otp;
    ModelInformation modelInformation;
    RomFileLayout romFileLayout;
    SGlobalModel* globalModel = nullptr; // not owned

private:
    bool isFwConfigBitSet(int bit) const;
};

Q_DECLARE_METATYPE(SDeviceInfo)

// The pin-strap resistor indexes a device reports in CMC_MFR_PIN_CONFIG and
// CMC_RVSET_RTUNE_INDECES (device types 4 and 5; others keep the defaults).
struct PinStrapInfo {
    PinStrapInfo() = default;
    explicit PinStrapInfo(const SDeviceInfo& info);

    PinStrapIndex rvSet;
    PinStrapIndex rTune;
    bool tuning = false;
};

// Family index of a device type: 4 -> 2, 5 -> 4, any other -> 1.
int deviceFamilyIndex(int deviceType);
