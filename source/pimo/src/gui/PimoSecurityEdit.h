#pragma once

#include "ui_PimoSecurityEdit.h"

#include <QDialog>

// The rights editor of one PMBus command: code, name and four check boxes,
// filled and read back by the security page.
class PimoSecurityEdit : public QDialog, public Ui::PimoSecurityEdit {
    Q_OBJECT

public:
    explicit PimoSecurityEdit(QWidget* parent);
};
