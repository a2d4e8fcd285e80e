#pragma once

#include "ModelInformation.h"

#include <QString>

#include <functional>

class CommonDataModel;
class DMTValue;
class QObject;
class QScrollArea;
class QWidget;
class TabIconizer;

// What every family tab page does the same way: its frame (object name, inner
// widget holding the form, slots by name, tab icon), the casts of its model,
// the VOUT pin-strap covers and the first steps of its refresh.
namespace PageFrame {

// Names the page after its tab text, builds the form on a new inner widget
// (the page is not made widget-resizable), connects the page's slots by name
// and returns the page's tab-icon tracker, which the page keeps.
TabIconizer* build(
    QScrollArea* page, const QString& title, const std::function<void(QWidget*)>& setupForm);
// The same frame for a page that sets its tab icon itself.
void buildForm(
    QScrollArea* page, const QString& title, const std::function<void(QWidget*)>& setupForm);

// The model a page is given, as the common model and as the family's own;
// either is null when the object is not one.
template<class FamilyModel>
struct Models {
    explicit Models(QObject* dataModel)
        : common(qobject_cast<CommonDataModel*>(dataModel))
        , family(qobject_cast<FamilyModel*>(dataModel))
    { }
    CommonDataModel* common;
    FamilyModel* family;
};

// Covers a VOUT field while pin strapping (the enabler's text 1 or 2) fixes
// VOUT: the cover mirrors the overlaid value. Nothing without a target,
// value or enabler.
void addVOutPinStrapOverlay(QWidget* target, DMTValue* overlaid, DMTValue* enabler);

// The facts of the current device model, built afresh; the page is shown or
// hidden under its title by its bit of the facts' page mask.
ModelInformation showByPageMask(QWidget* page, const QString& title, int bit);

} // namespace PageFrame
