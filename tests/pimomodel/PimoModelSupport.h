#pragma once

#include "PimoDataModel.h"

#include <memory>

namespace pimomodeltest {

// A Pimo parameter model of the catalogue's RD5401P01.
inline std::unique_ptr<PimoDataModel> makeModel(int kind = DEVICE_MODEL)
{
    auto model = std::make_unique<PimoDataModel>(kind);
    model->setup(QStringLiteral("RD5401P01"));
    return model;
}

} // namespace pimomodeltest
