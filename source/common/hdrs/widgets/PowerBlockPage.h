#pragma once

#include "CommonDataModel.h"
#include "PageFrame.h"

#include <QScrollArea>

class DMWLineEdit;
class QLabel;

// The "Power Stage" page of both families' devices built from a ready power
// block: the model's power-stage picture and the nominal VIN and VOUT.
class PowerBlockPage : public QScrollArea {
    Q_OBJECT

public slots:
    void refreshUi();

protected:
    explicit PowerBlockPage(QWidget* parent);

    // Builds the page's form, binds it and runs the first refresh.
    template<class Page>
    void build(Page* page, QObject* dataModel)
    {
        tabIconizer = PageFrame::build(
            this, tr("Power Stage"), [page](QWidget* inner) { page->setupUi(inner); });
        bind(page->iPowerStage, page->leVIn, page->leVOut, dataModel);
    }

private:
    void bind(QLabel* picture, DMWLineEdit* vIn, DMWLineEdit* vOut, QObject* dataModel);

    TabIconizer* tabIconizer = nullptr;
    CommonDataModel* commonDataModel = nullptr;
    QLabel* picture = nullptr;
};
