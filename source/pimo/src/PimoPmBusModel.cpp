#include "PimoPmBusModel.h"

PimoPmBusModel::PimoPmBusModel(QObject* parent) : PmBusModelBase(parent) { }
