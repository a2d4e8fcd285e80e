#pragma once

#include "ConfigFile.h"
#include "GlobalModelRecords.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

namespace vrctest {

// Builds the catalogue and the global model records once, with project files
// as the default-project loader (as start-up does).
inline void initGlobalModels()
{
    static const bool done = [] {
        setGlobalModelProjectLoader(
            [](const QString& fileName, CommonDataModel& model, OtpMapBase& otpMap,
                QStringList& groups, const QString& deviceModel) {
                ConfigFile file;
                return file.load(fileName, model, otpMap, groups, deviceModel);
            });
        initializeGlobalModels();
        return true;
    }();
    Q_UNUSED(done)
}

// The texts (without '&') of a menu's visible entries, separators left out.
inline QStringList visibleEntries(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (action->isVisible() && !action->isSeparator())
            texts << action->text().remove(QLatin1Char('&'));
    }
    return texts;
}

} // namespace vrctest
