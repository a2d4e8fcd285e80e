#pragma once

#include <QList>
#include <QString>

class QComboBox;
class QStackedWidget;

// The Bode charts a compensator calculation leaves as result files, loaded
// into a page's plot stack, and the stack's housekeeping. Family-free: the
// family names the result-file sets it charts.
namespace CompTuningPlots {

// The folder the calculations write their result files into: the
// application folder's "logs/", with a trailing "/".
QString resultFolder();

// Takes every page out of the stack and destroys it.
void clearStack(QStackedWidget* stack);

// One page per file set (rows of BodeResults::fileSets, in the given order)
// appended to the stack, its plot name appended to the selector: the chart of
// the set's files in the folder, or a "No Plot" label when the series file is
// missing. The chart titles are the calculation type's text. Returns the
// number of real charts made.
int loadResultCharts(QStackedWidget* stack, QComboBox* selector, int calcType,
    const QList<int>& fileSets, const QString& folder);

// Shows the selector's current page in each stack that has it; a stack with
// fewer pages keeps its page.
void syncStacks(const QComboBox* selector, const QList<QStackedWidget*>& stacks);

// The text of a page that holds no chart.
QString noPlotText();

} // namespace CompTuningPlots
