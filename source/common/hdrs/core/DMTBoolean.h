#pragma once

#include "DMTValue.h"

// A switch: an enable bit or an on/off option.
class DMTBoolean : public DMTValue {
    Q_OBJECT

public:
    explicit DMTBoolean(QObject* parent = nullptr);

    void init(DMTValueList* list, const QString& abbrev, const QString& name, const QString& units,
        const QString& description, bool readOnly, bool defaultValue);

    bool value() const { return m_val; }
    bool valueAsFound() const { return m_vaf; }
    bool defaultValue() const { return m_def; }

    void setValue(bool b);
    void setFound(bool b);
    void setDefaultValue(bool b);
    void reset(bool b);

    bool isDF() const override;
    bool isEdited() const override;
    void setFromString(QString text) override;
    QString toString() const override;
    void show() override;
    void emitValue() override;

signals:
    void signalValue(bool value);

private:
    void store(bool b);

    bool m_val = false;
    bool m_vaf = false;
    bool m_def = false;
};
