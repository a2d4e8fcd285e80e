#pragma once

#include "DMTHexCode.h"
#include "DMTValue.h"
#include "DeviceValueModel.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QRecursiveMutex>
#include <QSet>
#include <QString>
#include <QStringList>

struct SDeviceInfo;

// The controller registers of one device type and firmware revision, each a
// DMTHexCode whose address is the register address (-1: absent in this
// revision) and whose size is the width in hexadecimal digits, grouped in
// named blocks. The family models own the blocks and registers and declare
// them in initialize(). A rebuild may run on another thread than the lookups:
// the table is rebuilt under a lock that every lookup takes too, so a reader
// never sees a half-built table.
class RegisterModelBase : public DeviceValueModel {
    Q_OBJECT
public:
    explicit RegisterModelBase(QObject* parent = nullptr);
    ~RegisterModelBase() override;

    void setRevisionAndModel(const QString& revision, const QString& model);
    QList<DMTValue*> getRegisters() const;
    QStringList getBlockNames() const;
    int getRegisterAddress(const QString& name) const;
    // The register's address at another firmware revision of the same family;
    // an empty revision means the model's own. The base knows only its own.
    virtual int registerAddressAt(const QString& name, const QString& revision) const;
    QString getRegisterName(int address) const;
    // Every address for which getRegisterName gives a name, in one pass.
    QSet<int> getNamedAddresses() const;
    DMTValue* findRegister(const QString& name, bool abbreviationOnly) const;
    void setRegisterAddress(const QString& name, int address, bool releaseOldHolder);
    void addRegisterAlias(const QString& alias, const QString& target);
    void createRegAddressMap();
    QMap<int, int> getRegisterData() const;
    static QList<QPair<DMTValue*, DMTValue*>> pairRegisters(
        const RegisterModelBase& a, const RegisterModelBase& b);
    // Copies the other model's register values by position. Both models must
    // hold the same number of registers; otherwise nothing is copied and false
    // returned.
    bool copyValues(const RegisterModelBase& other);
    void clearFoundFlags();
    void printRegAddressMap() const;
    // Loads register values from a register image (address -> value).
    bool generateFromRegisterImage(const QMap<int, int>& registerImage);

public slots:
    // Loads register values from the device's register image.
    virtual bool generate(const SDeviceInfo& info);
    virtual void initialize();

protected:
    // Held while the table is rebuilt and while it is read.
    mutable QRecursiveMutex tableMutex;
    QMap<QString, int> nameToAddress;
    QList<DMTValueList*> blocks;
    QMap<QString, QString> aliases;

private:
    // The table for a revision and model; false when nothing had to change.
    bool rebuild(const QString& revision, const QString& model);
};
