#pragma once

#include "PmBusModel.h"

// The PMBus commands of the Pimo family (device type 5): the standard table,
// the family's manufacturer commands and which of them the firmware supports,
// by revision, by controller and by the model's feature bits. The table is
// built by setRevisionAndModel() for the current global device model.
class PimoPmBusModel : public PmBusModelBase {
    Q_OBJECT

public:
    explicit PimoPmBusModel(QObject* parent = nullptr);
    ~PimoPmBusModel() override;

public slots:
    void initialize() override;

private:
    // One row of the family's command table.
    struct SFamilyCommand {
        DMTHexCode PmBusModelBase::*object;
        int code;
        int size;
        unsigned flags;
        const char* name;
    };
    static const SFamilyCommand familyCommands[];
};
