// The program's start-up as main runs it. Answers the start-up screen with
// "Open project" and the file dialog with argv[1], prints "screen" when the
// start-up screen shows and "window" when the main window shows, then quits.
#include "MainWindow.h"
#include "MyApplication.h"
#include "Startup.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

class Answerer : public QObject {
public:
    explicit Answerer(const QString& project) : m_project(project) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            report("screen");
            QTimer::singleShot(0, box, [box] {
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == QLatin1String("Open project"))
                        button->click();
            });
        } else if (auto* files = qobject_cast<QFileDialog*>(watched)) {
            const QString project = m_project;
            QTimer::singleShot(0, files, [files, project] {
                files->selectFile(project);
                QMetaObject::invokeMethod(files, "accept");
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

    QString m_project;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_HASH_SEED", "0");
    std::vector<char*> args { argv[0], nullptr };
    int count = 1;
    myApplication = new MyApplication(count, args.data());
    Answerer answerer(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    myApplication->installEventFilter(&answerer);
    return runApplication(count, args.data());
}
