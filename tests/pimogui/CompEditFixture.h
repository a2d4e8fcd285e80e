#pragma once

#include "BodeCompensatorPlots.h"
#include "BusyState.h"
#include "CommonDataModel.h"
#include "CompensatorIds.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "GuiTestSupport.h"
#include "MatlabCalculator.h"
#include "PimoCompCompEdit.h"
#include "PimoDataModel.h"
#include "Settings.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

namespace vrctest {

inline SGlobalModel* pimoRecord()
{
    initGlobalModels();
    setGlobalModel(QStringLiteral("RD5401P01"), QString(), true);
    return getGlobalModel(5, false);
}

// The editors of every compensator of the Pimo record.
inline std::vector<std::unique_ptr<PimoCompCompEdit>> editorsOf(SGlobalModel* record)
{
    std::vector<std::unique_ptr<PimoCompCompEdit>> editors;
    QList<SCompComp*>& list = record->dataModel->compensatorList;
    for (int i = 0; i < list.size(); ++i)
        editors.emplace_back(new PimoCompCompEdit(nullptr, list.at(i), i, record));
    return editors;
}

// A result file of the calculations in the logs folder. The content is one
// curve; the charts need no more.
inline void writeResultFile(const QString& name)
{
    const QString folder = BodeCompensatorPlots::resultFolder();
    QDir().mkpath(folder);
    QFile file(folder + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Open Loop\nFrequency Magnitude Phase\n100 40 -20\n1000 20 -60\n10000 0 -120\n\n");
}

inline bool resultFileExists(const QString& name)
{
    return QFile::exists(BodeCompensatorPlots::resultFolder() + name);
}

// The object names of the stack's pages, in order.
inline QStringList pageNames(const QStackedWidget* stack)
{
    QStringList names;
    for (int i = 0; i < stack->count(); ++i)
        names << stack->widget(i)->objectName();
    return names;
}

} // namespace vrctest
