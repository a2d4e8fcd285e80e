#pragma once

#include "OtpMap.h"

// The Belvanta family's OTP map. The tables are built by setRevisionAndModel().
class BelvantaOtpMap : public OtpMapBase {
    Q_OBJECT

public:
    explicit BelvantaOtpMap(QObject* parent = nullptr);
};
