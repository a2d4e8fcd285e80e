#include "Util.h"

#include "DMTValue.h"
#include "Helpers.h"
#include "SlaveManager.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableWidget>

#include <bitset>

void fillPmBusAddressTable(QTableWidget* table, QWidget* reservedNote,
    const QStringList& addr0Labels, const QStringList& addr1Labels, const QMap<int, int>& addresses)
{
    SlaveManager::instance();
    // Addresses compare by their low 8 bits.
    std::bitset<256> probed;
    for (char address : SlaveManager::scanAddresses())
        probed.set(uchar(address));

    table->clear();
    table->setSortingEnabled(false);
    table->setAlternatingRowColors(true);
    table->setShowGrid(true);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
    QHeaderView* rowHeader = table->verticalHeader();
    rowHeader->setVisible(true);
    rowHeader->setMinimumSectionSize(20);
    rowHeader->setDefaultSectionSize(20);
    rowHeader->setStretchLastSection(false);

    const int rows = addr0Labels.size();
    const int columns = addr1Labels.size();
    table->setRowCount(rows);
    table->setColumnCount(columns);
    table->setHorizontalHeaderLabels(addr1Labels);
    table->setVerticalHeaderLabels(addr0Labels);

    const QBrush reservedBrush { QColor(DMTValue::stateColor(DMTValue::WARN)) };
    int reserved = 0;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const int address = addresses.value(c * rows + r, 0);
            auto* item = new QTableWidgetItem(toHexString(address, 2, true));
            const QString addressText = toDecHexString(address, 2, false);
            if (probed.test(uchar(address))) {
                item->setToolTip(
                    QCoreApplication::translate("Util", "Address %1 is ADDR0 %2 and ADDR1 %3")
                        .arg(addressText, addr0Labels.at(r), addr1Labels.at(c)));
            } else {
                ++reserved;
                item->setText(QStringLiteral("*%1").arg(item->text()));
                item->setToolTip(QCoreApplication::translate(
                    "Util", "Address %1 is reserved by standards and should not be used")
                                     .arg(addressText));
                item->setBackground(reservedBrush);
            }
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            item->setTextAlignment(Qt::AlignCenter);
            table->setItem(r, c, item);
        }
    }
    if (reservedNote)
        reservedNote->setVisible(reserved > 0);
}
