#pragma once

#include "SimulatedI2cBus.h"
#include "SimulationScenario.h"

#include <QByteArray>
#include <QList>

#include <mutex>
#include <random>

// One USB-to-I2C adapter: the FTDI chip's receive queue in front of the
// adapter firmware, which takes command lines ending in CR LF and answers
// them with ACK / NAK framed lines, carrying out the I2C transfers on its bus.
//
// NAK codes it uses: 32 when no device answers at the address, 33 when the
// device refuses a byte, 231 followed by the received line for a command it
// does not know or cannot parse. Register-sequence commands with the letter b
// ("ibd", "ibs") are known from firmware "Tarvell-Ver-1.2.1" on.
class SimulatedAdapter {
public:
    enum : int { NakNoDevice = 32, NakDataRefused = 33, NakUnknownCommand = 231 };
    static constexpr int lineLogCapacity = 10000;

    // What the host configured through D2XX.
    struct UsbSettings {
        ULONG baudRate = 9600;
        UCHAR wordLength = 8;
        UCHAR stopBits = 0;
        UCHAR parity = 0;
        USHORT flowControl = 0;
        UCHAR eventChar = 0;
        UCHAR eventCharEnabled = 0;
        UCHAR errorChar = 0;
        UCHAR errorCharEnabled = 0;
        ULONG readTimeoutMs = 0;
        ULONG writeTimeoutMs = 0;
        UCHAR bitMask = 0;
        UCHAR bitMode = 0;
    };

    SimulatedAdapter(const SimAdapterSetup& setup, std::mt19937* random);

    const SimAdapterSetup& setup() const { return m_setup; }
    QString serialNumber() const { return m_setup.serialNumber; }

    // The USB side, used by the board.
    void receive(const QByteArray& bytes, qint64 nowUs);
    int readyBytes(qint64 nowUs) const;
    bool hasPending() const;
    qint64 nextDueUs() const; // -1 when nothing is pending
    QByteArray take(int count, qint64 nowUs);
    void purge(bool rx, bool tx);
    bool takeUnplugRequest();
    void powerUp();
    void updateUsbSettings(const std::function<void(UsbSettings&)>& change);

    // For tests and the scenario.
    UsbSettings usbSettings() const;
    // The most recent command lines received (at most lineLogCapacity).
    QList<QByteArray> receivedLines() const;
    void clearReceivedLines();
    int i2cSpeedCode() const; // the number of the last accepted "is_%02d", 0 before
    bool controlPin() const;
    void setVersion(const QByteArray& version);
    QByteArray version() const;
    void injectFailure(const SimFailure& failure);
    void clearFailures();
    bool addDevice(const SimDeviceSetup& setup, QString& error);
    void addDevice(std::shared_ptr<SimulatedDevice> device);
    void removeDevice(int address);
    std::shared_ptr<SimulatedDevice> device(int address) const;

    static bool isCurrentVersion(const QByteArray& version);

private:
    struct ActiveFailure {
        SimFailure failure;
        int seen = 0;
    };
    struct Chunk {
        qint64 dueUs;
        QByteArray bytes;
    };

    void handleLine(const QByteArray& line, qint64 nowUs);
    QByteArray execute(const QByteArray& line);
    QByteArray i2cAnswer(I2cStatus status, const QByteArray& payload = QByteArray()) const;
    // The line's address is already checked (at most 127).
    QByteArray registerSequence(const QByteArray& line, int address, bool wordsShifted, bool read);
    const SimFailure* firingFailure(const QByteArray& line);

    mutable std::recursive_mutex m_mutex;
    SimAdapterSetup m_setup;
    std::mt19937* m_random;
    SimulatedI2cBus m_bus;
    UsbSettings m_usb;
    QByteArray m_input;
    QList<Chunk> m_rx;
    QList<QByteArray> m_lines;
    QList<ActiveFailure> m_failures;
    int m_speedCode = 0;
    bool m_controlPin = false;
    bool m_unplugRequested = false;
};
