#pragma once

#include "MonitorPageCore.h"

// The widgets of a status and monitor page form, taken by their object names;
// every family's form names them the same.
template<class Form>
MonitorPageWidgets monitorPageWidgets(Form& f)
{
    using W = MonitorPageWidgets;
    W w;
    w.gbViewOptions = f.gbViewOptions;
    w.gbReadings = f.gbReadings;
    w.gbStatus = f.gbStatus;
    w.gbApplyVOut = f.gbApplyVOut;
    w.gbPowerOnOff = f.gbPowerOnOff;
    w.gbMonitor = f.gbMonitor;
    w.gbDetected = f.gbDetected;
    w.cShowTotalIOut = f.cShowTotalIOut;
    w.cChartExport = f.cChartExport;
    w.cShowLimits = f.cShowLimits;
    w.cbChartSamplesAvg = f.cbChartSamplesAvg;
    w.cbAvgSkipPct = f.cbAvgSkipPct;
    w.lReadingsIndicator = f.lReadingsIndicator;
    w.readings[W::VIn] = f.lVin;
    w.readings[W::VOut] = f.lVout;
    w.readings[W::IOut] = f.lIout;
    w.readings[W::IntTemp] = f.lIntTemp;
    w.readings[W::ExtTemp] = f.lExtTemp;
    w.readingUnits[W::VIn] = f.lVinUnits;
    w.readingUnits[W::VOut] = f.lVoutUnits;
    w.readingUnits[W::IOut] = f.lIoutUnits;
    w.readingUnits[W::IntTemp] = f.lIntTempUnits;
    w.readingUnits[W::ExtTemp] = f.lExtTempUnits;
    w.lIntTempStatic = f.lIntTempStatic;
    w.lExtTempStatic = f.lExtTempStatic;
    w.lStatusIndicator = f.lStatusIndicator;
    w.statusTexts[W::VInLine] = f.lVinStatus;
    w.statusTexts[W::VOutLine] = f.lVoutStatus;
    w.statusTexts[W::IOutLine] = f.lIoutStatus;
    w.statusTexts[W::IntTempLine] = f.lIntTempStatus;
    w.statusTexts[W::ExtTempLine] = f.lExtTempStatus;
    w.statusTexts[W::CmlLine] = f.lCMLStatus;
    w.statusTexts[W::OffLine] = f.lOFFStatus;
    w.statusTexts[W::PGoodLine] = f.lPGoodStatus;
    w.statusIcons[W::VInLine] = f.lVinStatusIcon;
    w.statusIcons[W::VOutLine] = f.lVoutStatusIcon;
    w.statusIcons[W::IOutLine] = f.lIoutStatusIcon;
    w.statusIcons[W::IntTempLine] = f.lIntTempStatusIcon;
    w.statusIcons[W::ExtTempLine] = f.lExtTempStatusIcon;
    w.statusIcons[W::CmlLine] = f.lCMLStatusIcon;
    w.statusIcons[W::OffLine] = f.lOFFStatusIcon;
    w.statusIcons[W::PGoodLine] = f.lPGoodStatusIcon;
    w.lIntTempStatusStatic = f.lIntTempStatusStatic;
    w.lExtTempStatusStatic = f.lExtTempStatusStatic;
    w.pbClearFaults = f.pbClearFaults;
    w.leVout = f.leVout;
    w.pbApplyVout = f.pbApplyVout;
    w.pbOperationCmd = f.pbOperationCmd;
    w.pbOperationCode = f.pbOperationCode;
    w.lOperationCmd = f.lOperationCmd;
    w.pbControlPin = f.pbControlPin;
    w.lControlPin = f.lControlPin;
    w.pbMonitoring = f.pbMonitoring;
    w.lMonitoring = f.lMonitoring;
    w.lDetectedConfig0 = f.lDetectedConfig0;
    w.lDetectedConfig1 = f.lDetectedConfig1;
    w.plotsFrame = f.plotsFrame;
    return w;
}
