#pragma once

#include "DMTValue.h"

// A hexadecimal number held as text: a register (address, width) or a PMBus
// command (code, data size, access bits).
class DMTHexCode : public DMTValue {
    Q_OBJECT

public:
    // Access bits of a PMBus command.
    enum eAccess : unsigned {
        READ_WRITE = 0x01,
        READ_ONLY = 0x02,
        WRITE_ONLY = 0x04,
        BLOCK = 0x08,
        VARIABLE_LENGTH = 0x10
    };

    explicit DMTHexCode(QObject* parent = nullptr);

    void init(DMTValueList* list, const QString& abbrev, const QString& name, const QString& units,
        const QString& description, bool readOnly, const QString& defaultValue, int size,
        int address, unsigned flags);
    void initRegister(
        DMTValueList* list, int size, const QString& name, int address, const QString& description);
    void initRegisterWithFlags(DMTValueList* list, int size, const QString& name, int code,
        unsigned flags, const QString& description);

    const QString& value() const { return m_val; }
    const QString& valueAsFound() const { return m_vaf; }
    const QString& defaultValue() const { return m_def; }
    int size() const { return m_msz; }
    int address() const { return m_adr; }
    void setAddress(int address) { m_adr = address; }
    unsigned flags() const { return m_flags; }

    void setValue(const QString& text);
    void setFound(const QString& text);
    void setDefaultValue(const QString& text);
    void reset(const QString& text);

    // The stored text's bytes (Latin-1, without "0x") as lower-case hex digits.
    QString textAsHex() const;

    bool isDF() const override;
    bool isEdited() const override;
    void setFromString(QString text) override;
    QString toString() const override;
    void show() override;
    void emitValue() override;

signals:
    void signalValue(QString value);

private:
    QString m_val;
    QString m_vaf;
    QString m_def;
    int m_msz = 0;
    int m_adr = -1;
    unsigned m_flags = 0;
};
