#include "ShowDevice.h"

#include "ui_MainWindow.h"

#include "BoardManager.h"
#include "Device.h"
#include "DeviceManager.h"
#include "Helpers.h"

#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QTableWidgetItem>

namespace {

void copyStatusLabel(const QLabel* from, QLabel* to)
{
    to->setText(from->text());
    to->setToolTip(from->toolTip());
    to->setStyleSheet(from->styleSheet());
    to->setVisible(!from->text().isEmpty());
}

} // namespace

ShowDevice::ShowDevice(QWidget* parent, const Ui::MainWindow* mainWindow) : QDialog(parent)
{
    setupUi(this);
    setWindowTitle(tr("Device Details"));

    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (device && device->isFwSupported()) {
        const SDeviceInfo& info = device->getDeviceInfo();
        const QString adapter = device->getDeviceId().serialNumber;
        lDeviceModel->setText(info.mfrModel);
        lDeviceId->setText(info.mfrId);
        lDeviceSerial->setText(info.mfrSerial);
        lDeviceVersion->setText(info.mfrRevision);
        lDriverVersion->setText(BoardManager::instance()->driverVersion(adapter));
        lDongleVersion->setText(BoardManager::instance()->dongleVersion(adapter));
        copyStatusLabel(mainWindow->lDeviceModelStatus, lDeviceModelStatus);
        copyStatusLabel(mainWindow->lDeviceVersionStatus, lDeviceVersionStatus);
        fillStateTable(mainWindow);
    }
    setFixedSize(width(), height());
}

QString ShowDevice::picturePath(const QString& labelText)
{
    QString text = labelText;
    text.remove(QStringLiteral("<img src=\""));
    text.remove(QStringLiteral("\" />"));
    return text.split(QLatin1Char(' '), Qt::KeepEmptyParts).last();
}

QString ShowDevice::explanation(const QString& toolTip)
{
    QString text = toolTip;
    text.replace(QLatin1Char('\n'), QStringLiteral(". "));
    return text + QLatin1Char('.');
}

void ShowDevice::fillStateTable(const Ui::MainWindow* mainWindow)
{
    table->verticalHeader()->setMinimumSectionSize(10);
    table->horizontalHeader()->setMinimumSectionSize(100);
    const int widths[] = { 80, 80, 80, 340 };
    for (int column = 0; column < 4; ++column)
        table->setColumnWidth(column, widths[column]);

    const QLabel* const labels[] = { mainWindow->lDeviceConfiguredStatus,
        mainWindow->lDeviceExtTempCalStatus, mainWindow->lDeviceIoutCalStatus };
    // Whole resource paths are compared: a picture whose name merely contains
    // another's (or a path that only starts like one) is not that picture.
    const QString good = getImagePath(QStringLiteral("good-icon-mini.png"));
    const QString good2 = getImagePath(QStringLiteral("good2-icon-mini.png"));
    const QString partial = getImagePath(QStringLiteral("partial-good-icon-mini.png"));
    const QString error = getImagePath(QStringLiteral("error-icon-mini.png"));
    for (int row = 0; row < table->rowCount(); ++row) {
        if (row >= 3 || !labels[row])
            continue;
        const QLabel* label = labels[row];
        const QString path = picturePath(label->text());
        const bool nonVolatileGood = path == good2 || path == good;
        const bool volatileGood = path == good2 || path == partial;
        // Overall shows the label's own picture, the other two what it says
        // of the non-volatile and the volatile side.
        const QString pictures[] = { path, nonVolatileGood ? good : error,
            volatileGood ? partial : error };
        for (int column = 0; column < table->columnCount(); ++column) {
            auto* item = new QTableWidgetItem();
            if (column < 3) {
                if (!pictures[column].isEmpty())
                    item->setIcon(QIcon(pictures[column]));
                item->setData(Qt::UserRole, pictures[column]);
            } else {
                item->setText(explanation(label->toolTip()));
            }
            item->setFlags(Qt::ItemIsEnabled);
            table->setItem(row, column, item);
        }
        table->setRowHeight(row, 60);
    }
}

void ShowDevice::on_pbOk_clicked()
{
    close();
}
