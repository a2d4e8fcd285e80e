#pragma once

#include <QString>

#include <functional>

// What the parameter model needs to know of the current global device model:
// the catalogue facts that choose its option lists and notes.
struct SDeviceModelFacts {
    QString model;
    // Controller variant: 0, 1 or 2; 1 unless the catalogue says otherwise.
    int variant = 1;
    int phaseCount = 1;
    bool isRD51xx = false;
};

// The device layer answers for a model name; without a source every model has
// the defaults above.
using DeviceModelFactsSource = std::function<SDeviceModelFacts(const QString& model)>;
void setDeviceModelFactsSource(DeviceModelFactsSource source);

// Facts of the model that the global device-model value names.
SDeviceModelFacts currentDeviceModelFacts();
