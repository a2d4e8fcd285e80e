#include "DeveloperPages.h"

#include "Globals.h"
#include "TestGraphicsTab.h"
#include "TestUITab.h"

#include <QTabWidget>

PageSet withDeveloperPages(PageSet set)
{
    const auto developerDebug = [] { return ModeFlags::developer && ModeFlags::debug; };
    set.fill(QStringLiteral("TestUITab"), PageSet::withModel<TestUITab>(), developerDebug)
        .fill(
            QStringLiteral("TestGraphicsTab"),
            [](QTabWidget* tabWidget, SGlobalModel*) -> QWidget* {
                return new TestGraphicsTab(tabWidget);
            },
            developerDebug);
    return set;
}
