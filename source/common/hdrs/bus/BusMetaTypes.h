#pragma once

// Registers every type that the bus workers send across threads in queued
// signals, under the names the signals use. Safe to call more than once; call
// on the GUI thread before the worker threads start. The device layer
// registers the types of the device operations itself.
void registerBusMetaTypes();
