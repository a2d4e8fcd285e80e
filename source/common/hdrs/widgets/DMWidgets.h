#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QMetaObject>
#include <QPointer>
#include <QRadioButton>
#include <QSlider>
#include <QString>

#include "DMTValue.h"
#include "ElidedCaptions.h"

// The part every data-model widget shares: the bound value, the copy of the
// value into the widget, the write-back of user changes, the state display
// (tool tip, status tip, style sheet) and the modified and on-the-fly markers.
// Not a QObject: each widget class pairs it with its Qt widget.
//
// A widget never owns its value, and a value may die first; the widget then
// keeps what it showed and writes nothing. A refresh of the widget from its
// value never writes back.
class DMWBase {
public:
    explicit DMWBase(QWidget* widget);
    virtual ~DMWBase();

    DMWBase(const DMWBase&) = delete;
    DMWBase& operator=(const DMWBase&) = delete;

    // Binds the widget to the value (a later call replaces the binding; the
    // same value again adds nothing); false for null.
    virtual bool setDMT(DMTValue* value);
    DMTValue* dmt() const { return m_value.data(); }

    // The bound value's state as last shown; an undefined value is
    // revalidated first.
    int displayState();
    double scale() const { return m_scale; }

    // Copies the value into the widget where the two differ.
    virtual void refreshValue() = 0;
    // Rebuilds tool tip, status tip ("description|||abbrev|||range and
    // units|||state") and style sheet; sets each that differs.
    void refreshDisplayState();

    // The value as shown: infinity as its sign.
    static QString valueText(const DMTValue* value);

protected:
    // Class set-up from a newly bound value.
    virtual void setupFromValue() { }
    // The options of the value changed.
    virtual void optionsChanged() { refreshValue(); }
    // The value's tool tip text followed by the line naming its range.
    virtual QString toolTipFor(const QString& rangeLine) const;

    void setScale(double scale) { m_scale = scale; }

    // Runs f with this widget's own write-back suppressed.
    template<typename F>
    void refreshing(F f)
    {
        const bool was = m_refreshing;
        m_refreshing = true;
        f();
        m_refreshing = was;
    }

    // True when the user's change may be written: bound, not a refresh.
    bool canWrite() const { return m_value && !m_refreshing; }

    // Draws the markers over whatever the widget painted.
    void paintMarkers(QWidget* target) const;
    // The room the shown markers take at the left and right of the widget's
    // top edge; text kept out of it stays readable.
    QMargins markerMargins() const;
    // The markers shown may have changed.
    virtual void markersChanged() { }
    // Value fields: the on-the-fly marker stands beside the field, clear of
    // its text and frame, rather than in its corner.
    void setOnTheFlyBeside() { m_onTheFlyBeside = true; }

private:
    void release();
    bool onTheFlyBeside() const;
    void updateMarkers();
    void refreshStyleSheet();
    void followSelfValidation();
    void setDisplayState(int state);

    QWidget* const m_widget;
    QPointer<DMTValue> m_value;
    QPointer<QWidget> m_sideMarker;
    bool m_onTheFlyBeside = false;
    QMetaObject::Connection m_connections[4];
    QString m_formStyleSheet;
    bool m_formStyleTaken = false;
    bool m_refreshing = false;
    bool m_revalidating = false;
    bool m_tipsPending = false;
    int m_displayState = DMTValue::UNDEFINED;
    double m_scale = 1;
};

// Shows the value as text; writes the user's text when editing finishes. A
// number gets a C-locale validator (exponents and the infinity sign allowed),
// a hexadecimal code an input mask of its width.
class DMWLineEdit : public QLineEdit, public DMWBase {
    Q_OBJECT

public:
    explicit DMWLineEdit(QWidget* parent = nullptr, DMTValue* value = nullptr);

    void refreshValue() override;
    void writeValue();

protected:
    void markersChanged() override;
    void setupFromValue() override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showValue();
    void applyHexMask(int digits);

    QString m_shownText;
    QValidator* m_ownValidator = nullptr; // shared by the number fields
    int m_maskDigits = 0;
};

// Items are the value's options (data: the option's number); writes the
// chosen number, or the chosen text for a string value. The current text
// keeps clear of the marker and is elided where the box is too narrow.
class DMWComboBox : public ElidedComboBox, public DMWBase {
    Q_OBJECT

public:
    explicit DMWComboBox(QWidget* parent = nullptr, DMTValue* value = nullptr);

    void refreshValue() override;
    void writeValue(int index);

protected:
    void setupFromValue() override;
    void optionsChanged() override;
    void paintEvent(QPaintEvent* event) override;
    int textIndent() const override;

private:
    void rebuildItems();
    int indexOfValue() const;
};

// Checked while the value's text is a non-zero number; writes "1" or "0" on
// every state change, also one made by code. Ignores the read-only flag.
class DMWCheckBox : public QCheckBox, public DMWBase {
    Q_OBJECT

public:
    explicit DMWCheckBox(QWidget* parent = nullptr, DMTValue* value = nullptr);

    void refreshValue() override;
    void writeValue(int state);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// As the check box, on every toggle: a button that its group unchecks
// writes "0" into its value.
class DMWRadioButton : public QRadioButton, public DMWBase {
    Q_OBJECT

public:
    explicit DMWRadioButton(QWidget* parent = nullptr, DMTValue* value = nullptr);

    void refreshValue() override;
    void writeValue(bool checked);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Decimals from the value's precision, C locale (a comma is refused),
// right-aligned; the value's limits as range only when it enforces them.
// Writes the number on every value change.
class DMWDoubleSpinBox : public QDoubleSpinBox, public DMWBase {
    Q_OBJECT

public:
    explicit DMWDoubleSpinBox(QWidget* parent = nullptr, DMTValue* value = nullptr);

    void refreshValue() override;
    void writeValue(double number);

    // Spin box range of a value that does not enforce its own.
    static constexpr double openMinimum = -2147483648.0;
    static constexpr double openMaximum = 2147483647.0;

protected:
    void markersChanged() override;
    void setupFromValue() override;
    QValidator::State validate(QString& input, int& pos) const override;

private:
    double shownNumber() const;
    friend class DMWSpinEdit;
};

// Read-only display: the value's option text when one matches, else its text.
class DMWLabel : public QLabel, public DMWBase {
    Q_OBJECT

public:
    explicit DMWLabel(QWidget* parent = nullptr, DMTValue* value = nullptr);

    void refreshValue() override;

protected:
    void setupFromValue() override;
    void paintEvent(QPaintEvent* event) override;
};

// A small picture carrying the value's text as the first line of its tool
// tip; bound without a picture of its own it shows the information picture.
class DMWIcon : public QLabel, public DMWBase {
    Q_OBJECT

public:
    explicit DMWIcon(QWidget* parent = nullptr, DMTValue* value = nullptr);

    void refreshValue() override;

protected:
    void setupFromValue() override;
    QString toolTipFor(const QString& rangeLine) const override;
    void paintEvent(QPaintEvent* event) override;
};

// Slider and dial show value × scale (10^precision) and write when the user
// lets go, or after a step made without dragging (keys, wheel, page clicks).
class DMWSlider : public QSlider, public DMWBase {
    Q_OBJECT

public:
    explicit DMWSlider(QWidget* parent = nullptr, DMTValue* value = nullptr);

    void refreshValue() override;
    void writeValue();

protected:
    void setupFromValue() override;
    void paintEvent(QPaintEvent* event) override;
};

class DMWDial : public QDial, public DMWBase {
    Q_OBJECT

public:
    explicit DMWDial(QWidget* parent = nullptr, DMTValue* value = nullptr);

    void refreshValue() override;
    void writeValue();

protected:
    void setupFromValue() override;
    void paintEvent(QPaintEvent* event) override;
};

// Shows the value's text in segments.
class DMWLCDNumber : public QLCDNumber, public DMWBase {
    Q_OBJECT

public:
    explicit DMWLCDNumber(QWidget* parent = nullptr, DMTValue* value = nullptr);

    void refreshValue() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
