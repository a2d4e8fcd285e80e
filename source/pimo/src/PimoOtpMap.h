#pragma once

#include "OtpMap.h"

// The Pimo family's OTP map. The tables are built by setRevisionAndModel().
class PimoOtpMap : public OtpMapBase {
    Q_OBJECT

public:
    explicit PimoOtpMap(QObject* parent = nullptr);
};
