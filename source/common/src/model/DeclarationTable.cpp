#include "DeclarationTable.h"

#include <QCoreApplication>

namespace {

bool hasPlaceholder(const QString& text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('%') && text.at(i + 1) >= QLatin1Char('1')
            && text.at(i + 1) <= QLatin1Char('9'))
            return true;
    }
    return false;
}

QString translated(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

} // namespace

namespace DeclarationEngine {

QString complete(QString text, const QStringList& args)
{
    for (const QString& arg : args) {
        if (!hasPlaceholder(text))
            break;
        text = text.arg(arg);
    }
    return text;
}

DMTOptionList options(const DeclOptionList& list, const char* trContext)
{
    DMTOptionList result;
    result.reserve(list.count);
    const QStringList args = list.arg ? QStringList { QString::fromUtf8(list.arg) } : QStringList();
    for (int i = 0; i < list.count; ++i) {
        const DeclOption& option = list.items[i];
        QString text
            = list.translate ? translated(trContext, option.text) : QString::fromUtf8(option.text);
        result.append(DMTOption(complete(text, args), option.value));
    }
    return result;
}

void declare(DMTValue* value, DeclKind kind, const DeclCells& row, DeclContext& context)
{
    if (row.flags & context.skipFlags)
        return;
    if (kind == DeclKind::None) {
        if (context.hooks)
            context.hooks->expandDeclarations(row.hook, row, context);
        return;
    }

    const QStringList indexArgs
        = context.index >= 0 ? QStringList { QString::number(context.index) } : QStringList();
    const QStringList& args = context.descArgs.isEmpty() ? indexArgs : context.descArgs;

    DeclItem item;
    item.key = context.keyPrefix + complete(QString::fromUtf8(row.key), indexArgs);
    if (row.flags & DeclFlag::NameTemplate)
        item.name = complete(translated(context.trContext, row.name), args);
    else
        item.name = context.namePrefix + complete(QString::fromUtf8(row.name), indexArgs);
    if (row.description && *row.description)
        item.description = complete(translated(context.trContext, row.description), args);
    if (row.text)
        item.text = QString::fromUtf8(row.text);
    item.definition.units = QString::fromUtf8(row.units);
    item.definition.defaultValue = row.def;
    item.definition.minimum = row.min;
    item.definition.maximum = row.max;
    item.definition.significantDigits = row.sig;
    item.definition.precision = row.pre;
    item.readOnly = row.flags & DeclFlag::RO;

    if (row.hook && context.hooks)
        context.hooks->beforeDeclaration(row.hook, row, context, item, value);

    const ValueDefinition& d = item.definition;
    switch (kind) {
    case DeclKind::Double:
        static_cast<DMTDouble*>(value)->init(context.list, item.key, item.name, d.units,
            item.description, item.readOnly, d.defaultValue, d.minimum, d.maximum,
            d.significantDigits, d.precision, -1, -1);
        break;
    case DeclKind::Boolean:
        static_cast<DMTBoolean*>(value)->init(context.list, item.key, item.name, d.units,
            item.description, item.readOnly, d.defaultValue != 0);
        break;
    case DeclKind::String:
    case DeclKind::ErrorString:
        static_cast<DMTString*>(value)->init(
            context.list, item.key, item.name, d.units, item.description, item.readOnly, item.text);
        break;
    case DeclKind::HexCode:
        static_cast<DMTHexCode*>(value)->init(context.list, item.key, item.name, d.units,
            item.description, item.readOnly, item.text, row.size, -1, 0);
        break;
    case DeclKind::None:
        break;
    }

    if (row.flags & DeclFlag::UC)
        value->setUserConfigurable(true);
    if (row.flags & DeclFlag::RE)
        value->setRangeEnforced(true);
    if (row.options)
        value->setOptions(options(*row.options, context.trContext));

    if (row.hook && context.hooks)
        context.hooks->afterDeclaration(row.hook, row, context, item, value);
}

} // namespace DeclarationEngine
