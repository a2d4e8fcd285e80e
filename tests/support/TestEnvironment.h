#pragma once

#include <QByteArray>
#include <QString>

namespace vrctest {

// Gives the test process its own application folder (VRCX_HOME), settings
// store, configuration and home folders, all inside one temporary folder that
// is removed at exit. Call before the application object is created.
void prepareEnvironment();

// The temporary folder that stands in for the application folder.
QString homeDir();

// A fresh, empty sub-folder of the temporary area (for one test case).
QString freshDir(const QString& name);

// The whole content of a file; empty when it cannot be read.
QByteArray fileContents(const QString& path);

} // namespace vrctest

// Like QTEST_MAIN, but isolates the test from the user's settings, logs and
// home folder, and runs widget tests on the offscreen platform.
#define VRC_TEST_MAIN_IMPL(TestObject)                                                     \
    vrctest::prepareEnvironment();                                                         \
    QApplication app(argc, argv);                                                          \
    app.setAttribute(Qt::AA_Use96Dpi, true);                                               \
    TestObject tc;                                                                         \
    QTEST_SET_MAIN_SOURCE_PATH                                                             \
    return QTest::qExec(&tc, argc, argv);

#define VRC_TEST_MAIN(TestObject)                                                          \
    int main(int argc, char* argv[])                                                       \
    {                                                                                      \
        VRC_TEST_MAIN_IMPL(TestObject)                                                     \
    }
