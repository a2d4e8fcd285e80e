#pragma once

#include <QApplication>

// The application object: Qt's event delivery with an exception guard. An
// exception that escapes an event handler is logged as one critical message
// and the event counts as not handled; the program goes on.
class MyApplication : public QApplication {
public:
    MyApplication(int& argc, char** argv);
    ~MyApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;
};

// The application object created by main.
extern MyApplication* myApplication;
