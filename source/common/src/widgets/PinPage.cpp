#include "PinPage.h"

#include "CommonDataModel.h"
#include "DMWidgets.h"
#include "Device.h"
#include "DeviceManager.h"
#include "Globals.h"
#include "Helpers.h"
#include "PinEquationEditor.h"
#include "PinPageRules.h"
#include "PinResense.h"
#include "PinStrapTables.h"
#include "PmBusAddressMaps.h"
#include "PmBusManager.h"
#include "SDeviceInfo.h"
#include "Settings.h"
#include "TabIconizer.h"
#include "Util.h"

#include <QApplication>
#include <QDebug>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <cmath>

namespace {

const int pageBit = 1;

} // namespace

PinPage::PinPage(QWidget* parent) : QScrollArea(parent) { }

PinPage::~PinPage()
{
    // Children deleted after this (the column editor) hand on their focus:
    // the page must no longer follow it.
    disconnect(qApp, &QApplication::focusChanged, this, &PinPage::whenFocusChanged);
}

void PinPage::bind(const Widgets& widgets, CommonDataModel* common, CommonDataModel* familyModel,
    const Family& family)
{
    w = widgets;
    differences = family;
    commonDataModel = common;
    this->familyModel = familyModel;
    strapTables = new PinStrapTables(this);

    // The marker moves over the picture in the picture's own coordinates.
    w.lPointer->setParent(w.lPinPad);
    setFadedPixmap(w.lPointer, QStringLiteral("led_yellow_small.png"));
    w.lPointer->adjustSize();
    w.lPointer->hide();

    w.pbShowPinPositions->setVisible(ModeFlags::developer);
    if (CommonDataModel* pins = family.pinFunctionsOfFamilyModel ? familyModel : common) {
        w.cbGPIO->setDMT(&pins->GPIO);
        w.cbLSE->setDMT(&pins->LSE);
        w.cbPWM->setDMT(&pins->PWM);
    }
    w.cUsePSPercent->setProperty("OverlayGroupBoxTitle", true);
    if (familyModel) {
        w.cUsePSPercent->setDMT(&familyModel->UsePSPercent);
        w.cbConfig0ResistorType->setDMT(&familyModel->Config0ResistorType);
        w.cbConfig1ResistorType->setDMT(&familyModel->Config1ResistorType);
        w.cbVOutPinConfig->setDMT(&familyModel->VOutPinConfig);
        w.cbCompPinConfig->setDMT(&familyModel->CompPinConfig);
        w.lSummaryComps->setDMT(&familyModel->SummaryComps);
    }
    strapTables->setup(w.twConfig0, familyModel);
    strapTables->setup(w.twConfig1, familyModel);

    if (familyModel) {
        connect(&familyModel->Config0ResistorType, &DMTValue::signalSet, this,
            &PinPage::whenConfig0ResistorTypeChanged);
        connect(&familyModel->Config1ResistorType, &DMTValue::signalSet, this,
            &PinPage::whenConfig1ResistorTypeChanged);
        for (DMTValue* value : { static_cast<DMTValue*>(&familyModel->UsePSPercent),
                 static_cast<DMTValue*>(&familyModel->VOutPinConfig),
                 static_cast<DMTValue*>(&familyModel->CompPinConfig) })
            connect(value, &DMTValue::signalSet, this, &PinPage::refreshUi);
        connect(familyModel, &DataModelBase::compensatorTuned, this, &PinPage::refreshUi);
    }
    for (QTableWidget* table : strapTables->tables())
        connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PinPage::whenRowSelected);

    whenConfig0ResistorTypeChanged();
    whenConfig1ResistorTypeChanged();
    whenRowSelected();
    whenFocusChanged(nullptr, nullptr);
    refreshUi();

    connect(&globalDeviceModel, &DMTValue::signalModified, this, &PinPage::refreshUi);
    DeviceManager* devices = DeviceManager::instance();
    connect(devices, &DeviceManager::deviceSelected, this, &PinPage::refreshUi);
    connect(devices, &DeviceManager::deviceConfigured, this, &PinPage::refreshUi);
    connect(devices, &DeviceManager::deviceProgrammed, this, &PinPage::refreshUi);
    connect(devices, &DeviceManager::deviceInfoChanged, this, &PinPage::refreshUi);
    connect(devices, &DeviceManager::deviceReset, this, &PinPage::refreshUi);
    connect(qApp, &QApplication::focusChanged, this, &PinPage::whenFocusChanged);
    connect(w.pbShowPinPositions, &QPushButton::clicked, this, &PinPage::whenShowPinPositions);

    whenFocusChanged(nullptr, nullptr);
    refreshUi();

    connect(PmBusManager::instance(), &PmBusManager::virtualOtpSequenceDone, this,
        &PinPage::virtualOtpSequenceDone);
}

void PinPage::refreshUi()
{
    using namespace PinPageRules;
    const ModelInformation facts = PageFrame::showByPageMask(this, tr("Pin"), pageBit);
    const Device* device = DeviceManager::instance()->getSelectedDevice();

    if (facts.padPicture != padImage || w.lPinPad->pixmap(Qt::ReturnByValue).isNull()) {
        padImage = facts.padPicture;
        w.lPinPad->setPixmap(QPixmap(getImagePath(padImage)));
    }

    const Visibility shown = visibility(facts.generalFeatures, facts.pinPageFeatures);
    w.lPinPad->setVisible(shown.padPicture);
    w.gbPinFunctionality->setVisible(shown.pinFunctions);
    w.gbAddrStrap->setVisible(shown.addressing);
    w.gbPinStrap->setVisible(shown.strapping);
    w.fPinTop->setVisible(shown.pinTop);
    if (shown.pinFunctions) {
        w.cbPWM->setVisible(shown.pwm);
        w.cbLSE->setVisible(shown.lse);
        w.cbGPIO->setVisible(shown.gpio);
        w.lPWM->setVisible(shown.pwm);
        w.lLSE->setVisible(shown.lse);
        w.lGPIO->setVisible(shown.gpio);
    }
    if (shown.addressing) {
        w.fWiResistors->setVisible(shown.withResistors);
        w.fWoResistors->setVisible(shown.withoutResistors);
    }
    if (shown.strapping) {
        w.cUsePSPercent->setVisible(shown.usePercentages);
        w.pbEquation->setVisible(shown.equation);
        w.fConfigResistors->setVisible(shown.resistorSeries);
        w.fStrapping->setVisible(shown.strappingFrame);
        w.fSummaryComps->setVisible(familyModel && familyModel->CompPinConfig.value() != 0);
        w.twConfig0->setVisible(shown.tables);
        w.twConfig1->setVisible(shown.tables);
    }
    w.twPinOptions->setTabEnabled(0, shown.strappingTabEnabled);
    w.twPinOptions->setTabEnabled(1, shown.addressingTabEnabled);

    whenUpdateAddressSelection();

    w.pbResensePins->setEnabled(
        device && device->isFwSupported() && device->isConfigurationLoaded());
    if (device) {
        const PinStrapInfo pinStraps(device->getDeviceInfo());
        w.lDetectedConfig0->setText(
            tr("RVSet Index: <b>%1</b>").arg(PinStrapIndex::rvSetText(pinStraps.rvSet)));
        w.lDetectedConfig1->setText(
            tr("RTune Index: <b>%1</b>")
                .arg(PinStrapIndex::rTuneText(pinStraps.rTune, pinStraps.tuning)));
    }
    strapTables->setVOutReadOnly(device && device->isPreConfigured());

    const double nan = std::nan("");
    const double vOutPinConfig = familyModel ? familyModel->VOutPinConfig.value() : nan;
    const double compPinConfig = familyModel ? familyModel->CompPinConfig.value() : nan;
    const bool usePercent = familyModel && familyModel->UsePSPercent.value();
    const QList<QTableWidget*>& tables = strapTables->tables();
    for (int index = 0; index < tables.size(); ++index) {
        QTableWidget* table = tables.at(index);
        strapTables->applyColumns(table, columns(index, vOutPinConfig, compPinConfig, usePercent));
        // A series without resistors leaves nothing to edit.
        if (differences.disableTablesWithoutResistors && familyModel) {
            const DMTDouble& series
                = index == 0 ? familyModel->Config0ResistorType : familyModel->Config1ResistorType;
            const QList<DMTDouble*>* resistors = familySeries(series.value());
            if (!resistors || resistors->isEmpty())
                table->setEnabled(false);
        }
        PinStrapTables::fitToContents(table);
    }
    widget()->adjustSize();
}

void PinPage::whenConfig0ResistorTypeChanged()
{
    fillResistorColumn(w.twConfig0,
        familyModel ? familySeries(familyModel->Config0ResistorType.value()) : nullptr);
}

void PinPage::whenConfig1ResistorTypeChanged()
{
    fillResistorColumn(w.twConfig1,
        familyModel ? familySeries(familyModel->Config1ResistorType.value()) : nullptr);
}

const QList<DMTDouble*>* PinPage::familySeries(double seriesType) const
{
    return PinStrapTables::series(familyModel, seriesType);
}

void PinPage::fillResistorColumn(QTableWidget* table, const QList<DMTDouble*>* resistors)
{
    strapTables->fillResistorColumn(table, resistors);
    refreshUi();
}

void PinPage::whenRowSelected()
{
    strapTables->highlightSelectedRows();
}

void PinPage::whenFocusChanged(QWidget* /*old*/, QWidget* now)
{
    const int pin = getPadPinNumber(padImage, now ? now->objectName() : QString());
    const QPoint position = getPadPinPosition(padImage, pin);
    w.lPointer->move(position);
    w.lPointer->setVisible(position.x() >= 0);
}

void PinPage::whenShowPinPositions()
{
    animatePadPins(padImage, w.lPinPad, w.lPointer);
}

void PinPage::whenUpdateAddressSelection()
{
    const ModelInformation facts(globalDeviceModel.toString(), false);
    const bool scheme8 = PinPageRules::addressScheme8(facts.generalFeatures);
    const QList<DMTDouble*>* resistors
        = commonDataModel ? commonDataModel->getResistorList(scheme8 ? 2 : 0) : nullptr;
    PmBusAddressMaps::fillTables(
        w.twWiResistors, w.lWiResistors, w.twWoResistors, w.lWoResistors, scheme8, resistors);
    if (differences.fitAddressTables) {
        PinStrapTables::fitToContents(w.twWiResistors);
        PinStrapTables::fitToContents(w.twWoResistors);
    }
}

void PinPage::on_pbResensePins_clicked()
{
    qCritical().noquote() << QStringLiteral("Re-sense Pins button has been clicked...");
    Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const QString problem = PinResense::request(this, *device);
    if (!problem.isEmpty())
        QMessageBox::critical(this, tr("Re-sense Pins Failed"), problem, QMessageBox::Ok);
}

void PinPage::on_pbEquation_clicked()
{
    PinEquationEditor::open(equationEdit, [this] { return createEquationEditor(); });
}

void PinPage::virtualOtpSequenceDone(void* context, const SDeviceId& /*deviceId*/,
    const QMap<int, int>& /*otpData*/, const QList<int>& /*requestedOtpAddresses*/,
    const SDeviceInfo& /*deviceInfo*/, const QString& error)
{
    if (context == this)
        PinResense::finish(this, error);
}
