#pragma once

// The program's start-up as main runs it, without its command-line
// arguments, with an event filter on the application that drives it.
#include "MyApplication.h"
#include "Startup.h"

#include <functional>
#include <memory>
#include <vector>

inline int runProgramWith(
    char* program, const std::function<std::unique_ptr<QObject>()>& makeFilter)
{
    prepareStartupHeap();
    skipOpenGlSetup();
    qputenv("QT_HASH_SEED", "0");
    std::vector<char*> args { program, nullptr };
    int count = 1;
    myApplication = new MyApplication(count, args.data());
    settleOpenGlSetup();
    const std::unique_ptr<QObject> filter = makeFilter();
    myApplication->installEventFilter(filter.get());
    return runApplication(count, args.data());
}
