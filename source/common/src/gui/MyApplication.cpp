#include "MyApplication.h"

#include <QDebug>

#include <exception>

MyApplication* myApplication = nullptr;

namespace {

const char* const mainFile = "source/common/src/Main";
const char* const notifyFunction = "virtual bool MyApplication::notify(QObject*, QEvent*)";

} // namespace

MyApplication::MyApplication(int& argc, char** argv) : QApplication(argc, argv) { }

MyApplication::~MyApplication() = default;

bool MyApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const char* text) {
        QMessageLogger(mainFile, __LINE__, notifyFunction).critical()
            << "Exception1 caught:" << text;
    } catch (const std::exception& e) {
        QMessageLogger(mainFile, __LINE__, notifyFunction).critical()
            << "Exception2 caught:" << e.what();
    } catch (...) {
        QMessageLogger(mainFile, __LINE__, notifyFunction).critical()
            << "Unknown exception, receiver [" << receiver << "], event [" << event << "]";
    }
    return false;
}
