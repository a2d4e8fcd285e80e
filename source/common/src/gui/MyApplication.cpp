#include "MyApplication.h"

#include <QDebug>

#include <exception>

MyApplication* myApplication = nullptr;

namespace {

const char* const notifyFile = "source/common/src/Main";
const char* const notifyFunction = "virtual bool MyApplication::notify(QObject*, QEvent*)";

} // namespace

MyApplication::MyApplication(int& argc, char** argv) : QApplication(argc, argv) { }

MyApplication::~MyApplication() = default;

bool MyApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const char* text) {
        QMessageLogger(notifyFile, __LINE__, notifyFunction).critical()
            << "Exception1 caught:" << text;
    } catch (const std::exception& e) {
        QMessageLogger(notifyFile, __LINE__, notifyFunction).critical()
            << "Exception2 caught:" << e.what();
    } catch (...) {
        QMessageLogger(notifyFile, __LINE__, notifyFunction).critical()
            << "Unknown exception, receiver [" << receiver << "], event [" << event << "]";
    }
    return false;
}
