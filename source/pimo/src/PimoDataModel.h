#pragma once

#include "CommonDataModel.h"

// The parameter model of the Pimo family (device type 5). Its own values are
// members of CommonDataModel; this class fills the family's pointer lists and
// names its device type.
class PimoDataModel : public CommonDataModel {
    Q_OBJECT

public:
    Q_INVOKABLE explicit PimoDataModel(int kind, QObject* parent = nullptr);

    int deviceType() const override;
};
