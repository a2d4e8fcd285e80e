#pragma once

#include "DMTValue.h"

// A free text, compared exactly and with case.
class DMTString : public DMTValue {
    Q_OBJECT

public:
    explicit DMTString(QObject* parent = nullptr);

    void init(DMTValueList* list, const QString& abbrev, const QString& name, const QString& units,
        const QString& description, bool readOnly, const QString& defaultValue);

    const QString& valueAsFound() const { return m_vaf; }
    const QString& defaultValue() const { return m_def; }

    void setValue(const QString& text);
    void setFound(const QString& text);
    void setDefaultValue(const QString& text);
    void reset(const QString& text);

    bool isDF() const override;
    bool isEdited() const override;
    void setFromString(QString text) override;
    // The current text; also the value accessor.
    QString toString() const override;
    void show() override;
    void emitValue() override;

signals:
    void signalValue(QString value);

protected:
    const QString& text() const { return m_val; }

private:
    QString m_val;
    QString m_vaf;
    QString m_def;
};
