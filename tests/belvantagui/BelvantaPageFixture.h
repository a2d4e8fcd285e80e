#pragma once

#include "BelvantaDataModel.h"
#include "GlobalModelRecords.h"
#include "GuiTestSupport.h"

#include <QWidget>

namespace vrctest {

// The Belvanta working model, with the catalogue's model current.
inline BelvantaDataModel* currentBelvantaModel(const QString& deviceModel = "RM6430L02")
{
    initGlobalModels();
    setGlobalModel(deviceModel, QString(), true);
    return qobject_cast<BelvantaDataModel*>(getGlobalModel(4, false)->dataModel);
}

// The object names of a form's widgets in their keyboard focus order, of
// those named in the list.
inline QStringList focusOrder(QWidget* first, const QStringList& names)
{
    QStringList order;
    QWidget* widget = first;
    do {
        if (names.contains(widget->objectName()) && !order.contains(widget->objectName()))
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget && widget != first);
    return order;
}

} // namespace vrctest
