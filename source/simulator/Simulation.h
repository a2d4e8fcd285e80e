#pragma once

#include "SimulatedBoard.h"

#include <QByteArray>
#include <QString>

#include <memory>

class ManualAdapterClock;
class AdapterClock;

// Start-up: when the environment variable VRCX_SIMULATION names a scenario
// file, loads it and installs the simulated board as the D2XX backend (on the
// real clock). Returns false when the variable is not set or the scenario
// cannot be loaded (error says why in the second case).
bool installSimulationFromEnvironment(QString* error = nullptr);

// The board installed by installSimulationFromEnvironment, if any.
std::shared_ptr<SimulatedBoard> installedSimulation();

// For tests: installs a simulated board built from a scenario in memory and a
// manual clock, and puts the previous backend and clock back when destroyed.
class SimulationFixture {
public:
    explicit SimulationFixture(const QByteArray& scenarioJson);
    explicit SimulationFixture(const SimulationScenario& scenario);
    ~SimulationFixture();

    SimulationFixture(const SimulationFixture&) = delete;
    SimulationFixture& operator=(const SimulationFixture&) = delete;

    bool isValid() const { return m_board != nullptr; }
    const QString& error() const { return m_error; }

    SimulatedBoard& board() { return *m_board; }
    std::shared_ptr<SimulatedAdapter> adapter(const QString& serialNumber) const;
    ManualAdapterClock& clock() { return *m_clock; }

private:
    void install(const SimulationScenario& scenario);

    QString m_error;
    std::shared_ptr<SimulatedBoard> m_board;
    std::shared_ptr<ManualAdapterClock> m_clock;
    std::shared_ptr<D2xxBackend> m_previousBackend;
    std::shared_ptr<AdapterClock> m_previousClock;
};
