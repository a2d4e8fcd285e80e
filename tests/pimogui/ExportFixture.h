#pragma once

// The current Pimo model record for the configuration export tests, and the
// ROM files they read back.

#include "DialogAnswerer.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "ModelInformation.h"
#include "PimoExportOptions.h"
#include "PimoPart.h"
#include "RomFile.h"
#include "Settings.h"
#include "TestEnvironment.h"

#include <QMap>
#include <QtTest>

namespace exporttest {

using pimotest::model;
using pimotest::revision;

// Builds the catalogue and the records once and makes RD5401P01 at
// "RevA 01.02.70" current.
inline SGlobalModel* exportRecord()
{
    static const bool done = [] {
        initializeGlobalModels();
        return true;
    }();
    Q_UNUSED(done)
    setGlobalModel(model, revision, true);
    return currentGlobalModel;
}

inline void resetModes()
{
    ModeFlags::expert = false;
    ModeFlags::advanced = false;
    ModeFlags::matlab = false;
    ModeFlags::expertOrAdvanced = false;
}

struct ReadBack {
    bool loaded = false;
    QString error;
    QString model;
    QString revision;
    QString guiExport;
    QMap<int, int> words;
};

inline ReadBack readRom(const QString& fileName)
{
    ReadBack back;
    RomFile file;
    back.loaded = file.load(fileName) && file.getOtpData(back.words);
    back.error = file.getError();
    back.model = file.getModel();
    back.revision = file.getMfrRevision();
    back.guiExport = file.getGuiExport();
    return back;
}

} // namespace exporttest
