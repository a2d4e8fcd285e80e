#include "ProgramPageConverters.h"

#include "DMTValue.h"
#include "NumberConverters.h"

#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>

namespace ProgramPageConverters {

namespace {

const QString hexMask = QStringLiteral("\\0\\x>hhhh");

// Shows a conversion; false when every text stays as it was.
bool show(const ConverterWidgets& c, const NumberConverters::Result& result,
    const QString& normalText, const QString& hexText)
{
    if (result.realWorld == normalText && result.hex == hexText && result.binary == c.binary->text()
        && result.explanation == c.explained->text())
        return false;
    c.normal->setText(result.realWorld);
    c.hex->setText(result.hex);
    c.binary->setText(result.binary);
    // The read-only field shows the start of a value longer than the field.
    c.binary->setCursorPosition(0);
    c.explained->setText(result.explanation);
    c.explained->setStyleSheet(
        DMTValue::stateStyleSheet(result.error ? DMTValue::ERROR : DMTValue::OK, false, false));
    c.explained->setToolTip(result.error ? NumberConverters::errorToolTip() : QString());
    return true;
}

} // namespace

void recalculateLinear(const ConverterWidgets& c, const QObject* sender, int exponent)
{
    const QLineEdit* source = sender == c.hex ? c.hex : c.normal;
    const int type = c.type->currentData().toInt();
    const QString normalText = c.normal->text();
    const QString hexText = c.hex->text();
    c.hex->setInputMask(hexMask);

    const NumberConverters::Result result = NumberConverters::convertLinear(type,
        source == c.hex ? NumberConverters::Source::Hex : NumberConverters::Source::RealWorld,
        normalText, hexText, exponent);
    if (!show(c, result, normalText, hexText))
        return;
    qDebug().noquote() << QStringLiteral("recalculateLinearCvt: sender (%1), type (%2), normal "
                                         "(%3), hex encode (%4), bin encode (%5), cvtError (%6)")
                              .arg(source->objectName(), QString::number(type), result.realWorld,
                                  result.hex, result.binary, QString::number(int(result.error)));
}

void recalculateComplement(const ConverterWidgets& c, const QObject* sender)
{
    const QLineEdit* source = sender == c.hex ? c.hex : c.normal;
    const int type = c.type->currentData().toInt();
    const QString normalText = c.normal->text();
    const QString hexText = c.hex->text();
    c.hex->setInputMask(hexMask);

    // A value outside the 16-bit range keeps its low 16 bits and is flagged.
    const NumberConverters::Result result = NumberConverters::convertComplement(type,
        source == c.hex ? NumberConverters::Source::Hex : NumberConverters::Source::RealWorld,
        normalText, hexText);
    if (!show(c, result, normalText, hexText))
        return;
    qDebug().noquote() << QStringLiteral("recalculateCompCvt: sender (%1), type (%2), normal (%3), "
                                         "hex encode (%4), bin encode (%5)")
                              .arg(source->objectName(), QString::number(type), result.realWorld,
                                  result.hex, result.binary);
}

} // namespace ProgramPageConverters
