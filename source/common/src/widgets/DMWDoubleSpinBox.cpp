#include "DMWidgets.h"

#include "DMTDouble.h"

#include <QLineEdit>
#include <QLocale>

#include <cmath>

// The spin box's edit field covers the box; it draws the box's markers.
class DMWSpinEdit : public QLineEdit {
public:
    explicit DMWSpinEdit(DMWDoubleSpinBox* box) : QLineEdit(box), m_box(box) { }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLineEdit::paintEvent(event);
        m_box->paintMarkers(this);
    }

private:
    DMWDoubleSpinBox* m_box;
};

void DMWDoubleSpinBox::markersChanged()
{
    lineEdit()->setTextMargins(markerMargins());
}

namespace {

// Decimals of a value; a value without precision shows six, as its text does.
int decimalsOf(const DMTDouble* number)
{
    return number->precision() < 0 ? 6 : number->precision();
}

} // namespace

DMWDoubleSpinBox::DMWDoubleSpinBox(QWidget* parent, DMTValue* value)
    : QDoubleSpinBox(parent), DMWBase(this)
{
    setOnTheFlyBeside();
    setLineEdit(new DMWSpinEdit(this));
    connect(this, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
        &DMWDoubleSpinBox::writeValue);
    if (value)
        setDMT(value);
}

void DMWDoubleSpinBox::setupFromValue()
{
    // Numbers read and show as the values' texts do: point, no grouping.
    setLocale(QLocale::c());
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const auto* number = qobject_cast<const DMTDouble*>(dmt());
    if (!number)
        return;
    const int decimals = decimalsOf(number);
    setDecimals(decimals);
    setSingleStep(std::pow(10.0, 1 - decimals));
    if (number->isRangeEnforced()) {
        setRange(number->minimum() == -1 ? openMinimum : number->minimum(),
            number->maximum() == -1 ? openMaximum : number->maximum());
    } else {
        setRange(openMinimum, openMaximum);
    }
}

QValidator::State DMWDoubleSpinBox::validate(QString& input, int& pos) const
{
    // The box would take a comma for grouping and drop it: "5,5" is 55.
    if (input.contains(QLatin1Char(',')))
        return QValidator::Invalid;
    return QDoubleSpinBox::validate(input, pos);
}

double DMWDoubleSpinBox::shownNumber() const
{
    const DMTValue* value = dmt();
    const auto* number = qobject_cast<const DMTDouble*>(value);
    const double x = number ? number->value() : value->toString().toDouble();
    // What setValue would make of it: reduced to the decimals, held in range.
    const double reduced = QString::number(x, 'f', decimals()).toDouble();
    return qBound(minimum(), reduced, maximum());
}

void DMWDoubleSpinBox::refreshValue()
{
    if (!dmt())
        return;
    const double shown = shownNumber();
    if (value() != shown)
        refreshing([&] { setValue(shown); });
}

void DMWDoubleSpinBox::writeValue(double number)
{
    if (!canWrite())
        return;
    if (auto* target = qobject_cast<DMTDouble*>(dmt()))
        target->setValue(number);
    else
        dmt()->setFromString(QString::number(number, 'f', decimals()));
    refreshValue();
}
