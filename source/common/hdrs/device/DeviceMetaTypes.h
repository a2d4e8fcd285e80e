#pragma once

// Registers the bus types and every type that the device operations send
// across threads in queued signals, under the names the signals use. Safe to
// call more than once; call on the GUI thread before the worker threads start.
void registerDeviceMetaTypes();
