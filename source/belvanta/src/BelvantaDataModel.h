#pragma once

#include "CommonDataModel.h"

// The parameter model of the Belvanta family (device type 4). Its own values are
// members of CommonDataModel; this class fills the family's pointer lists and
// names its device type.
class BelvantaDataModel : public CommonDataModel {
    Q_OBJECT

public:
    Q_INVOKABLE explicit BelvantaDataModel(int kind, QObject* parent = nullptr);

    int deviceType() const override;
};
