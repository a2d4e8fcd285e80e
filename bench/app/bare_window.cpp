// A bare Qt widgets program: one main window, shown, then quit.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1024, 720);
    window.show();
    QTimer::singleShot(0, &app, [] {
        std::printf("window\n");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return app.exec();
}
