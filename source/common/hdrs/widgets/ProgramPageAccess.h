#pragma once

#include "PmBusCommandAccess.h"

#include <QString>

#include <functional>

class Device;
class PmBusManager;
class PmBusModelBase;
class QByteArray;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;
struct SDeviceId;

// The widgets of the PMBus command and register panels of a "Control &&
// Program" page.
struct ProgramAccessWidgets {
    QComboBox* pmBusNames = nullptr;
    QLineEdit* pmBusCode = nullptr;
    QLineEdit* pmBusSize = nullptr;
    QCheckBox* sizeVaries = nullptr;
    QCheckBox* blockRead = nullptr;
    QCheckBox* blockWrite = nullptr;
    QPushButton* pmBusRead = nullptr;
    QLineEdit* pmBusReadValue = nullptr;
    QPushButton* pmBusWrite = nullptr;
    QLineEdit* pmBusWriteValue = nullptr;

    QGroupBox* registerGroup = nullptr;
    QComboBox* registerNames = nullptr;
    QLineEdit* registerAddress = nullptr;
    QPushButton* registerRead = nullptr;
    QLineEdit* registerReadValue = nullptr;
    QPushButton* registerWrite = nullptr;
    QLineEdit* registerWriteValue = nullptr;
    QLineEdit* registerWriteMask = nullptr;

    // The panels of a page form; both families name them alike.
    template<class Form>
    static ProgramAccessWidgets of(Form* form)
    {
        ProgramAccessWidgets w;
        w.pmBusNames = form->cbPmBusNames;
        w.pmBusCode = form->lePmBusCode;
        w.pmBusSize = form->lePmBusSize;
        w.sizeVaries = form->cPmBusSzVaries;
        w.blockRead = form->cPmBusBlkRd;
        w.blockWrite = form->cPmBusBlkWr;
        w.pmBusRead = form->pbPmBusRead;
        w.pmBusReadValue = form->lePmBusReadValue;
        w.pmBusWrite = form->pbPmBusWrite;
        w.pmBusWriteValue = form->lePmBusWriteValue;
        w.registerGroup = form->gbRegisterAccess;
        w.registerNames = form->cbRegisterNames;
        w.registerAddress = form->leRegisterAddress;
        w.registerRead = form->pbRegisterRead;
        w.registerReadValue = form->leRegisterReadValue;
        w.registerWrite = form->pbRegisterWrite;
        w.registerWriteValue = form->leRegisterWriteValue;
        w.registerWriteMask = form->leRegisterWriteMask;
        return w;
    }
};

// The direct PMBus command and register access of the "Control && Program"
// pages: the panels' fields, the requests their buttons queue and the
// replies, with the failure boxes. Each request carries its button as
// correlator; a reply of another requester is left alone.
class ProgramPageAccess {
public:
    // The replies of the command panel, by transaction.
    enum class Reply {
        ReadByte,
        ReadWord,
        ReadDoubleWord,
        ReadBlock,
        SendByte,
        WriteByte,
        WriteWord,
        WriteDoubleWord,
        WriteBlock,
    };

    ProgramPageAccess(QWidget* page, const ProgramAccessWidgets& widgets);

    // Called around the PHASE write and READ_IOUT read so that no
    // monitoring request comes between them.
    std::function<void()> pauseMonitoring;
    std::function<void()> resumeMonitoring;

    // The VOUT_MODE exponent a device caches; 0 without a device or value.
    static int voutModeExponent(const Device* device);

    // ---- Command panel
    // Shows the code, size and flags of the current list entry; false when
    // there is none or the model does not know it.
    bool showCommand(const PmBusModelBase* model);
    // Makes the entry of the typed code current, or none.
    void selectCommandByCode();
    // The write value's quick conversions under the exponent.
    void showWriteToolTip(int exponent);
    // Queue the read or the write of the panel; an unsupported size is
    // refused with a warning box naming it.
    void read(PmBusManager* bus, const SDeviceId& deviceId);
    void write(PmBusManager* bus, const SDeviceId& deviceId);
    // A byte, word or double-word read reply.
    void valueRead(Reply kind, void* correlator, const SDeviceId& deviceId, int command, int value,
        const QString& error);
    void blockRead(void* correlator, const QByteArray& value, const QString& error);
    // A write reply; a failed PHASE write ahead of a READ_IOUT read counts
    // as a failed write and keeps the read that follows from being shown.
    void written(Reply kind, void* correlator, int command, const QString& error);

    // ---- Register panel
    void showRegister();
    void selectRegisterByAddress();
    void readRegister(PmBusManager* bus, const SDeviceId& deviceId);
    void registerRead(void* correlator, int value, const QString& error);
    void writeRegister(PmBusManager* bus, const SDeviceId& deviceId);
    void registerWritten(void* correlator, const QString& error);

private:
    void reportFailure(Reply kind, const QString& error);
    void showRead(const PmBusCommandAccess::ReadText& shown);

    QWidget* page = nullptr;
    ProgramAccessWidgets w;
    // READ_IOUT reads whose PHASE write failed, not yet answered.
    int phaseFailedReads = 0;
};
