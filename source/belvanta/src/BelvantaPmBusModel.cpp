#include "BelvantaPmBusModel.h"

BelvantaPmBusModel::BelvantaPmBusModel(QObject* parent) : PmBusModelBase(parent) { }
