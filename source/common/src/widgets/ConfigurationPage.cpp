#include "ConfigurationPage.h"

ConfigurationPage::ConfigurationPage(QWidget* parent) : QScrollArea(parent) { }

void ConfigurationPage::refreshUi()
{
    // Connected during the build, before the form's refresh exists.
    if (refresher)
        refresher();
}
