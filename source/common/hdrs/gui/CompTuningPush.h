#pragma once

#include "SDeviceId.h"

#include <QList>
#include <QObject>
#include <QString>

struct SGlobalModel;

// Carries the working model's compensator tuning into the selected running
// device without an OTP write: the record's OTP map regenerates for the
// device's firmware, its on-the-fly register updates go out as masked
// register writes, and the same registers are read back into the device's
// register image. The working model announces compensatorTuned once the
// device has taken the write. Family-free: the record supplies the OTP map.
//
// Requests carry the correlator given at construction (the page).
class CompTuningPush : public QObject {
    Q_OBJECT

public:
    enum Result {
        NoDevice, // no device selected: nothing written
        NotLoaded, // the device's configuration is not loaded: nothing written
        Queued // a write and a read-back were queued
    };

    CompTuningPush(void* correlator, SGlobalModel* record, QObject* parent = nullptr);

    // Queues the write and the read-back for the selected device, also when
    // the update list is empty.
    Result push();

    // Only a successful virtual OTP sequence of the selected device brings the
    // tuning into it again.
    static bool pushesAfterSequence(const SDeviceId& deviceId, const QString& error);

    // The read-back: the values that came back (pairs up to the shorter
    // list) go into the device's register image, and the current record's
    // register model regenerates from it. Other correlators and devices that
    // are gone are ignored.
    void readRegistersDone(void* correlator, const SDeviceId& deviceId,
        const QList<int>& regAddresses, const QList<int>& regValues, const QString& error);

    // The refused write's text for the selected device, or empty.
    QString selectedDeviceWriteError() const;

    void* correlator() const { return m_correlator; }

signals:
    // The device took a write; the model has announced compensatorTuned.
    void written();
    // The device refused a write (already logged).
    void writeFailed(const QString& error);

private:
    void writeRegistersDone(void* correlator, const SDeviceId& deviceId,
        const QList<int>& regAddresses, const QList<int>& regValues, const QList<int>& regMasks,
        const QString& error);

    void* m_correlator;
    SGlobalModel* m_record;
    QString m_writeError;
    SDeviceId m_writeErrorDevice;
};
