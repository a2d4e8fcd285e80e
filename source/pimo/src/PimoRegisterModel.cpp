#include "PimoRegisterModel.h"

PimoRegisterModel::PimoRegisterModel(QObject* parent) : RegisterModelBase(parent) { }
