// The program's start-up as main runs it. Answers the start-up screen with a
// new project for one catalogue model, prints "screen" when the start-up
// screen shows and "window" when the main window shows, then quits.
#include "MainWindow.h"
#include "MyApplication.h"
#include "ShowStartup.h"
#include "Startup.h"

#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

class Answerer : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto* screen = qobject_cast<ShowStartup*>(watched)) {
            report("screen");
            QTimer::singleShot(0, screen, [screen] {
                screen->cDeviceRequired->setChecked(false);
                screen->highlightButtons();
                if (auto* button = screen->findChild<QPushButton*>(QStringLiteral("pbRD5401P01")))
                    button->click();
            });
        } else if (qobject_cast<MainWindow*>(watched)) {
            report("window");
            QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        }
        return false;
    }

private:
    static void report(const char* what)
    {
        std::printf("%s\n", what);
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv)
{
    Q_UNUSED(argc)
    qputenv("QT_HASH_SEED", "0");
    std::vector<char*> args { argv[0], nullptr };
    int count = 1;
    myApplication = new MyApplication(count, args.data());
    Answerer answerer;
    myApplication->installEventFilter(&answerer);
    return runApplication(count, args.data());
}
