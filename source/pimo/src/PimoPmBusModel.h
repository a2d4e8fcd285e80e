#pragma once

#include "PmBusModel.h"

// The Pimo family's PMBus command model. The tables are built by setRevisionAndModel().
class PimoPmBusModel : public PmBusModelBase {
    Q_OBJECT

public:
    explicit PimoPmBusModel(QObject* parent = nullptr);
};
