#pragma once

#include "RegisterModel.h"

// The Belvanta family's register model. The tables are built by setRevisionAndModel().
class BelvantaRegisterModel : public RegisterModelBase {
    Q_OBJECT

public:
    explicit BelvantaRegisterModel(QObject* parent = nullptr);
};
