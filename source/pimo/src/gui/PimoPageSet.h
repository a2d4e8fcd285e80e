#pragma once

#include "PageSet.h"

// The Pimo family's tab pages (device type 5) in their creation order.
PageSet pimoPageSet();
