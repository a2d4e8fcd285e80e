#pragma once

#include "ConfigurationForm.h"

#include <QScrollArea>

#include <functional>

// The frame of the "Configuration" pages of both families, expert and user
// form alike: ConfigurationForm builds and refreshes the form; a family page
// names its form, its family's model class and table and its page bit.
class ConfigurationPage : public QScrollArea {
    Q_OBJECT

public slots:
    void refreshUi();

protected:
    explicit ConfigurationPage(QWidget* parent);

    // Builds the page's form up to its first refresh, which it runs.
    template<class FamilyModel, class Page>
    void build(
        Page* page, QObject* dataModel, const ConfigurationRules::Family& family, int pageBit)
    {
        const auto parts = ConfigurationForm::build<FamilyModel>(*page, dataModel, family);
        tabIconizer = parts.tabIconizer;
        CommonDataModel* common = parts.common;
        refresher = [page, family, pageBit, common] {
            ConfigurationForm::refresh(*page, pageBit, family, common);
        };
        refreshUi();
    }

private:
    TabIconizer* tabIconizer = nullptr;
    std::function<void()> refresher;
};
