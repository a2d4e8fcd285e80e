#pragma once

#include "PageSet.h"

// The Belvanta family's tab pages (device type 4) in their creation order.
PageSet belvantaPageSet();
