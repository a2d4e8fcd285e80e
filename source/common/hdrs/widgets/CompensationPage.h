#pragma once

#include "CommonDataModel.h"
#include "GlobalModelRecords.h"
#include "PageFrame.h"

#include <QScrollArea>
#include <QStackedWidget>

class DMWComboBox;
class QPushButton;
struct SGlobalModel;

// The "Compensation" page of both families: one compensator editor per
// compensator of the working model, stacked, the visible one chosen by
// SelectedCompensator, and the SIMPLIS model generation of the Expert and
// Advanced modes. A family page names its form and its editor class.
class CompensationPage : public QScrollArea {
    Q_OBJECT

public slots:
    void refreshUi();
    void whenSelectedCompensatorChanged();
    void whenGenerateSimplisModelClicked();

protected:
    CompensationPage(QWidget* parent, SGlobalModel* models);

    // Builds the page's form with one Editor per compensator, editor i at
    // stack index i (the stack owns them), and runs the first refresh.
    template<class Editor, class Page>
    void build(Page* page)
    {
        tabIconizer = PageFrame::build(
            this, tr("Compensation"), [page](QWidget* inner) { page->setupUi(inner); });
        setWidgetResizable(true);
        editors = page->swCompensators;
        simplisButton = page->pbGenerateSimplisModel;
        if (CommonDataModel* dataModel = models ? models->dataModel : nullptr) {
            page->cbSelectedCompensator->setDMT(&dataModel->SelectedCompensator);
            for (int i = 0; i < dataModel->compensatorList.size(); ++i)
                editors->addWidget(
                    new Editor(editors, dataModel->compensatorList.at(i), i, models));
            if (dataModel->compensatorList.size() == 1)
                page->cbSelectedCompensator->setEnabled(false);
        }
        connectAndRefresh();
    }

private:
    void connectAndRefresh();

    TabIconizer* tabIconizer = nullptr;
    SGlobalModel* models;
    QStackedWidget* editors = nullptr;
    QPushButton* simplisButton = nullptr;
};
