#pragma once

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QString>

class CommonDataModel;
class OtpSection;
struct SDeviceInfo;

// Why an OTP image is interpreted back into a parameter model.
enum eInterpretType {
    InterpretProjectFile = 1, // a project file's OTP values
    InterpretDeviceCache = 2, // a device's cached model (after a write or a cache restore)
    InterpretDeviceRead = 3 // a device's OTP read-back
};

// One named field of an OTP section, 16 or 32 bits wide at a word offset.
class OtpValue : public QObject {
    Q_OBJECT
public:
    explicit OtpValue(QObject* parent = nullptr);

    const QString& name() const { return m_name; }
    OtpSection* section() const { return m_section; }
    int offset() const { return m_offset; }
    int bits() const { return m_bits; }
    bool isVotp() const { return m_votp; }
    int value() const { return m_value; }
    bool isSet() const { return m_isSet; }
    // Section base + offset (offset alone while the value has no section).
    int startAddress() const;
    // Number of image words the value covers (bits / 16).
    int wordCount() const { return m_bits / 16; }

    int addToOtpData(QMap<int, int>& image) const;
    bool setFromOtpData(const QMap<int, int>& image, bool unsetIfMissing);
    void setValue(int v);
    // The nearest int (halves away from zero); beyond the int range it
    // saturates and NaN gives 0.
    void setValue(double x);
    static int nearest(double x);
    void unset();
    bool isReserved() const;
    void markReserved();

signals:
    void valueSet(int value);
    void valueUnset();

private:
    friend class OtpMapBase;

    QString m_name;
    OtpSection* m_section = nullptr;
    int m_offset = 0;
    int m_bits = 0;
    bool m_votp = false;
    int m_value = 0;
    bool m_isSet = false;
};

// A named section of the OTP map: a base address and its values.
class OtpSection : public QObject {
    Q_OBJECT
public:
    explicit OtpSection(QObject* parent = nullptr);

    const QString& text() const { return m_text; }
    const QString& name() const { return m_name; }
    int base() const { return m_base; }
    const QList<OtpValue*>& values() const { return m_values; }
    int lastAddress() const;

private:
    friend class OtpMapBase;

    QString m_text;
    QString m_name;
    int m_base = 0;
    QList<OtpValue*> m_values;
};

// The generic OTP map: sections and values keyed by address, the conversion
// between values and the OTP image (word address -> 16-bit word). Family maps
// derive from it, own their sections and values as members and register them
// in their initialize().
class OtpMapBase : public QObject {
    Q_OBJECT
public:
    // One masked register write proposed for on-the-fly configuration.
    struct RegisterUpdate {
        int address = 0;
        int value = 0;
        int mask = 0;
    };

    explicit OtpMapBase(QObject* parent = nullptr);
    ~OtpMapBase() override;

    const QString& model() const { return m_model; }
    const QString& revision() const { return m_revision; }
    const QMap<int, OtpSection*>& sections() const { return m_sections; }
    const QMap<int, OtpValue*>& values() const { return m_values; }

    void setRevisionAndModel(QString revision, QString model);
    void init(OtpSection& section, const QString& text, const QString& name, int base);
    void init(
        OtpValue& value, const QString& name, OtpSection& section, int bits, bool votp, int offset);

    QStringList getSectionTexts() const;
    OtpValue* findValue(const QString& name) const;
    OtpValue* findValueAt(int address) const;
    QString getAddressName(int address) const;
    int firstAddress() const;
    int lastAddress() const;
    static QList<QPair<OtpValue*, OtpValue*>> pairValues(const OtpMapBase& a, const OtpMapBase& b);

    QMap<int, int> getOtpData() const;
    void unsetValues();
    // Copies the other map's raw values by position. Both maps must hold the
    // same number of values; otherwise nothing is copied and false returned.
    bool copyValues(const OtpMapBase& other);
    void removeRange(int from, int to);
    static void addRegisterUpdate(
        QList<OtpMapBase::RegisterUpdate>& list, int value, int address, int mask, int shift);
    void show(QString text) const;

public slots:
    virtual bool generate(CommonDataModel& model, const QString& revision, bool flag);
    virtual bool generate(const SDeviceInfo& info);
    virtual bool interpret(
        CommonDataModel& model, const QString& revision, QString& modelText, eInterpretType type);
    virtual QList<OtpMapBase::RegisterUpdate> createOnTheFlyRegisterUpdates(
        const SDeviceInfo& info);
    virtual void initialize();

signals:
    void initialized();
    void valueSet(OtpValue& otpValue);
    void valueUnset(OtpValue& otpValue);

public slots:
    void valueSet();
    void valueUnset();

private:
    QString m_model;
    QString m_revision;
    QMap<int, OtpSection*> m_sections;
    QMap<int, OtpValue*> m_values;
    int m_maxWords = 0; // widest registered value, in words
};

Q_DECLARE_METATYPE(OtpMapBase::RegisterUpdate)
