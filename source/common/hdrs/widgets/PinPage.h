#pragma once

#include "PageFrame.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QScrollArea>
#include <QString>

class CommonDataModel;
class DMWCheckBox;
class DMWComboBox;
class DMWLabel;
class PinEquationEditor;
class PinStrapTables;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TabIconizer;
struct SDeviceId;
struct SDeviceInfo;

// The "Pin" page of both families: the pin-strap tables of the RVSet and
// RTune pins with the indexes the selected device detected and the
// re-sensing of its pins, the column equation editor, the PMBus addresses the
// ADDR0/ADDR1 straps select, and (where the model has them) the pad picture
// with the pin functions. A family page builds its form through build(),
// says where its family differs and makes its own column editor.
class PinPage : public QScrollArea {
    Q_OBJECT

public:
    ~PinPage() override;

    // The form's widgets the page binds and drives; every family's form names
    // them the same.
    struct Widgets {
        QLabel* lPointer;
        QLabel* lPinPad;
        QPushButton* pbShowPinPositions;
        DMWComboBox* cbGPIO;
        DMWComboBox* cbLSE;
        DMWComboBox* cbPWM;
        DMWCheckBox* cUsePSPercent;
        DMWComboBox* cbConfig0ResistorType;
        DMWComboBox* cbConfig1ResistorType;
        DMWComboBox* cbVOutPinConfig;
        DMWComboBox* cbCompPinConfig;
        DMWLabel* lSummaryComps;
        QTableWidget* twConfig0;
        QTableWidget* twConfig1;
        QWidget* gbPinFunctionality;
        QWidget* gbAddrStrap;
        QWidget* gbPinStrap;
        QWidget* fPinTop;
        QWidget* lPWM;
        QWidget* lLSE;
        QWidget* lGPIO;
        QWidget* fWiResistors;
        QWidget* fWoResistors;
        QPushButton* pbEquation;
        QWidget* fConfigResistors;
        QWidget* fStrapping;
        QWidget* fSummaryComps;
        QTabWidget* twPinOptions;
        QPushButton* pbResensePins;
        QLabel* lDetectedConfig0;
        QLabel* lDetectedConfig1;
        QTableWidget* twWiResistors;
        QLabel* lWiResistors;
        QTableWidget* twWoResistors;
        QLabel* lWoResistors;
    };

    template<class Form>
    static Widgets widgetsOf(Form* f)
    {
        return { f->lPointer, f->lPinPad, f->pbShowPinPositions, f->cbGPIO, f->cbLSE, f->cbPWM,
            f->cUsePSPercent, f->cbConfig0ResistorType, f->cbConfig1ResistorType,
            f->cbVOutPinConfig, f->cbCompPinConfig, f->lSummaryComps, f->twConfig0, f->twConfig1,
            f->gbPinFunctionality, f->gbAddrStrap, f->gbPinStrap, f->fPinTop, f->lPWM, f->lLSE,
            f->lGPIO, f->fWiResistors, f->fWoResistors, f->pbEquation, f->fConfigResistors,
            f->fStrapping, f->fSummaryComps, f->twPinOptions, f->pbResensePins, f->lDetectedConfig0,
            f->lDetectedConfig1, f->twWiResistors, f->lWiResistors, f->twWoResistors,
            f->lWoResistors };
    }

    // Where the families' pages differ.
    struct Family {
        // The pin-function selectors are bound to the family's own model
        // only (otherwise to any model).
        bool pinFunctionsOfFamilyModel = false;
        // A strap table whose resistor series has no resistor is disabled.
        bool disableTablesWithoutResistors = false;
        // The address tables take the room of their rows.
        bool fitAddressTables = false;
    };

public slots:
    void refreshUi();
    void whenConfig0ResistorTypeChanged();
    void whenConfig1ResistorTypeChanged();
    void whenRowSelected();
    void whenFocusChanged(QWidget* old, QWidget* now);
    void whenShowPinPositions();
    void whenUpdateAddressSelection();
    void on_pbResensePins_clicked();
    void on_pbEquation_clicked();
    void virtualOtpSequenceDone(void* context, const SDeviceId& deviceId,
        const QMap<int, int>& otpData, const QList<int>& requestedOtpAddresses,
        const SDeviceInfo& deviceInfo, const QString& error);

protected:
    explicit PinPage(QWidget* parent);

    // Builds the form on the page and binds it to the model; a model that is
    // not the family's gets the bindings of the common model only.
    template<class FamilyModel, class Form>
    void build(Form* form, QObject* dataModel, const Family& family)
    {
        tabIconizer
            = PageFrame::build(this, tr("Pin"), [form](QWidget* inner) { form->setupUi(inner); });
        const PageFrame::Models<FamilyModel> models(dataModel);
        bind(widgetsOf(form), models.common, models.family, family);
    }

    // The family's column editor of the strap tables, made on the first
    // request.
    virtual PinEquationEditor* createEquationEditor() = 0;
    // The page's model when it is the family's, else null.
    CommonDataModel* familyDataModel() const { return familyModel; }

private:
    void bind(const Widgets& widgets, CommonDataModel* common, CommonDataModel* familyModel,
        const Family& family);
    // A series type outside the known ones (a project file's value) has no
    // list: every row shows "--".
    void fillResistorColumn(QTableWidget* table, const QList<class DMTDouble*>* resistors);
    // The resistors of the family model's series of a type; null without the
    // family's model or for an unknown type.
    const QList<class DMTDouble*>* familySeries(double seriesType) const;

    Widgets w {};
    Family differences;
    TabIconizer* tabIconizer = nullptr;
    CommonDataModel* commonDataModel = nullptr;
    // The same model when it is the family's, else null.
    CommonDataModel* familyModel = nullptr;
    QString padImage;
    PinStrapTables* strapTables = nullptr;
    QPointer<PinEquationEditor> equationEdit;
};
