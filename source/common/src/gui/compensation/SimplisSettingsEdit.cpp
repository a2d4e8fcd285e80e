#include "SimplisSettingsEdit.h"

#include "CommonDataModel.h"
#include "Helpers.h"

#include <QFileDialog>

SimplisSettingsEdit::SimplisSettingsEdit(QWidget* parent, const QString& title, QObject* dataModel)
    : QDialog(nullptr), dataModel(qobject_cast<CommonDataModel*>(dataModel))
{
    Q_UNUSED(parent)
    setupUi(this);
    setWindowTitle(title);
    // The group box may shrink to its designed minimum; the dialog opens
    // large enough for its fonts.
    resize(size().expandedTo(sizeHint()));
    connect(pbOk, &QPushButton::clicked, this, &SimplisSettingsEdit::doSave);
}

void SimplisSettingsEdit::doSave()
{
    accept();
}

void SimplisSettingsEdit::on_pbInputPath_clicked()
{
    selectFolder(leInputPath, tr("Input path selection"));
}

void SimplisSettingsEdit::on_pbOutputPath_clicked()
{
    selectFolder(leOutputPath, tr("Output path selection"));
}

void SimplisSettingsEdit::selectFolder(QLineEdit* lineEdit, const QString& caption)
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, caption, lineEdit->text(), getFileDialogOptions() | QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        lineEdit->setText(folder);
}
