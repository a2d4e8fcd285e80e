#pragma once

// Part of the tests' precompiled header, so first in every test and
// benchmark source (see vrc_add_test): the Qt Test main macros and
// VRC_TEST_MAIN register the class under its source file's name (tst_x for
// tst_x.cpp) instead of defining main(). The shared main (TestMain.cpp) runs
// the class named by its first argument, one class per process, with the
// application object the macro asks for.

#include <QtTest/QtTest>

#include "TestEnvironment.h"

namespace vrctest {

using TestEntry = int (*)(int argc, char* argv[]);

// Records a class's entry under the name of its source file (given as
// __FILE__, without folder and extension); returns a value to keep.
int registerTest(const char* file, TestEntry entry);

} // namespace vrctest

// Numbered names: the classes of a program may share one unit (batched build).
#define VRC_TEST_CONCAT_(a, b) a##b
#define VRC_TEST_CONCAT(a, b) VRC_TEST_CONCAT_(a, b)
#define VRC_REGISTER_TEST_ENTRY(...) VRC_REGISTER_TEST_ENTRY_N(__COUNTER__, __VA_ARGS__)
#define VRC_REGISTER_TEST_ENTRY_N(n, ...)                                                  \
    namespace {                                                                            \
    int VRC_TEST_CONCAT(vrcTestEntry, n)(int argc, char* argv[])                           \
    {                                                                                      \
        __VA_ARGS__                                                                        \
    }                                                                                      \
    const int VRC_TEST_CONCAT(vrcTestRegistered, n)                                        \
        = vrctest::registerTest(__FILE__, &VRC_TEST_CONCAT(vrcTestEntry, n));              \
    }

#undef QTEST_MAIN
#define QTEST_MAIN(TestObject) VRC_REGISTER_TEST_ENTRY(QTEST_MAIN_IMPL(TestObject))

#undef QTEST_GUILESS_MAIN
#define QTEST_GUILESS_MAIN(TestObject)                                                     \
    VRC_REGISTER_TEST_ENTRY(TESTLIB_SELFCOVERAGE_START(#TestObject)                        \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                 \
        QCoreApplication app(argc, argv);                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                           \
        TestObject tc;                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                         \
        return QTest::qExec(&tc, argc, argv);)

#undef QTEST_APPLESS_MAIN
#define QTEST_APPLESS_MAIN(TestObject)                                                     \
    VRC_REGISTER_TEST_ENTRY(TESTLIB_SELFCOVERAGE_START(TestObject)                         \
        TestObject tc;                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                         \
        return QTest::qExec(&tc, argc, argv);)

#undef VRC_TEST_MAIN
#define VRC_TEST_MAIN(TestObject) VRC_REGISTER_TEST_ENTRY(VRC_TEST_MAIN_IMPL(TestObject))
