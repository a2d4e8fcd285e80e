#pragma once

#include "SCompensatorId.h"

namespace vrctest {

// The compensator of a kind (SCompensatorId::Frequency, Ccm, ...) at an index.
inline SCompensatorId compensatorId(int index, int kind)
{
    SCompensatorId id;
    id.index = index;
    id.kind = kind;
    return id;
}

} // namespace vrctest
