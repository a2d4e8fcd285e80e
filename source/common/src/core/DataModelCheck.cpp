#include "DataModelCheck.h"

#include "CalculationStatus.h"
#include "DMTValue.h"
#include "Globals.h"
#include "MatlabManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace {

bool isChecked(const DMTValue* value, bool includeUnsupported)
{
    return includeUnsupported || value->isSupported();
}

} // namespace

bool DataModelCheck::checkParams(
    QWidget* parent, const QList<DMTValue*>& values, bool includeUnsupported, bool interactive)
{
    // A value the rule engine refused during a burst of validations is not
    // known to be valid: it is validated again before anything is written.
    // All first, then the states, as one validation may change another's.
    for (DMTValue* value : values) {
        if (isChecked(value, includeUnsupported) && value->state() == DMTValue::NOT_VALIDATED)
            value->revalidate(false);
    }

    QStringList warningNames;
    QStringList errorNames;
    for (const DMTValue* value : values) {
        if (!isChecked(value, includeUnsupported))
            continue;
        const int state = value->state();
        if (state == DMTValue::WARN)
            warningNames.append(value->name());
        else if (state == DMTValue::ERROR)
            errorNames.append(value->name());
    }

    if (!errorNames.isEmpty()) {
        if (interactive) {
            qWarning().noquote() << tr("Input parameters have errors: ")
                    + errorNames.join(QStringLiteral(", "));
            const QString text = tr("The following input parameters have errors:")
                + QStringLiteral("\n\n    ") + errorNames.join(QStringLiteral("\n    "))
                + QStringLiteral("\n\n") + tr("These errors must be resolved before proceeding.");
            QMessageBox::critical(parent, tr("Input parameter errors"), text, QMessageBox::Ok);
        }
        return false;
    }

    if (!warningNames.isEmpty()) {
        if (!interactive) {
            qDebug().noquote() << tr("Ignoring warnings");
            return true;
        }
        qDebug().noquote() << tr("Input parameters have warnings: ")
                + warningNames.join(QStringLiteral(", "));
        const QString text = tr("The following input parameters have warnings:")
            + QStringLiteral("\n\n    ") + warningNames.join(QStringLiteral("\n    "))
            + QStringLiteral("\n\n") + tr("Do you still wish to continue?");
        const QMessageBox::StandardButton answer
            = QMessageBox::warning(parent, tr("Input parameter warnings"), text,
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer == QMessageBox::No) {
            qDebug().noquote() << tr("Heeding warnings");
            return false;
        }
        qDebug().noquote() << tr("Ignoring warnings");
        return true;
    }
    return true;
}

bool DataModelCheck::waitMatlabCalculations(
    QWidget* parent, const CalculationStatus& calculator, bool showDialog)
{
    if (!MatlabManager::instance()->isInitialized())
        return true;
    if (!ModeFlags::matlab)
        return true;

    QString busyId;
    if (!calculator.isAnyCalculationPending(busyId))
        return true;

    QProgressDialog dialog(parent);
    dialog.setMinimumWidth(350);
    dialog.setRange(0, 0);
    dialog.setModal(true);
    if (showDialog) {
        dialog.show();
    } else {
        // Keep the dialog from showing itself once its minimum duration has passed.
        dialog.setMinimumDuration(std::numeric_limits<int>::max());
        dialog.hide();
    }

    while (!dialog.wasCanceled() && calculator.isAnyCalculationPending(busyId)) {
        dialog.setLabelText(tr("Waiting for MATLAB calculation (%1) to complete").arg(busyId));
        QCoreApplication::processEvents();
    }

    dialog.hide();
    const bool cancelled = dialog.wasCanceled();
    if (cancelled)
        qDebug().noquote() << QStringLiteral("User cancelled out of Matlab calculation wait");
    return !cancelled;
}

bool DataModelCheck::hasErrors(const QList<DMTValue*>& values, bool includeUnsupported)
{
    return std::any_of(values.cbegin(), values.cend(), [includeUnsupported](const DMTValue* value) {
        return isChecked(value, includeUnsupported) && value->state() == DMTValue::ERROR;
    });
}
