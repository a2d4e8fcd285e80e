// The program's start-up as main runs it. Prints "screen" when the start-up
// screen is first exposed (mapped) and answers it with "Open project" and the
// file dialog with argv[1]; prints "window" when the main window is first
// exposed, then quits.
#include "MainWindow.h"
#include "ProgramRun.h"
#include "ShowStartup.h"

#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

class Answerer : public QObject {
public:
    explicit Answerer(const QString& project) : m_project(project) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* screen = qobject_cast<ShowStartup*>(watched)) {
                m_startup = screen;
                m_screen = screen->windowHandle();
            } else if (auto* main = qobject_cast<MainWindow*>(watched)) {
                m_main = main->windowHandle();
            } else if (auto* files = qobject_cast<QFileDialog*>(watched)) {
                const QString project = m_project;
                QTimer::singleShot(0, files, [files, project] {
                    files->selectFile(project);
                    QMetaObject::invokeMethod(files, "accept");
                });
            }
        } else if (event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (!window || !window->isExposed())
                return false;
            if (window == m_screen) {
                m_screen = nullptr;
                report("screen");
                QPointer<ShowStartup> screen = m_startup;
                QTimer::singleShot(0, qApp, [screen] {
                    if (!screen)
                        return;
                    if (auto* open = screen->findChild<QPushButton*>(QStringLiteral("pbOpen")))
                        open->click();
                });
            } else if (window == m_main) {
                m_main = nullptr;
                report("window");
                QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
            }
        }
        return false;
    }

private:
    static void report(const char* what)
    {
        std::printf("%s\n", what);
        std::fflush(stdout);
    }

    QString m_project;
    QPointer<ShowStartup> m_startup;
    QPointer<QWindow> m_screen;
    QPointer<QWindow> m_main;
};

} // namespace

int main(int argc, char** argv)
{
    const QString project = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    return runProgramWith(argv[0], [project] { return std::make_unique<Answerer>(project); });
}
