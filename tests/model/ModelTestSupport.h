#pragma once

#include "CommonDataModel.h"

#include <QFile>
#include <QtTest>

// Helpers of the parameter-model tests (common set and both families).
namespace ModelTestSupport {

// "Key=text;Key=text" applied in order through the values' text form.
inline void apply(CommonDataModel& model, const QString& inputs)
{
    for (const QString& input : inputs.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = input.indexOf(QLatin1Char('='));
        DMTValue* value = model.find(input.left(eq), true);
        QVERIFY2(value, qPrintable(input));
        value->setFromString(input.mid(eq + 1));
    }
}

inline QString describe(DMTValue* value)
{
    return QStringLiteral("%1: state %2, errors [%3], warnings [%4]")
        .arg(value->abbrev())
        .arg(value->state())
        .arg(
            value->errors().join(QLatin1String("; ")), value->warnings().join(QLatin1String("; ")));
}

// What the rules left on a value. kind: "E" an error containing the message,
// "W" a warning containing it, "N" the message absent from both, "S" not
// validated and no message at all.
inline void verifyRuleMessage(DMTValue* checked, const QString& kind, const QString& message)
{
    const QString all = (checked->errors() + checked->warnings()).join(QLatin1Char('\n'));
    if (kind == QLatin1String("E")) {
        QVERIFY2(checked->errors().join(QLatin1Char('\n')).contains(message),
            qPrintable(describe(checked)));
        QCOMPARE(checked->state(), int(DMTValue::ERROR));
    } else if (kind == QLatin1String("W")) {
        QVERIFY2(checked->warnings().join(QLatin1Char('\n')).contains(message),
            qPrintable(describe(checked)));
        QVERIFY(checked->state() >= DMTValue::WARN);
    } else if (kind == QLatin1String("N")) {
        QVERIFY2(!all.contains(message), qPrintable(describe(checked)));
    } else {
        QVERIFY2(checked->state() == DMTValue::NOT_VALIDATED, qPrintable(describe(checked)));
        QVERIFY(all.isEmpty());
    }
}

// The number of values in each section list, in the sections' order.
inline QList<int> sectionSizes(const CommonDataModel& model)
{
    return { model.topList.values.size(), model.powerStageList.values.size(),
        model.pinList.values.size(), model.compensationList.values.size(),
        model.configurationList.values.size(), model.protectionList.values.size(),
        model.controlProgramList.values.size(), model.statusMonitorList.values.size(),
        model.firmwareList.values.size(), model.matlabList.values.size() };
}

// Declaration fixtures: one value a line, its fields separated by tabs, with
// backslash, newline and tab escaped; empty lines and '#' lines are skipped.

inline QString number(double x)
{
    return QString::number(x, 'g', 17);
}

inline QString escaped(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return text;
}

inline QString unescaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            out += next == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
                : next == QLatin1Char('t')  ? QChar(QLatin1Char('\t'))
                                            : next;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

inline QStringList fixtureLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines.append(line);
    }
    return lines;
}

// One value's fields, unescaped: section, key, kind, name, units, default,
// minimum, maximum, warning minimum, warning maximum, sig, precision, flags,
// description, options and the kind's extra attribute.
inline QStringList declarationFields(DMTValue* value)
{
    QStringList f;
    f << value->list()->name() << value->abbrev()
      << QString::fromLatin1(value->metaObject()->className()).mid(3) << value->name()
      << value->units();
    if (auto* d = qobject_cast<DMTDouble*>(value)) {
        f << number(d->defaultValue()) << number(d->minimum()) << number(d->maximum())
          << number(d->warningMinimum()) << number(d->warningMaximum()) << QString::number(d->sig())
          << QString::number(d->precision());
    } else {
        QString def;
        if (auto* b = qobject_cast<DMTBoolean*>(value))
            def = b->defaultValue() ? QStringLiteral("true") : QStringLiteral("false");
        else if (auto* s = qobject_cast<DMTString*>(value))
            def = s->defaultValue();
        else if (auto* h = qobject_cast<DMTHexCode*>(value))
            def = h->defaultValue();
        f << def << QString() << QString() << QString() << QString() << QString() << QString();
    }
    QStringList flags;
    if (value->isReadOnly())
        flags << QStringLiteral("RO");
    if (value->isUserConfigurable())
        flags << QStringLiteral("UC");
    if (value->isRangeEnforced())
        flags << QStringLiteral("RE");
    if (value->isInternal())
        flags << QStringLiteral("INT");
    if (value->isOnTheFly())
        flags << QStringLiteral("OTF");
    if (!value->isSupported())
        flags << QStringLiteral("NS");
    f << flags.join(QLatin1Char(' ')) << value->description();
    QStringList options;
    for (const DMTOption& option : value->options())
        options << option.first + QLatin1Char('=') + number(option.second);
    f << options.join(QLatin1Char(';'));
    if (auto* h = qobject_cast<DMTHexCode*>(value))
        f << QStringLiteral("size=%1").arg(h->size());
    else if (auto* e = qobject_cast<DMTErrorString*>(value))
        f << QStringLiteral("display=") + e->displayText();
    else
        f << QString();
    return f;
}

} // namespace ModelTestSupport
