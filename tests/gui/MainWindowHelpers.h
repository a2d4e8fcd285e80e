#pragma once

#include "GlobalModelRecords.h"
#include "MainWindow.h"

#include <QComboBox>
#include <QListWidget>
#include <QStringList>

namespace vrctest {

// The parameter model of the current record.
inline CommonDataModel* working()
{
    return currentGlobalModel->dataModel;
}

inline QStringList itemTexts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

inline QListWidget* workspaceList(MainWindow& window)
{
    return window.findChild<QListWidget*>("lwWorkspaces");
}

// The id of the workspace selected in the list, or an empty text.
inline QString currentId(MainWindow& window)
{
    QListWidgetItem* item = workspaceList(window)->currentItem();
    return item ? item->data(MainWindow::WorkspaceIdRole).toString() : QString();
}

} // namespace vrctest
