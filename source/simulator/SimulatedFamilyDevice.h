#pragma once

#include "RomFileLayout.h"
#include "SimSignal.h"
#include "SimulatedConfiguration.h"
#include "SimulatedPhaseLoad.h"
#include "SimulatedOtpMemory.h"
#include "SimulatedPmBusDevice.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QVector>

#include <memory>
#include <random>
#include <vector>

class PmBusModelBase;

// A simulated Pimo (family "pimo", device type 5) or Belvanta (family
// "belvanta", device type 4) controller. Its PMBus commands, registers and OTP
// layout come from the program's own family maps at the device's firmware
// revision; identity texts from the device catalogue.
//
// A device whose OTP holds the configuration marker (PARAM_STATUS) holds a
// whole configuration: the words the scenario gives, and for every other
// configuration word that of the catalogue model's default configuration as
// the program generates it. Its firmware loads the configuration into its
// registers at power-up, on a restart and from a completed virtual OTP
// sequence (SimulatedConfiguration.h); the scenario's "registers" stay over
// it. READ_VOUT then follows the loaded VOUT_COMMAND (with the "vout"
// signal's swing around it): in ADC steps of the output in the direct
// format, as the command's word otherwise.
//
// It runs either its firmware at its own address or its bootloader at
// address 15, and moves between the two on jumps (0xFC) and resets. The
// firmware answers the identity commands, telemetry (per PHASE), status
// (STATUS_WORD follows the status registers), the output (OPERATION under
// ON_OFF_CONFIG; bit 8 of VRC_PCTL0..3 shows the phases' PWM channels running
// while the output is on and VRC_FBDAC above 0), the write lock (MFR_LOCK,
// MFR_UNLOCK, MFR_LOCK_STATUS, checked against the keys of the "secrets"
// settings), the registers through the manufacturer commands, OTP access
// (MFR_ACCESS_MODE 5, or the OTP access code for the restricted words; word
// pointer, MFR_OTP_WRITE_DATA, MFR_OTP_READ_DATA, MFR_OTP_STATUS), the
// manufacturer store, the anomaly buffer (type 5 from RevA 01.05.01) and the
// virtual OTP handshake on CMC_VOTPCS. The bootloader answers MFR_ID with
// 80 00 00 00 80, register access (also 16-bit streaming in access mode 1)
// and the OTP controllers' registers, which program only with the timing
// that the controller clock asks for.
//
// Scenario entry (every field but "family" and "address" optional):
//   { "address": "0x40", "family": "pimo",
//     "model": "RD5401P01",              catalogue model of the family
//     "revision": "RevA 01.02.70",       default: the newest supported one
//     "serial": "0A1B2C3D-0001-0002-0003-0004",   written to the wafer words
//     "mode": "firmware" | "bootloader", "memory": "otp" | "ram",
//     "locked": false, "phases": 4,
//     "otp": { "0x0C13": "0xFFFD" },     words as the firmware presents them
//     "registers": { "GLUE_TRIM_PSU3": "0x18CF", "0x8C48": 1 },
//     "commands": { ... },               as for the generic device
//     "telemetry": { "vin": 1707, "vout": { "offset": 1422, "amplitude": 20 },
//                    "iout": [ all phases, phase 0, ... ], "temperature1": [ per phase ],
//                    "temperature2": 30, "temperature3": 31 },
//     "status": { "word": 0, "vout": 0, "iout": 0, "input": 0, "temperature": 0,
//                 "cml": 0, "mfrSpecific": 0, "ext1": 0, "ext2": 0 },
//     "anomaly": { "full": false, "overwrite": false,
//                  "blocks": [ [ [1, 2, 3, 4], [5, 6, 7, 8], [9, 10, 11, 12], [13, 14, 15, 16] ] ]
//                  },
//     "votp": { "requests": [ 0, 1, 5 ], "delayMs": 0 },
//     "load": { "amps": 5, "phases": [ { "gain": 1.02, "offset": 0.1 } ] },   SimulatedPhaseLoad.h
//     "faults": [ { "kind": "otpProgramFail", "after": 1, "times": 1 } ],
//     "buttonPressed": false }
// Firmware that supports the command access rights (Pimo from RevA 01.05.10)
// keeps them in the process-call entry of MFR_ACCESS_RIGHTS_READ of
// "commands" (one response per command code, rights in bits 0-3): a word
// written to MFR_ACCESS_RIGHTS_WRITE (code in bits 0-7, rights in bits 8-11)
// updates the code's response, and a right once cleared stays cleared, also
// over restarts. MFR_PHYSICAL_PRESENCE starts the presence check that
// MFR_PHYSICAL_PRESENCE_STATUS reads: bits 0-15 count down the time left to
// press the evaluation kit's button, then bits 16-31 the time local presence
// stays active, 2000 counts a second on the simulator's clock.
// "buttonPressed" holds the button down, so a check is confirmed as it starts.
// Fault kinds: "otpProgramFail" (a programming run programs nothing and flags
// the failure), "otpBitErrors" (a run reports "count" bit errors),
// "pwmStaysOn" (power-down leaves the PWM channels on), "votpStall" (the
// virtual OTP sequence never asks for a word), "unlockRejected" (an unlock
// response is refused). Each fires on the events after the first "after"
// ones, "times" times (-1, the default: always).
class SimulatedFamilyDevice : public SimulatedPmBusDevice {
public:
    enum class Mode { Firmware, Bootloader };

    struct Fault {
        enum Kind { OtpProgramFail, OtpBitErrors, PwmStaysOn, VotpStall, UnlockRejected };
        Kind kind = OtpProgramFail;
        int count = 1;
        int after = 0;
        int times = -1;
        int seen = 0;
    };

    static constexpr int bootloaderAddress = 15;

    explicit SimulatedFamilyDevice(const SimDeviceSetup& setup);

    bool configure(QString& error) override;
    int busAddress() const override;
    I2cStatus write(const QByteArray& bytes) override;
    I2cStatus writeCommandSequence(quint8 command, const QList<quint16>& words) override;

    int deviceType() const { return m_deviceType; }
    QString model() const { return m_model; }
    QString revision() const { return m_revision; }
    const RomFileLayout& layout() const { return m_layout; }
    Mode mode() const { return m_mode; }
    bool isLocked() const { return m_locked; }
    bool isOutputOn() const;
    // Whether the PWM current channels of the phases run: the firmware's
    // output is on with a feedback DAC above 0 (or they are stuck on).
    bool isPwmOn() const;
    int resetCount() const { return m_resetCount; }

    // Whether the OTP marks a stored configuration.
    bool holdsConfiguration() const;
    // The configuration words that the registers were last loaded from, and
    // those of them that no register values give back.
    const QMap<int, int>& loadedImage() const { return m_loadedImage; }
    const QList<int>& unloadedWords() const { return m_unloadedWords; }

    // Registers by name (-1 / 0 for a name that the device's map lacks).
    int registerAddress(const QString& name) const { return m_registerAddresses.value(name, -1); }
    quint32 registerValue(const QString& name) const;
    using SimulatedPmBusDevice::registerValue;
    // Every register address of the device's map, ascending.
    QList<int> registerAddresses() const { return m_registers.keys(); }

    const SimulatedOtpMemory& otp() const { return m_otp; }
    SimulatedOtpMemory& otp() { return m_otp; }

    // The virtual OTP words the device asked for in its last sequence (in
    // order) and the words it was served.
    const QList<int>& votpRequestedAddresses() const { return m_votp.requested; }
    const QMap<int, int>& virtualOtp() const { return m_votp.words; }

    // The evaluation kit's presence button: pressing it during a check's
    // wait confirms local presence; held down, it confirms checks as they start.
    void setPresenceButton(bool pressed);
    bool presenceButton() const { return m_presenceButton; }
    // MFR_PHYSICAL_PRESENCE_STATUS as it reads now.
    quint32 presenceStatus() const;
    static constexpr qint64 presenceWaitUs = 30000000;
    static constexpr qint64 presenceActiveUs = 30000000;

    void injectFault(const Fault& fault) { m_faults.append(fault); }
    void clearFaults() { m_faults.clear(); }

    // How the status registers stand; STATUS_WORD follows them.
    struct Status {
        int word = 0; // further STATUS_WORD bits
        int vout = 0;
        int iout = 0;
        int input = 0;
        int temperature = 0;
        int cml = 0;
        int mfrSpecific = 0;
        int ext1 = 0;
        int ext2 = 0;
    };
    const Status& status() const { return m_status; }
    void setStatus(const Status& status) { m_status = status; }
    int statusWord() const;

    // The load model: while it is active, READ_IOUT and READ_TEMPERATURE_1
    // follow it (MFR_PHASE_ENABLE chooses the phases that share the load,
    // PHASE the phase read; 0xFF reads their sum).
    SimulatedPhaseLoad& load() { return m_load; }
    const SimulatedPhaseLoad& load() const { return m_load; }

    // POWER_GOOD# of STATUS_WORD is set while the output is off, or while
    // power good is lost: at once, or after `reads` further reads of any
    // command.
    void setPowerGood(bool on)
    {
        m_powerGoodLost = !on;
        m_powerGoodReads = -1;
    }
    void losePowerGoodAfterReads(int reads) { m_powerGoodReads = reads; }

    // Register accesses through the manufacturer commands, in order (at most
    // 10000): reads, plain writes (mask 0xFFFFFFFF) and masked writes.
    struct RegisterAccess {
        bool write = false;
        int address = 0;
        quint32 value = 0;
        quint32 mask = 0xFFFFFFFFu;
    };
    const QList<RegisterAccess>& registerLog() const { return m_registerLog; }
    void clearRegisterLog() { m_registerLog.clear(); }

protected:
    I2cStatus read(int code, const QByteArray& input, int rxLen, QByteArray& rx) override;
    I2cStatus readData(int rxLen, QByteArray& rx) override;
    I2cStatus writeData(const QByteArray& data) override;
    I2cStatus readModifyWrite(const QByteArray& data) override;
    bool loadRegister(int address, quint32& value) override;
    bool storeRegister(int address, quint32 value) override;

private:
    // The access mode the access code selects: OTP words with the firmware's
    // restrictions lifted.
    enum : int { AccessOtpUnrestricted = 0x10000 };

    // Programming status: a failed flag and a nine-bit error count.
    struct ProgramStatus {
        bool failed = false;
        int errors = 0;
        quint32 value() const { return (failed ? 0x4u : 0u) | (quint32(qMin(errors, 511)) << 8); }
    };

    // One bootloader OTP controller: its register addresses and status.
    struct OtpController {
        int base = -1; // OTP word address of its first word
        int ctrl = -1;
        int addrWr = -1;
        int addrRd = -1;
        int data = -1;
        int progVrr = -1;
        int progTrp = -1;
        int progTpp = -1;
        int status = -1;
        int sclr = -1;
        ProgramStatus programStatus;
    };

    // The programming run in progress: words of one data sequence, or one word.
    struct ProgrammingRun {
        bool active = false;
        bool refused = false;
        int bitErrors = 0;
        bool failed = false;
        ProgramStatus* target = nullptr;
    };

    struct VirtualOtp {
        bool running = false;
        bool pending = false; // a request is posted
        bool stalled = false; // never asks (injected fault)
        QList<int> queue; // offsets still to ask for
        qint64 nextRequestUs = 0;
        int offset = 0; // of the posted request
        QList<int> requested;
        QMap<int, int> words;
    };

    // Configuration (SimulatedFamilyConfig.cpp).
    bool configureFamily(QString& error);
    bool readMaps(const QJsonObject& config, QString& error);
    bool readOtpContents(const QJsonObject& config, QString& error);
    bool readOtpWords(const QJsonObject& config, QSet<int>& given, QString& error);
    bool readTelemetry(const QJsonObject& config, QString& error);
    bool readStatusAndAnomaly(const QJsonObject& config, QString& error);
    bool readVotpAndFaults(const QJsonObject& config, QString& error);
    void buildCommandTable(const PmBusModelBase& model);
    void resolveRegisters();

    // Firmware and bootloader commands.
    I2cStatus firmwareWrite(quint8 code, const QByteArray& data, const QByteArray& bytes);
    I2cStatus bootloaderWrite(quint8 code, const QByteArray& data, const QByteArray& bytes);
    I2cStatus firmwareRead(int code, const QByteArray& input, int rxLen, QByteArray& rx);
    I2cStatus setAccessMode(int value);
    I2cStatus jump(int address);
    void restart(Mode mode, bool keepVotpStatus = false, const QMap<int, int>& served = {});
    void fillDefaultConfiguration(const QSet<int>& given);
    void loadConfiguration(const QMap<int, int>& served);
    void outputChanged();
    bool isLockExempt(quint8 code) const;
    void refuseCommand(int cmlBit);

    // The write lock.
    QByteArray unlockChallenge();
    void unlockResponse(const QByteArray& data);

    // Telemetry, identity and the anomaly buffer.
    int telemetryWord(int code) const;
    bool isVoutModeDirect() const;
    int loadWord(int code, int phase) const;
    void logRegisterAccess(bool write, quint32 value, quint32 mask);
    QByteArray serialBytes() const;
    QByteArray anomalyAnswer(int rxLen);
    int anomalyStatus() const;
    bool hasAnomalyBuffer() const;

    // OTP through the firmware and the bootloader controllers.
    bool otpAccessAllowed(int address) const;
    int firmwareOtpRead();
    void firmwareOtpWrite(int value);
    void beginRun();
    void endRun();
    void programCell(ProgramStatus& status, int address, quint16 cell);
    OtpController* controllerOf(int registerAddress);
    bool controllerTimingValid(const OtpController& controller) const;

    // Command access rights and the presence check (SimulatedFamilySecurity.cpp).
    bool securityWrite(quint8 code, const QByteArray& data, const QByteArray& bytes);
    void sendByte(quint8 code) override;
    void writeAccessRights(quint32 word);
    void startPresenceCheck();

    // The virtual OTP handshake.
    void startVirtualOtp();
    quint32 virtualOtpStatus();
    void answerVirtualOtp(quint32 value);

    bool fires(Fault::Kind kind, int* count = nullptr);
    qint64 nowUs() const;

    // Fixed by the configuration.
    int m_deviceType = 0;
    QString m_model;
    QString m_revision;
    QString m_mfrId;
    QString m_mfrModel;
    RomFileLayout m_layout;
    bool m_ram = false;
    int m_phases = 1;
    bool m_initiallyLocked = false;
    Mode m_initialMode = Mode::Firmware;
    QMap<int, quint32> m_initialRegisters;
    QMap<quint8, Command> m_initialCommands;
    Status m_initialStatus;
    QHash<QString, int> m_registerAddresses;
    QHash<int, quint32> m_registerMasks;
    int m_lockCode = 0xFF;
    int m_unlockCode = 0xFF;
    int m_lockStatusCode = 0xFF;
    int m_statusExt1Code = -1;
    int m_statusExt2Code = -1;
    int m_votpcs = -1;
    int m_votpd = -1;
    int m_hwrev = -1;
    int m_swrst = -1;
    int m_clkcntl = -1;
    int m_fbdac = -1;
    QVector<int> m_pctl;
    int m_voutCommand = -1;
    std::unique_ptr<SimulatedConfiguration> m_configuration;
    QMap<int, quint32> m_configurationMasks;
    QMap<int, quint32> m_scenarioRegisters; // stay over a loaded configuration
    QMap<int, int> m_loadedImage;
    QMap<int, quint32> m_loadedRegisters;
    QList<int> m_unloadedWords;
    std::vector<OtpController> m_controllers;
    SimSignal m_vin, m_vout, m_temperature2, m_temperature3;
    SimSignal m_iout[5];
    SimSignal m_temperature1[4];
    bool m_anomalyFull = false;
    bool m_anomalyOverwrite = false;
    QList<QByteArray> m_anomalyBlocks;
    QList<int> m_votpRequests;
    qint64 m_votpDelayUs = 0;
    QList<Fault> m_faults;
    SimulatedPhaseLoad m_load;
    int m_phaseEnableCode = -1;
    int m_rightsReadCode = -1;
    int m_rightsWriteCode = -1;
    int m_presenceCode = -1;
    int m_presenceStatusCode = -1;
    int m_ioutReadFactor = -1;
    int m_calGainOffset[4] = { -1, -1, -1, -1 };
    int m_istc[4] = { -1, -1, -1, -1 };

    // Device state.
    Mode m_mode = Mode::Firmware;
    bool m_locked = false;
    bool m_pwmStuck = false;
    Status m_status;
    QByteArray m_challenge;
    SimulatedOtpMemory m_otp;
    ProgramStatus m_firmwareOtpStatus;
    ProgrammingRun m_run;
    bool m_storing = false;
    QList<QPair<int, int>> m_storedWords;
    VirtualOtp m_votp;
    int m_resetCount = 0;
    bool m_powerGoodLost = false;
    int m_powerGoodReads = -1;
    QList<RegisterAccess> m_registerLog;
    std::mt19937 m_ownRandom;
    bool m_presenceButton = false;
    qint64 m_presenceStartUs = -1; // -1: no check started
    qint64 m_presencePressedUs = -1; // -1: not confirmed
};
