#pragma once

#include "RegisterModel.h"

// The Pimo family's register model. The tables are built by setRevisionAndModel().
class PimoRegisterModel : public RegisterModelBase {
    Q_OBJECT

public:
    explicit PimoRegisterModel(QObject* parent = nullptr);
};
