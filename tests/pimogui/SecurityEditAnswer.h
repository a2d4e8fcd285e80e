#pragma once

#include "DialogAnswerer.h"
#include "PimoSecurityEdit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace vrctest {

// Checks the edit dialog's boxes, remembers what it showed and presses OK.
inline DialogAnswer editRights(int rights, QStringList* shown = nullptr)
{
    return DialogAnswer::call([rights, shown](QWidget* widget) {
        auto* dialog = qobject_cast<PimoSecurityEdit*>(widget);
        QVERIFY(dialog);
        if (shown) {
            *shown << dialog->lCode->text() << dialog->lName->text()
                   << QString::number(int(dialog->cWriteAccess->isChecked()))
                   << QString::number(int(dialog->cStoreAccess->isChecked()))
                   << QString::number(int(dialog->cRemoteAccess->isChecked()))
                   << QString::number(int(dialog->cNoPassword->isChecked()));
        }
        dialog->cWriteAccess->setChecked(rights & 1);
        dialog->cStoreAccess->setChecked(rights & 2);
        dialog->cRemoteAccess->setChecked(rights & 4);
        dialog->cNoPassword->setChecked(rights & 8);
        dialog->buttonBox->button(QDialogButtonBox::Ok)->click();
    });
}

} // namespace vrctest
