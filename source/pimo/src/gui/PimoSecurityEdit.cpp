#include "PimoSecurityEdit.h"

PimoSecurityEdit::PimoSecurityEdit(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    setFixedSize(size());
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}
