#pragma once

// Registers the pictures of the widget layer (once; any thread-safe caller).
void ensureWidgetResources();
