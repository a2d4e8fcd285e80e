#include "BelvantaOtpMap.h"

BelvantaOtpMap::BelvantaOtpMap(QObject* parent) : OtpMapBase(parent) { }
