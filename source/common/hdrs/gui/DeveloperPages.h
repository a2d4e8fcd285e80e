#pragma once

#include "PageSet.h"

// The family's page set with the developer pages "Views*" and "Graphics*"
// after the family's own, made only while the Developer and the Debug modes
// are both on.
PageSet withDeveloperPages(PageSet set);
