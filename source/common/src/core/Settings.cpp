#include "Settings.h"

#include "Globals.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QSettings>

DMTBoolean viewAnomaly;
DMTBoolean viewBanner;
DMTBoolean viewLog;
DMTBoolean viewHelp;
DMTBoolean viewHistory;
DMTBoolean viewChanges;
DMTBoolean viewEditor;
DMTBoolean viewComms;
DMTBoolean reviewReadback;
DMTBoolean reviewVotp;
DMTBoolean suspendAutoCalc;
DMTBoolean treatRamAsOtp;
DMTBoolean allowUnsupportedRev;

DMTString globalDeviceModel;

bool simplisDefaulted = false;
QString compareCommand;

QString lastPrjFile_Config;
QString lastPrjFile_Format;
QString lastPrjFile_Compare;
QString lastPrjFile_Decrypt;
QString lastExpFile_Monitor;
QString lastExpFile_CommView;
QString lastExpFile_SimplisIn;
QString lastExpFile_SimplisOut;
QString lastExpFile_PmBusScan;
QString lastExpFile_RegScan;
QString lastLogFile_Decrypt;
QString lastRomFile_Firmware;
QString lastRomFile_Config;
QString lastRomFile_Dump;
QString lastRomFile_Metadata;
QString lastTxtFile_Batch;

namespace {

struct SPathSetting {
    const char* key;
    QString* path;
    const char* folder;
};

// The last-used paths in their stored order, with their default folders.
const SPathSetting pathSettings[] = {
    { "lastPrjFile_Config", &lastPrjFile_Config, "projects/" },
    { "lastPrjFile_Format", &lastPrjFile_Format, "projects/" },
    { "lastPrjFile_Compare", &lastPrjFile_Compare, "projects/" },
    { "lastPrjFile_Decrypt", &lastPrjFile_Decrypt, "projects/" },
    { "lastExpFile_Monitor", &lastExpFile_Monitor, "logs/" },
    { "lastExpFile_CommView", &lastExpFile_CommView, "logs/" },
    { "lastExpFile_SimplisIn", &lastExpFile_SimplisIn, "logs/" },
    { "lastExpFile_SimplisOut", &lastExpFile_SimplisOut, "logs/" },
    { "lastExpFile_PmBusScan", &lastExpFile_PmBusScan, "logs/" },
    { "lastExpFile_RegScan", &lastExpFile_RegScan, "logs/" },
    { "lastLogFile_Decrypt", &lastLogFile_Decrypt, "logs/" },
    { "lastRomFile_Firmware", &lastRomFile_Firmware, "projects/" },
    { "lastRomFile_Config", &lastRomFile_Config, "projects/" },
    { "lastRomFile_Dump", &lastRomFile_Dump, "logs/" },
    { "lastRomFile_Metadata", &lastRomFile_Metadata, "logs/" },
    { "lastTxtFile_Batch", &lastTxtFile_Batch, "projects/" },
};

struct SViewSetting {
    const char* key;
    DMTBoolean* option;
    bool defaultValue;
    bool readBack;
};

// The view and review options in their stored order.
const SViewSetting viewSettings[] = {
    { "viewAnomaly", &viewAnomaly, true, true },
    { "viewBanner", &viewBanner, true, true },
    { "viewLog", &viewLog, false, true },
    { "viewHelp", &viewHelp, false, true },
    { "viewHistory", &viewHistory, false, true },
    { "viewChanges", &viewChanges, false, false },
    { "viewEditor", &viewEditor, false, false },
    { "viewComms", &viewComms, false, false },
    { "reviewReadback", &reviewReadback, false, true },
    { "reviewVotp", &reviewVotp, false, true },
};

} // namespace

QString defaultCompareCommand()
{
    return QStringLiteral(
        "WinMergeU /e /s /u /wl /wr /dl \"Their project\" /dr \"My project\" \"%1\" \"%2\"");
}

void loadSettings(MainWindow* window)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Vexal"));
    QCoreApplication::setApplicationName(
        QStringLiteral("%1_2").arg(QStringLiteral("Quorvant Pelmora")));
    QStringList pluginPaths { QCoreApplication::applicationDirPath() };
#ifndef Q_OS_WIN
    // Outside a Windows deployment the plug-ins stay in Qt's own folder.
    pluginPaths << QLibraryInfo::location(QLibraryInfo::PluginsPath);
#endif
    QCoreApplication::setLibraryPaths(pluginPaths);

    QSettings settings;
    if (window) {
        settings.beginGroup(QStringLiteral("mainWindow"));
        for (const SViewSetting& view : viewSettings) {
            if (view.readBack)
                view.option->setValue(
                    settings.value(QLatin1String(view.key), view.defaultValue).toBool());
        }
        settings.endGroup();
    }

    settings.beginGroup(QStringLiteral("data"));
    simplisDefaulted = settings.value(QStringLiteral("simplisDefaulted"), false).toBool();
    compareCommand
        = settings.value(QStringLiteral("compareCommand"), defaultCompareCommand()).toString();
    for (const SPathSetting& entry : pathSettings) {
        const QString fallback
            = applicationFolder() + QStringLiteral("/") + QLatin1String(entry.folder);
        *entry.path = settings.value(QLatin1String(entry.key), fallback).toString();
    }
    settings.endGroup();
}

void saveSettings(MainWindow* window)
{
    if (!singleInstance)
        return;

    QSettings settings;
    if (window) {
        settings.beginGroup(QStringLiteral("mainWindow"));
        for (const SViewSetting& view : viewSettings)
            settings.setValue(QLatin1String(view.key), view.option->value());
        settings.endGroup();
    }

    settings.beginGroup(QStringLiteral("data"));
    settings.setValue(QStringLiteral("compareCommand"), compareCommand);
    settings.setValue(QStringLiteral("simplisDefaulted"), simplisDefaulted);
    for (const SPathSetting& entry : pathSettings)
        settings.setValue(QLatin1String(entry.key), *entry.path);
    settings.endGroup();
}
