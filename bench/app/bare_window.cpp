// A bare Qt widgets program: one main window, shown; prints "window" when the
// window is first exposed (mapped), then quits.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

class ExposeReporter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed() && !m_reported) {
            m_reported = true;
            std::printf("window\n");
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        }
        return false;
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ExposeReporter reporter;
    app.installEventFilter(&reporter);
    QMainWindow window;
    window.resize(1024, 720);
    window.show();
    return app.exec();
}
