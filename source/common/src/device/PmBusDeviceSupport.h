#pragma once

// Shared pieces of the PmBus manager's device operations (the PmBus*.cpp
// files of this folder): block texts, single-register access
// and the device lookups of the workers.

#include "PmBusCommands.h"
#include "SDeviceId.h"

#include <QByteArray>
#include <QList>
#include <QString>

class RomFileLayout;
struct SDeviceInfo;

namespace PmBusDevice {

// Registers up to this address are the CMC block's 16-bit registers.
constexpr int lastCmcRegister = 0x7F;
// Registers per adapter command of a register read or scan.
constexpr int registerRunLength = 32;
// After a jump or a reset the device needs a moment before it answers.
constexpr int restartPauseMs = 10;
// Words of one OTP transfer.
constexpr int maxOtpRunWords = 64;
// MFR_OTP_STATUS and the controllers' OTP_STATUS: the failed flag, the error
// count of the last run (bits 8 to 16) and the value that resets both.
constexpr int otpStatusFailed = 0x4;
constexpr int otpStatusReset = 0x104;
inline int otpStatusErrors(int status)
{
    return (status >> 8) & 0x1FF;
}
// Words of a programming run for the log: "0x" and four upper-case digits
// each, joined by ", ".
QString otpWordList(const int* words, int count);
// The text of a cancelled OTP loop.
QString cancelledText();

// A block read of a PMBus command (length byte first), with retry.
void readBlock(const SDeviceId& deviceId, int command, QByteArray& data, QString& error);
// The block's text: the bytes after the length byte up to the first zero.
QString blockText(const QByteArray& data);

// One controller register through the register sequences, with retry.
void readRegisterValue(const SDeviceId& deviceId, int address, int& value, QString& error);
void writeRegisterValue(const SDeviceId& deviceId, int address, int value, QString& error);

// The address of a register by name for a device type and firmware revision.
int registerAddress(int deviceType, const char* name, const QString& revision);

// "Device ... is not in the device list"
QString notListed(const SDeviceId& deviceId);
// A listed device's record (see DeviceManager::snapshotDevice).
bool lookupDevice(const SDeviceId& deviceId, SDeviceInfo& info, bool* initialized = nullptr);
// The OTP layout of a listed device, else that of the current global model.
RomFileLayout layoutOf(const SDeviceId& deviceId);
// The firmware revision of a listed device, else "".
QString revisionOf(const SDeviceId& deviceId);

// Clears a listed device's initialised flag, on the device list's thread
// (queued ahead of any reply the caller sends after it); monitoring of the
// device stops until it is identified again.
void markNotInitialized(const SDeviceId& deviceId);

// Sleeps on the adapter clock (tests run it on a manual clock).
void sleepMs(qint64 ms);

// The device at the bootloader address on the same adapter.
SDeviceId atBootloader(const SDeviceId& deviceId);

// True when the GUI asked to cancel the request of this correlator. A null
// correlator is never cancelled (it would equal the cleared mark).
bool isCancelled(void* correlator);

// The end (exclusive) of the run of OTP addresses starting at index `start`:
// consecutive addresses, at most 64 words; with `controllerBreak` also no
// crossing into another OTP controller (address bits 12 and 13).
int otpRunEnd(const QList<int>& addresses, int start, bool controllerBreak);
// The run at `start` continues the address of the entry before it.
bool otpRunContinues(const QList<int>& addresses, int start, bool controllerBreak);

// The OTP controllers of a device type, each with its own copy of the OTP_*
// registers at an offset. An OTP word address selects its controller with
// bits 12 and 13 and the word inside it with bits 0 to 11. Built per call.
struct OtpControllers {
    explicit OtpControllers(int deviceType);

    // The index into the lists of an address's controller; -1 when the type
    // has no such controller.
    int indexOf(int otpAddress) const;

    int deviceType = 0;
    QList<int> controllers;
    QList<int> registerOffsets;
    QList<bool> ready;
};

// The programming timing of a bootloader OTP controller for the clock
// control value found (its low four bits divide the clock) and a pass (1 or
// 2): OTP_PROG_TPP and OTP_PROG_VRR, each field eight bits wide.
void programmingTiming(int clockControl, int pass, quint32& tpp, quint32& vrr);

} // namespace PmBusDevice
