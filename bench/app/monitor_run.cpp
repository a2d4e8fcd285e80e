// The program as main runs it, driven along the demo: chooses the model
// named by VRCX_RUN_MODEL (RD5401P01 when unset) on the start-up screen once
// its button is enabled, answers the questions that follow with Yes, selects
// the found device and, once its configuration is read, shows its monitor
// page; monitoring runs from the start, VRCX_RUN_MONITOR=0 turns it off and
// 1 makes sure it is on. It then prints, every VRCX_RUN_INTERVAL seconds (30
// when unset), the CPU used in that interval as a percentage of one core, the
// resident memory and, per thread, its CPU and wake-ups per second, and quits
// after VRCX_RUN_SECONDS (600 when unset). With VRCX_RUN_BASELINE_MS set, a
// thread of its own runs only a timer of that interval: what such a timer
// alone costs on this machine, left out of the program's figure.
#include "Device.h"
#include "DeviceManager.h"
#include "MainWindow.h"
#include "ProgramRun.h"
#include "ShowStartup.h"
#include "ThreadUsage.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

int setting(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

double cpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

QByteArray residentMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed();
    }
    return {};
}

void report(const char* format, double a = 0, double b = 0)
{
    std::printf(format, a, b);
    std::fflush(stdout);
}

class Driver : public QObject {
public:
    Driver() : m_model(qEnvironmentVariable("VRCX_RUN_MODEL", QStringLiteral("RD5401P01")))
    {
        m_clock.start();
        connect(&m_poll, &QTimer::timeout, this, &Driver::poll);
        m_poll.start(100);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto* screen = qobject_cast<ShowStartup*>(watched)) {
            m_screen = screen;
        } else if (auto* main = qobject_cast<MainWindow*>(watched)) {
            m_main = main;
        } else if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            std::printf("%8.1f s question \"%s\": Yes\n", m_clock.elapsed() / 1000.0,
                qPrintable(box->windowTitle()));
            std::fflush(stdout);
            QPointer<QMessageBox> answered = box;
            QTimer::singleShot(0, this, [answered] {
                if (!answered)
                    return;
                if (QAbstractButton* yes = answered->button(QMessageBox::Yes))
                    yes->click();
                else if (QAbstractButton* ok = answered->button(QMessageBox::Ok))
                    ok->click();
            });
        }
        return false;
    }

private:
    void poll()
    {
        if (m_screen) {
            auto* button = m_screen->findChild<QPushButton*>(QStringLiteral("pb") + m_model);
            if (button && button->isEnabled()) {
                report(
                    "%8.1f s model enabled on the start-up screen\n", m_clock.elapsed() / 1000.0);
                m_screen = nullptr;
                button->click();
            }
            return;
        }
        if (!m_main)
            return;
        DeviceManager* devices = DeviceManager::instance();
        Device* selected = devices->getSelectedDevice();
        if (!selected) {
            for (Device* device : devices->getDevices(false)) {
                if (device->isInitialized() && device->getDeviceInfo().mfrModel == m_model) {
                    devices->selectDevice(device);
                    break;
                }
            }
            return;
        }
        if (!selected->isReadbackDone())
            return;
        m_poll.stop();
        const QString pageName = m_model.startsWith(QLatin1String("RD"))
            ? QStringLiteral("PimoMonitorTab")
            : QStringLiteral("BelvantaMonitorTab");
        auto* page = m_main->findChild<QWidget*>(pageName);
        if (!page || !showTabOf(page)) {
            report("monitor page not found\n");
            QCoreApplication::exit(1);
            return;
        }
        report("%8.1f s device read, monitor page shown\n", m_clock.elapsed() / 1000.0);
        const int monitor = setting("VRCX_RUN_MONITOR", -1);
        if (monitor == 0 || monitor == 1) {
            const bool wanted = monitor == 1;
            auto* button = page->findChild<QAbstractButton*>(QStringLiteral("pbMonitoring"));
            if (!button) {
                report("monitoring button not found\n");
                QCoreApplication::exit(1);
                return;
            }
            if (button->isChecked() != wanted)
                button->click();
            std::printf("%8.1f s monitoring %s\n", m_clock.elapsed() / 1000.0,
                button->isChecked() ? "on" : "off");
            std::fflush(stdout);
        }
        startMeasuring();
    }

    // Shows the tab that holds the page, however deep the page sits in it.
    static bool showTabOf(QWidget* page)
    {
        for (QWidget* up = page->parentWidget(); up; up = up->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(up)) {
                for (int i = 0; i < tabs->count(); ++i) {
                    if (tabs->widget(i) == page || tabs->widget(i)->isAncestorOf(page)) {
                        tabs->setCurrentIndex(i);
                        return true;
                    }
                }
            }
        }
        return false;
    }

    void startMeasuring()
    {
        const int baselineMs = setting("VRCX_RUN_BASELINE_MS", 0);
        if (baselineMs > 0)
            m_baseline = std::make_unique<threadusage::BareTimerThread>(baselineMs);
        m_lastCpu = cpuSeconds();
        m_lastThreads = threadusage::sample();
        m_lastWall.start();
        m_start = m_clock.elapsed();
        connect(&m_sample, &QTimer::timeout, this, &Driver::sample);
        m_sample.start(setting("VRCX_RUN_INTERVAL", 30) * 1000);
    }

    void sample()
    {
        const double cpu = cpuSeconds();
        const double wall = m_lastWall.nsecsElapsed() / 1e9;
        const QMap<QString, threadusage::Sample> threads = threadusage::sample();
        const double processCpu = 100.0 * (cpu - m_lastCpu) / wall;
        std::printf("%8.1f s cpu %5.2f %% of a core, VmRSS %s\n",
            (m_clock.elapsed() - m_start) / 1000.0, processCpu, residentMemory().constData());
        const double baselineCpu
            = threadusage::print(m_lastThreads, threads, wall, threadusage::bareTimerName());
        if (m_baseline)
            std::printf(
                "  program without the bare timer: %5.2f %% of a core\n", processCpu - baselineCpu);
        std::fflush(stdout);
        m_lastThreads = threads;
        m_lastCpu = cpu;
        m_lastWall.start();
        if (m_clock.elapsed() - m_start >= setting("VRCX_RUN_SECONDS", 600) * 1000LL) {
            m_baseline.reset();
            QCoreApplication::exit(0);
        }
    }

    QString m_model;
    QElapsedTimer m_clock;
    QElapsedTimer m_lastWall;
    qint64 m_start = 0;
    double m_lastCpu = 0;
    QMap<QString, threadusage::Sample> m_lastThreads;
    std::unique_ptr<threadusage::BareTimerThread> m_baseline;
    QTimer m_poll;
    QTimer m_sample;
    QPointer<ShowStartup> m_screen;
    QPointer<MainWindow> m_main;
};

} // namespace

int main(int argc, char** argv)
{
    Q_UNUSED(argc)
    return runProgramWith(argv[0], [] { return std::make_unique<Driver>(); });
}
