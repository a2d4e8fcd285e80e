#include "BelvantaRegisterModel.h"

BelvantaRegisterModel::BelvantaRegisterModel(QObject* parent) : RegisterModelBase(parent) { }
