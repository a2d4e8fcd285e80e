#pragma once

#include <QString>

// Counts the running processes of one program file, across processes.
//
// Every counted process holds an exclusive lock on a file of its own in a
// folder derived from the program's path (below the runtime folder). The
// value is the number of such files whose lock is held. The kernel drops the
// locks of a process that ends in any way, so the value is 0 again whenever
// no process of the program runs, also after a crash.
class InstanceCounter {
public:
    // The number of processes of this program that have incremented and not
    // yet decremented the counter.
    static int value();

    // Counts this process once more (holds one more lock until decrement or
    // the end of the process).
    static void increment();

    // Drops one count of this process; nothing when it holds none.
    static void decrement();

    // The program file that selects the counter; by default the running
    // program. Tests point it at another program to share its counter.
    static QString programPath();
    static void setProgramPath(const QString& path);

    // The folder that holds the lock files of the current program path.
    static QString folder();
};
