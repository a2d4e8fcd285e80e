#pragma once

#include "DMTString.h"

// An error text (empty: no error) with a display text that shows it; "%1" in
// the display text stands for the error text. Reports ERROR by itself while
// the error text is not empty.
class DMTErrorString : public DMTString {
    Q_OBJECT

public:
    explicit DMTErrorString(QObject* parent = nullptr);

    void setText(const QString& text);
    QString displayText() const;

    int state() const override;
    // Announces the stored display text, whichever field changed.
    void emitValue() override;

private:
    QString m_text;
};
