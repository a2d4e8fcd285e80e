#include "MemoryWordAccess.h"

#include "Helpers.h"
#include "MemoryDumpRange.h"
#include "MemoryWordList.h"
#include "RomFile.h"
#include "SafeToProgram.h"
#include "Settings.h"

#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

using MemoryWordList::hexField;

namespace {

int field(const QLineEdit* edit)
{
    return int(hexField(edit->text()));
}

} // namespace

void MemoryWordAccess::startEdited(QLineEdit* start, QLineEdit* end, QLineEdit* length)
{
    const MemoryDumpRange::Fields fields = MemoryDumpRange::startEdited(field(start), field(end));
    if (fields.end != field(end))
        end->setText(start->text());
    length->setText(QString::number(fields.length));
}

void MemoryWordAccess::endEdited(QLineEdit* start, QLineEdit* end, QLineEdit* length)
{
    const MemoryDumpRange::Fields fields = MemoryDumpRange::endEdited(field(start), field(end));
    if (fields.start != field(start))
        start->setText(end->text());
    length->setText(QString::number(fields.length));
}

void MemoryWordAccess::lengthEdited(QLineEdit* start, QLineEdit* end, QLineEdit* length)
{
    bool ok = false;
    const int words = length->text().trimmed().toInt(&ok, 10);
    const MemoryDumpRange::Fields fields
        = MemoryDumpRange::lengthEdited(field(start), ok ? words : 0);
    if (!ok || words < 1)
        length->setText(QStringLiteral("1"));
    end->setText(toHexString(fields.end, 4, true));
}

QList<int> MemoryWordAccess::dumpAddresses(
    QWidget* parent, const QLineEdit* start, const QLineEdit* end, int lastAddress)
{
    const MemoryDumpRange::Addresses range
        = MemoryDumpRange::addresses(field(start), field(end), lastAddress);
    if (range.problem == MemoryDumpRange::Problem::None)
        return range.addresses;
    qWarning().noquote()
        << QStringLiteral("Memory dump range refused: %1 to %2").arg(start->text(), end->text());
    QMessageBox::warning(parent, tr("Memory Dump"),
        range.problem == MemoryDumpRange::Problem::Wrapped
            ? tr("The end address %1 lies below the start address %2: no words to read.")
                  .arg(end->text(), start->text())
            : tr("The start address %1 lies past the last memory address %2.")
                  .arg(start->text(), toHexString(lastAddress, 4, true)),
        QMessageBox::Ok);
    return {};
}

QString MemoryWordAccess::chooseDumpFile(QWidget* parent)
{
    const QString filters = RomFile::getFileFilter();
    const QFileInfo last(lastRomFile_Dump);
    QString selected = getSelectedFilter(filters, last.suffix());
    const QString chosen = QFileDialog::getSaveFileName(parent, tr("Save as ROM file"),
        last.absolutePath(), filters, &selected, getFileDialogOptions());
    const QString fileName = chosen.isEmpty() ? QString() : appendFilterExtension(chosen, selected);
    if (!fileName.isEmpty())
        lastRomFile_Dump = fileName;
    return fileName;
}

bool MemoryWordAccess::saveDump(QWidget* parent, const QString& fileName,
    const QMap<int, int>& words, const QString& model, const QString& revision)
{
    if (model.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Device no longer present, memory dump not saved");
        QMessageBox::critical(parent, deviceRemovedTitle(),
            tr("Device no longer present, the memory dump was not saved."));
        return false;
    }
    RomFile romFile;
    if (!romFile.save(fileName, words, model, revision, QStringLiteral("Memory dump"))) {
        qWarning().noquote() << QStringLiteral("Failed to save memory dump as ROM file %1: %2")
                                    .arg(fileName, romFile.getError());
        QMessageBox::critical(parent, tr("Save memory dump as ROM file"), romFile.getError());
        return false;
    }
    qCritical().noquote() << QStringLiteral("Saved memory dump as ROM file %1").arg(fileName);
    return true;
}

bool MemoryWordAccess::confirmWrite(QWidget* parent, const QLineEdit* addressField,
    const QLineEdit* valueField, int& address, int& value)
{
    // An empty field would write address 0 or value 0.
    bool addressOk = false;
    bool valueOk = false;
    address = int(hexField(addressField->text(), &addressOk));
    value = int(hexField(valueField->text(), &valueOk));
    if (!addressOk || !valueOk) {
        qWarning() << "Memory write needs an address and a value";
        QMessageBox::warning(parent, tr("Write OTP Address"),
            tr("Enter the memory address and the value to write."), QMessageBox::Ok);
        return false;
    }
    qDebug() << "Asking for confirmation to write OTP address";
    const auto answer = QMessageBox::warning(parent, tr("Write OTP Address"),
        tr("Writing to this device address is permanent: 0x%1 = 0x%2.\n\n"
           "Are you sure you wish to continue?")
            .arg(toHexString(address, 4, false), toHexString(value, 4, false)),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        qDebug() << "Aborting write OTP address";
        return false;
    }
    return true;
}

bool MemoryWordAccess::readWordText(const QMap<int, int>& words, int address, QString& text)
{
    const auto word = words.constFind(address);
    if (word == words.constEnd())
        return false;
    text = QString::asprintf("0x%04X", word.value() & 0xFFFF);
    return true;
}
