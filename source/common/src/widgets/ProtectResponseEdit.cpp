#include "ProtectResponseEdit.h"

#include "ModelRecords.h"

ProtectResponseEdit::ProtectResponseEdit(
    QWidget* parent, const QString& name, ProtectionEvent* record)
    : QDialog(parent)
{
    setupUi(this);
    setWindowTitle(tr("%1 - Advanced Edit").arg(name));
    setFixedSize(width(), height());
    this->record = record;
    this->name = name;

    // The temperature faults have neither an event switch nor a filter.
    const bool ordinary
        = record->Fault.abbrev().indexOf(QLatin1String("TOT"), 0, Qt::CaseInsensitive) < 0;
    for (QWidget* widget : { static_cast<QWidget*>(cHasEvent), static_cast<QWidget*>(cHasFilter),
             static_cast<QWidget*>(cbFilter) })
        widget->setVisible(ordinary);

    cHasEvent->setDMT(&record->hasEvent);
    cHasFilter->setDMT(&record->hasFilter);
    cbResponse->setDMT(&record->Response);
    cbRetries->setDMT(&record->Retries);
    cbFilter->setDMT(&record->Filter);
    leDelay->setDMT(&record->Delay);

    connect(
        &record->hasEvent, &DMTValue::signalSet, this, &ProtectResponseEdit::whenHasEventChanged);
    connect(pbOk, &QPushButton::clicked, this, &ProtectResponseEdit::doSave);
}

void ProtectResponseEdit::whenHasEventChanged()
{
    const bool enabled = cHasEvent->isChecked();
    for (QWidget* widget : { static_cast<QWidget*>(cHasFilter), static_cast<QWidget*>(cbResponse),
             static_cast<QWidget*>(cbRetries), static_cast<QWidget*>(cbFilter),
             static_cast<QWidget*>(leDelay) })
        widget->setEnabled(enabled);
}

void ProtectResponseEdit::doSave()
{
    close();
}
