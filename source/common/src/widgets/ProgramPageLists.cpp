#include "ProgramPageLists.h"

#include "DMTHexCode.h"
#include "NumberConverters.h"
#include "PmBusModel.h"
#include "RegisterModel.h"

#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace ProgramPageLists {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ProgramPageLists", text);
}

void prepareFixedList(QComboBox* list)
{
    list->setEditable(false);
    list->clear();
}

} // namespace

void prepareList(QComboBox* list)
{
    list->setMaxVisibleItems(20);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->clear();
}

void selectByData(QComboBox* list, uint value)
{
    int found = -1;
    for (int i = 0; i < list->count() && found < 0; ++i) {
        bool ok = false;
        const uint data = list->itemData(i).toUInt(&ok);
        if (ok && data == value)
            found = i;
    }
    list->setCurrentIndex(found);
}

uint hexField(const QString& text)
{
    bool ok = false;
    const uint value = QString(text).remove(QStringLiteral("0x")).trimmed().toUInt(&ok, 16);
    return ok ? value : 0;
}

bool hexFieldEmpty(const QString& text)
{
    return QString(text).remove(QStringLiteral("0x")).trimmed().isEmpty();
}

QString commandName(const QString& itemText)
{
    static const QRegularExpression notWord(QStringLiteral("\\W"));
    return QString(itemText).remove(notWord).trimmed();
}

void fillCommandList(QComboBox* list, const PmBusModelBase* model, bool developer)
{
    prepareList(list);
    const QSignalBlocker quiet(list);
    if (!model)
        return;
    for (DMTValue* value : model->getCommands()) {
        auto* command = qobject_cast<DMTHexCode*>(value);
        if (!command || !(command->isSupported() || developer))
            continue;
        const QString marker = command->isSupported() ? QString() : QStringLiteral("    !");
        list->addItem(QIcon(), marker + command->name(), command->address());
    }
}

void fillRegisterList(QComboBox* list, const RegisterModelBase* model)
{
    prepareList(list);
    const QSignalBlocker quiet(list);
    if (!model)
        return;
    QString block;
    bool first = true;
    for (DMTValue* value : model->getRegisters()) {
        auto* reg = qobject_cast<DMTHexCode*>(value);
        if (!reg || !reg->isSupported())
            continue;
        const QString text = reg->description().isEmpty()
            ? reg->name()
            : QStringLiteral("%1 (%2)").arg(reg->name(), reg->description());
        list->addItem(QIcon(), text, reg->address());
        const QString owner = reg->list() ? reg->list()->name() : QString();
        if (first || owner != block)
            list->setItemData(list->count() - 1, QColor(Qt::gray), Qt::BackgroundRole);
        block = owner;
        first = false;
    }
}

void fillScanTypes(QComboBox* list)
{
    const QSignalBlocker quiet(list);
    prepareFixedList(list);
    list->addItem(tr("Loops"), 0);
    list->addItem(tr("Seconds"), 1);
}

void fillLinearFormats(QComboBox* list)
{
    const QSignalBlocker quiet(list);
    prepareFixedList(list);
    list->addItem(QStringLiteral("L11  [Misc] (N 5b:2c, Y 11b:2c)"), int(NumberConverters::L11));
    list->addItem(QStringLiteral("L16  [VOut] (N 5b:2c, Y 16b:uint)"), int(NumberConverters::L16));
    list->addItem(QStringLiteral("L16S [VOut] (N 5b:2c, Y 16b:2c)"), int(NumberConverters::L16S));
}

void fillComplementFormats(QComboBox* list)
{
    const QSignalBlocker quiet(list);
    prepareFixedList(list);
    list->addItem(tr("Two's complement"), int(NumberConverters::TwosComplement));
}

} // namespace ProgramPageLists
