#pragma once

#include <QString>

#include <cstddef>
#include <functional>

// An array of the MATLAB runtime; only the runtime looks inside.
struct MatlabArray;

// The library's output handler: gets a text, returns the bytes it took.
using MatlabOutputHandler = int (*)(const char* text);

// The runtime's class code of a double array, and of a real one.
constexpr int matlabDoubleClass = 6;
constexpr int matlabReal = 0;

// Entry points of the MATLAB runtime ("mclmcrrt9_0") and of the calculation
// component ("kor_calc_buck"), resolved at run time. One table for the
// process, filled by Matlab::initialize.
struct MatlabFunctionTable {
    // runtime
    bool (*mclInitializeApplication)(const char** options, size_t count) = nullptr;
    bool (*mclTerminateApplication)() = nullptr;
    void (*mxDestroyArray)(MatlabArray* array) = nullptr;
    void (*mclWaitForFiguresToDie)(void* instance) = nullptr;
    MatlabArray* (*mxCreateNumericMatrix)(size_t rows, size_t columns, int classId, int complexity)
        = nullptr;
    bool (*mclIsMCRInitialized)() = nullptr;
    double* (*mxGetPr)(const MatlabArray* array) = nullptr;
    char* (*mxArrayToString)(const MatlabArray* array) = nullptr;
    const char* (*mclGetLastErrorMessage)() = nullptr;
    // component
    bool (*initializeWithHandlers)(MatlabOutputHandler error, MatlabOutputHandler print) = nullptr;
    bool (*initialize)() = nullptr;
    void (*terminate)() = nullptr;
    void (*printStackTrace)() = nullptr;
    bool (*calculate)(int outputCount, MatlabArray** outputs, int inputCount, MatlabArray** inputs)
        = nullptr;

    bool hasRuntime() const;
    bool hasComponent() const;
};

MatlabFunctionTable& matlabFunctions();

// The file to load for a runtime library: the name itself when it exists,
// else the library found through "Path" or at the runtime's known location,
// else the name unchanged.
QString locateMatlabDLL(QString name);

// Loads the runtime and resolves its nine functions; false when one is
// missing.
bool loadMatlabRuntimeFunctions();
// Loads the component and resolves its five functions; false when one is
// missing.
bool loadKorLamLibraryFunctions();

// Removes the runtime's deployment lock files below its cache folder
// (MCR_CACHE_ROOT, else TEMP/USERNAME/mcrCache9_0).
void removeMatlabLockFiles();

// The component's output handler: logs each non-empty trimmed line as
// "MATLAB:<line>", a warning for error output; returns the text's length.
int myHandler(const char* text, bool error);

// Test seam: in-process stand-ins for both libraries. While installed the
// loaders take their functions from these instead of loading the libraries,
// and the lock-file clean-up calls removeLockFiles instead of the shell.
struct MatlabLibraryFakes {
    MatlabFunctionTable functions;
    std::function<void(const QString& cacheFolder)> removeLockFiles;
};
void installMatlabFakes(const MatlabLibraryFakes& fakes);
void removeMatlabFakes();
