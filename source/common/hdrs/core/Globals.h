#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

// Process-wide mode flags, all false at process start. The command line sets
// Debug and NoLog, the communications dock NoBulk; nothing switches on Expert,
// Developer, Advanced, FPGA, HTOL or MATLAB in this configuration (tests may).
namespace ModeFlags {
inline std::atomic<bool> debug{false};
inline std::atomic<bool> noLog{false};
inline std::atomic<bool> noBulk{false};
inline std::atomic<bool> batch{false};
inline std::atomic<bool> expert{false};
inline std::atomic<bool> developer{false};
inline std::atomic<bool> advanced{false};
inline std::atomic<bool> fpga{false};
inline std::atomic<bool> htol{false};
inline std::atomic<bool> matlab{false};
inline std::atomic<bool> expertOrAdvanced{false};
inline std::atomic<bool> expertOrDeveloper{false};
} // namespace ModeFlags

// What the command line and the start-up steps leave behind. The texts are
// 8-bit strings of fixed capacity; the setters of the parser cut them.
struct SStartupValues {
    static constexpr int logFileNameCapacity = 100;
    static constexpr int familyTextCapacity = 10;
    static constexpr int languageCodeCapacity = 5;
    static constexpr int commandFileCapacity = 100;
    static constexpr int commandStringCapacity = 2000;
    static constexpr int commandArgsCapacity = 500;
    static constexpr int scanAddressCapacity = 5;

    QByteArray logFileName;
    int archiveCount = 0;
    QByteArray familyText;
    int familyId = 1;
    QByteArray languageCode;
    QByteArray commandFile;
    QByteArray commandString;
    QByteArray commandArgs;
    QByteArray scanAddressText;
    bool systemTranslationLoaded = false;
    bool applicationTranslationLoaded = false;
};

SStartupValues& startupValues();

// True when this process found no other running instance; gates the writing
// of the persistent settings.
extern std::atomic<bool> singleInstance;

// The application folder: VRCX_HOME when set, else the folder of the program.
// logs/, projects/, help/ and languages/ live below it.
QString applicationFolder();
