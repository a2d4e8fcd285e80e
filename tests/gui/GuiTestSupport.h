#pragma once

#include "ConfigFile.h"
#include "DMTValue.h"
#include "DMWOverlay.h"
#include "DialogAnswerer.h"
#include "GlobalModelRecords.h"
#include "ShowStartup.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTabWidget>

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

// Answers a message box with Yes, or else its default or first button; another
// dialog is closed.
inline DialogAnswer answerYes()
{
    return DialogAnswer::call([](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (!box) {
            dialog->close();
            return;
        }
        QAbstractButton* button = box->button(QMessageBox::Yes);
        if (!button)
            button = box->defaultButton();
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().first();
        if (button)
            button->click();
        else
            box->reject();
    });
}

// A page in a tab widget, numbered as the main window numbers its pages.
template<class Page>
struct PageInTabs {
    explicit PageInTabs(QObject* model)
    {
        page = new Page(&tabs, model);
        page->setProperty("myOriginalTabIndex", 0);
        tabs.addTab(page, page->objectName());
    }
    QTabWidget tabs;
    Page* page = nullptr;
};

// The cover lying exactly over the target, among the target's siblings.
inline DMWOverlay* coverOver(QWidget* target)
{
    const auto covers = target->parentWidget()->findChildren<DMWOverlay*>(
        QString(), Qt::FindDirectChildrenOnly);
    for (DMWOverlay* cover : covers) {
        if (cover->geometry() == target->geometry())
            return cover;
    }
    return nullptr;
}

// The VOUT pin-strap cover over the target is shown and mirrors the value.
inline void verifyPinStrapCover(QWidget* target, const DMTValue& mirrored)
{
    const DMWOverlay* cover = coverOver(target);
    QVERIFY(cover);
    QVERIFY(!cover->isHidden());
    QCOMPARE(cover->text(), mirrored.toString());
    QVERIFY(cover->toolTip().startsWith(
        QStringLiteral("This is inaccessible because VOUT has been pin strapped")));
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

// Answers the start-up screen by clicking one of its buttons once they are
// highlighted; unless a fitting device is required, the screen's check box is
// cleared first so that every model's button is enabled. Another dialog is
// closed; a screen without the button is rejected.
inline DialogAnswer clickOnScreen(const QString& buttonName, bool deviceRequired = false)
{
    return DialogAnswer::call([buttonName, deviceRequired](QWidget* dialog) {
        auto* screen = qobject_cast<ShowStartup*>(dialog);
        if (!screen) {
            dialog->close();
            return;
        }
        if (!deviceRequired)
            screen->cDeviceRequired->setChecked(false);
        screen->highlightButtons();
        if (QPushButton* button = screen->findChild<QPushButton*>(buttonName))
            button->click();
        else
            screen->reject();
    });
}

} // namespace vrctest
