#pragma once

#include "ui_TestUITab.h"

#include "DMTBoolean.h"
#include "DMTDouble.h"

#include <QScrollArea>

class CommonDataModel;

// Developer page "Views*": VOUT through every kind of data-model widget, and
// three values of the page's own that show how an overlay and a tool tip
// meet a value's error and warning states.
class TestUITab : public QScrollArea, public Ui::TestUITab {
    Q_OBJECT

public:
    TestUITab(QWidget* parent, QObject* dataModel);

private:
    CommonDataModel* dataModel = nullptr;
    DMTBoolean DoOverlay;
    DMTDouble Overlayed;
    DMTDouble WithTooltip;
};
