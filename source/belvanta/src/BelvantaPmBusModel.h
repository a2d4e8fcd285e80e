#pragma once

#include "PmBusModel.h"

// The Belvanta family's PMBus command model. The tables are built by setRevisionAndModel().
class BelvantaPmBusModel : public PmBusModelBase {
    Q_OBJECT

public:
    explicit BelvantaPmBusModel(QObject* parent = nullptr);
};
