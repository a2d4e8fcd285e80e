#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class OtpMapBase;
class PmBusModelBase;
class RegisterModelBase;

// The family register map, PMBus command model and OTP map of one device
// type, model and firmware revision, built on first use and then only read.
// Device identification and the device workers take register addresses,
// command codes and OTP value addresses from here, on whatever thread they
// run: the global model records belong to the GUI thread and are never
// rebuilt for a device from another thread.
struct SDeviceTables {
    const RegisterModelBase* registerModel = nullptr;
    const PmBusModelBase* pmBusModel = nullptr;
    const OtpMapBase* otpMap = nullptr; // PimoOtpMap or BelvantaOtpMap
    // Keeps the three alive while this is held, also once the cache has let
    // them go.
    std::shared_ptr<const void> holder;
};

namespace DeviceTables {

// The tables of device type 4 or 5 (any other type has none). An empty model
// takes the type's first offered model, an empty revision the model's newest
// supported firmware. The most recently used sets are kept; a device that
// reports a new model or revision text on every identification costs a
// rebuild, not memory.
SDeviceTables tables(int deviceType, const QString& model, const QString& revision);

// How many table sets exist, in the cache or held by a caller.
int liveTableSets();

// How many sets the cache keeps.
constexpr int keptTableSets = 16;

// Register address of a name at a revision; -1, with the warning
// "deviceRegAddress: ... unknown", when the family has no such register.
// Types other than 4 and 5 use the Belvanta map, as the global records do.
int registerAddress(int deviceType, const char* name, const QString& revision);

// PMBus command code of a name; 255 when the family model lacks it.
uchar pmBusCode(int deviceType, const char* name, const QString& revision);

} // namespace DeviceTables
