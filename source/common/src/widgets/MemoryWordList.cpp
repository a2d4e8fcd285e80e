#include "MemoryWordList.h"

#include "Helpers.h"
#include "OtpMap.h"
#include "RomFileLayout.h"

#include <QColor>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QSignalBlocker>

namespace MemoryWordList {

void fill(QComboBox* list, const RomFileLayout& layout, const OtpMapBase* map)
{
    const QSignalBlocker quiet(list);
    list->setMaxVisibleItems(20);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->clear();
    if (layout.getFwConfigAddress() != -1)
        list->addItem(QIcon(), QStringLiteral("*FW_CONFIG"), layout.getFwConfigAddress());
    if (layout.getFwPatchAddress() != -1)
        list->addItem(QIcon(), QStringLiteral("*FW_PATCH"), layout.getFwPatchAddress());
    if (!map)
        return;
    QString section;
    bool first = true;
    for (OtpValue* value : map->values()) {
        list->addItem(QIcon(), value->name(), value->startAddress());
        const QString name = value->section() ? value->section()->name() : QString();
        if (first || name != section)
            list->setItemData(list->count() - 1, QColor(Qt::gray), Qt::BackgroundRole);
        section = name;
        first = false;
    }
}

void showAddress(const QComboBox* list, QLineEdit* address)
{
    const int index = list->currentIndex();
    if (index < 0)
        return;
    address->setText(toHexString(int(list->itemData(index).toUInt()), 4, true));
}

void selectAddress(QComboBox* list, const QLineEdit* address)
{
    bool typed = false;
    const uint value = hexField(address->text(), &typed);
    int found = -1;
    for (int i = 0; typed && i < list->count() && found < 0; ++i) {
        bool ok = false;
        const uint data = list->itemData(i).toUInt(&ok);
        if (ok && data == value)
            found = i;
    }
    list->setCurrentIndex(found);
}

uint hexField(const QString& text, bool* ok)
{
    bool parsed = false;
    const uint value = QString(text).remove(QStringLiteral("0x")).trimmed().toUInt(&parsed, 16);
    if (ok)
        *ok = parsed;
    return parsed ? value : 0;
}

} // namespace MemoryWordList
