#include "CompTuningPlots.h"

#include "BodeChart.h"
#include "BodeResultFiles.h"
#include "Globals.h"
#include "Helpers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QStackedWidget>

namespace CompTuningPlots {

QString resultFolder()
{
    return applicationFolder() + QStringLiteral("/") + QStringLiteral("logs/");
}

void clearStack(QStackedWidget* stack)
{
    if (!stack)
        return;
    while (stack->count() > 0) {
        QWidget* page = stack->widget(0);
        stack->removeWidget(page);
        delete page;
    }
}

QString noPlotText()
{
    return QStringLiteral("<center><h1>No Plot</h1></center>");
}

int loadResultCharts(QStackedWidget* stack, QComboBox* selector, int calcType,
    const QList<int>& fileSets, const QString& folder)
{
    const QString title = getCalcTypeText(calcType);
    int charts = 0;
    for (int row : fileSets) {
        if (row < 0 || row >= int(BodeResults::fileSets.size()))
            continue;
        const BodeResults::FileSet& set = BodeResults::fileSets.at(size_t(row));
        const QString name = QCoreApplication::translate("BodeChart", set.plotName);
        QWidget* page = BodeChart::newBodeChart(title, name, QString::fromLatin1(set.seriesFile),
            QString::fromLatin1(set.markerFile), QString::fromLatin1(set.paramsFile), set.kind,
            folder);
        if (page) {
            ++charts;
        } else {
            auto* label = new QLabel(noPlotText());
            label->setTextFormat(Qt::RichText);
            page = label;
        }
        if (stack)
            stack->addWidget(page);
        else
            delete page;
        if (selector)
            selector->addItem(name);
    }
    return charts;
}

void syncStacks(const QComboBox* selector, const QList<QStackedWidget*>& stacks)
{
    if (!selector)
        return;
    const int index = selector->currentIndex();
    for (QStackedWidget* stack : stacks) {
        if (stack && index >= 0 && index < stack->count())
            stack->setCurrentIndex(index);
    }
}

} // namespace CompTuningPlots
