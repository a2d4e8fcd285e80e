#include "Simulation.h"

#include "DeviceSecrets.h"
#include "ManualAdapterClock.h"

#include <QMutex>

#include <vector>

namespace {

QMutex g_installedMutex;
std::shared_ptr<SimulatedBoard> g_installed;

} // namespace

bool installSimulationFromEnvironment(QString* error)
{
    const QString path = qEnvironmentVariable("VRCX_SIMULATION");
    if (path.isEmpty())
        return false;
    QString message;
    SimulationScenario scenario;
    std::shared_ptr<SimulatedBoard> board;
    if (SimulationScenario::fromFile(path, scenario, message)) {
        board = SimulatedBoard::create(scenario, message);
        // Named with its file, as a file that does not parse is.
        if (!board)
            message = QStringLiteral("%1: %2").arg(path, message);
    }
    if (!board) {
        if (error)
            *error = message;
        return false;
    }
    setD2xxBackend(board);
    DeviceSecrets::setRunValues(scenario.secrets);
    QMutexLocker lock(&g_installedMutex);
    g_installed = board;
    return true;
}

std::shared_ptr<SimulatedBoard> installedSimulation()
{
    QMutexLocker lock(&g_installedMutex);
    return g_installed;
}

SimulationFixture::SimulationFixture(const QByteArray& scenarioJson)
{
    SimulationScenario scenario;
    if (!SimulationScenario::fromJson(scenarioJson, scenario, m_error))
        return;
    install(scenario);
}

SimulationFixture::SimulationFixture(const SimulationScenario& scenario)
{
    install(scenario);
}

void SimulationFixture::install(const SimulationScenario& scenario)
{
    m_board = SimulatedBoard::create(scenario, m_error);
    if (!m_board)
        return;
    m_clock = std::make_shared<ManualAdapterClock>();
    m_previousClock = setAdapterClock(m_clock);
    m_previousBackend = setD2xxBackend(m_board);
}

SimulationFixture::~SimulationFixture()
{
    if (!m_board)
        return;
    setD2xxBackend(m_previousBackend);
    setAdapterClock(m_previousClock);
    // A worker may still hold a reference from adapterClock() taken before
    // the swap, as with the system clock: the clock stays for the whole run.
    static QMutex retiredMutex;
    static auto* retired = new std::vector<std::shared_ptr<ManualAdapterClock>>();
    QMutexLocker lock(&retiredMutex);
    retired->push_back(std::move(m_clock));
}

std::shared_ptr<SimulatedAdapter> SimulationFixture::adapter(const QString& serialNumber) const
{
    return m_board ? m_board->adapter(serialNumber) : nullptr;
}
