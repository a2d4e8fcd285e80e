#include "PimoOtpMap.h"

PimoOtpMap::PimoOtpMap(QObject* parent) : OtpMapBase(parent) { }
