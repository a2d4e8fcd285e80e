#pragma once

#include "DMTHexCode.h"
#include "RegisterModel.h"

// The controller registers of the Pimo family (device type 5) in eight
// blocks: CMC (16-bit) and SMB, GPIO, OTP, GLUE, VRC, PEM, ADC (32-bit). The
// firmware revision adds, moves and removes CMC registers; the table is
// built by setRevisionAndModel().
class PimoRegisterModel : public RegisterModelBase {
    Q_OBJECT

public:
    // Every register that some revision defines.
    static constexpr int registerCount = 591;

    explicit PimoRegisterModel(QObject* parent = nullptr);
    ~PimoRegisterModel() override;

    // The address at the given revision without touching this model's table.
    int registerAddressAt(const QString& name, const QString& revision) const override;

public slots:
    void initialize() override;

private:
    DMTValueList cmc;
    DMTValueList smb;
    DMTValueList gpio;
    DMTValueList otp;
    DMTValueList glue;
    DMTValueList vrc;
    DMTValueList pem;
    DMTValueList adc;
    DMTHexCode registers[registerCount];
};
