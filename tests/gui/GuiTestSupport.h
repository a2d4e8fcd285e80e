#pragma once

#include "ConfigFile.h"
#include "DialogAnswerer.h"
#include "GlobalModelRecords.h"
#include "ShowStartup.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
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
