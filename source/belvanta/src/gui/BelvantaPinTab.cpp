#include "BelvantaPinTab.h"

#include "BelvantaDataModel.h"
#include "BelvantaEquationEdit.h"
#include "Device.h"
#include "DeviceManager.h"
#include "Globals.h"
#include "Helpers.h"
#include "PageFrame.h"
#include "PinPageRules.h"
#include "PinResense.h"
#include "PinStrapTables.h"
#include "PmBusAddressMaps.h"
#include "PmBusManager.h"
#include "SDeviceInfo.h"
#include "Settings.h"
#include "Util.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>

#include <cmath>

namespace {

const int pageBit = 1;

} // namespace

BelvantaPinTab::BelvantaPinTab(QWidget* parent, QObject* dataModel) : QScrollArea(parent)
{
    tabIconizer = PageFrame::build(this, tr("Pin"), [this](QWidget* inner) { setupUi(inner); });
    const PageFrame::Models<BelvantaDataModel> models(dataModel);
    commonDataModel = models.common;
    belvantaDataModel = models.family;
    strapTables = new PinStrapTables(this);

    // The marker moves over the picture in the picture's own coordinates.
    lPointer->setParent(lPinPad);
    setFadedPixmap(lPointer, QStringLiteral("led_yellow_small.png"));
    lPointer->adjustSize();
    lPointer->hide();

    pbShowPinPositions->setVisible(ModeFlags::developer);
    if (belvantaDataModel) {
        cbGPIO->setDMT(&belvantaDataModel->GPIO);
        cbLSE->setDMT(&belvantaDataModel->LSE);
        cbPWM->setDMT(&belvantaDataModel->PWM);
        cUsePSPercent->setDMT(&belvantaDataModel->UsePSPercent);
    }
    cUsePSPercent->setProperty("OverlayGroupBoxTitle", true);
    if (belvantaDataModel) {
        cbConfig0ResistorType->setDMT(&belvantaDataModel->Config0ResistorType);
        cbConfig1ResistorType->setDMT(&belvantaDataModel->Config1ResistorType);
        cbVOutPinConfig->setDMT(&belvantaDataModel->VOutPinConfig);
        cbCompPinConfig->setDMT(&belvantaDataModel->CompPinConfig);
        lSummaryComps->setDMT(&belvantaDataModel->SummaryComps);
    }
    strapTables->setup(twConfig0, belvantaDataModel);
    strapTables->setup(twConfig1, belvantaDataModel);

    if (belvantaDataModel) {
        connect(&belvantaDataModel->Config0ResistorType, &DMTValue::signalSet, this,
            &BelvantaPinTab::whenConfig0ResistorTypeChanged);
        connect(&belvantaDataModel->Config1ResistorType, &DMTValue::signalSet, this,
            &BelvantaPinTab::whenConfig1ResistorTypeChanged);
        for (DMTValue* value : { static_cast<DMTValue*>(&belvantaDataModel->UsePSPercent),
                 static_cast<DMTValue*>(&belvantaDataModel->VOutPinConfig),
                 static_cast<DMTValue*>(&belvantaDataModel->CompPinConfig) })
            connect(value, &DMTValue::signalSet, this, &BelvantaPinTab::refreshUi);
        connect(belvantaDataModel, &DataModelBase::compensatorTuned, this,
            &BelvantaPinTab::refreshUi);
    }
    for (QTableWidget* table : strapTables->tables())
        connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BelvantaPinTab::whenRowSelected);

    whenConfig0ResistorTypeChanged();
    whenConfig1ResistorTypeChanged();
    whenRowSelected();
    whenFocusChanged(nullptr, nullptr);
    refreshUi();

    connect(&globalDeviceModel, &DMTValue::signalModified, this, &BelvantaPinTab::refreshUi);
    DeviceManager* devices = DeviceManager::instance();
    connect(devices, &DeviceManager::deviceSelected, this, &BelvantaPinTab::refreshUi);
    connect(devices, &DeviceManager::deviceConfigured, this, &BelvantaPinTab::refreshUi);
    connect(devices, &DeviceManager::deviceProgrammed, this, &BelvantaPinTab::refreshUi);
    connect(devices, &DeviceManager::deviceInfoChanged, this, &BelvantaPinTab::refreshUi);
    connect(devices, &DeviceManager::deviceReset, this, &BelvantaPinTab::refreshUi);
    connect(qApp, &QApplication::focusChanged, this, &BelvantaPinTab::whenFocusChanged);
    connect(pbShowPinPositions, &QPushButton::clicked, this, &BelvantaPinTab::whenShowPinPositions);

    whenFocusChanged(nullptr, nullptr);
    refreshUi();

    connect(PmBusManager::instance(), &PmBusManager::virtualOtpSequenceDone, this,
        &BelvantaPinTab::virtualOtpSequenceDone);
}

BelvantaPinTab::~BelvantaPinTab()
{
    // Children deleted after this (the column editor) hand on their focus:
    // the page must no longer follow it.
    disconnect(qApp, &QApplication::focusChanged, this, &BelvantaPinTab::whenFocusChanged);
}

void BelvantaPinTab::refreshUi()
{
    using namespace PinPageRules;
    const ModelInformation facts = PageFrame::showByPageMask(this, tr("Pin"), pageBit);
    const Device* device = DeviceManager::instance()->getSelectedDevice();

    if (facts.padPicture != padImage || lPinPad->pixmap(Qt::ReturnByValue).isNull()) {
        padImage = facts.padPicture;
        lPinPad->setPixmap(QPixmap(getImagePath(padImage)));
    }

    const Visibility shown = visibility(facts.generalFeatures, facts.pinPageFeatures);
    lPinPad->setVisible(shown.padPicture);
    gbPinFunctionality->setVisible(shown.pinFunctions);
    gbAddrStrap->setVisible(shown.addressing);
    gbPinStrap->setVisible(shown.strapping);
    fPinTop->setVisible(shown.pinTop);
    if (shown.pinFunctions) {
        cbPWM->setVisible(shown.pwm);
        cbLSE->setVisible(shown.lse);
        cbGPIO->setVisible(shown.gpio);
        lPWM->setVisible(shown.pwm);
        lLSE->setVisible(shown.lse);
        lGPIO->setVisible(shown.gpio);
    }
    if (shown.addressing) {
        fWiResistors->setVisible(shown.withResistors);
        fWoResistors->setVisible(shown.withoutResistors);
    }
    if (shown.strapping) {
        cUsePSPercent->setVisible(shown.usePercentages);
        pbEquation->setVisible(shown.equation);
        fConfigResistors->setVisible(shown.resistorSeries);
        fStrapping->setVisible(shown.strappingFrame);
        fSummaryComps->setVisible(
            belvantaDataModel && belvantaDataModel->CompPinConfig.value() != 0);
        twConfig0->setVisible(shown.tables);
        twConfig1->setVisible(shown.tables);
    }
    twPinOptions->setTabEnabled(0, shown.strappingTabEnabled);
    twPinOptions->setTabEnabled(1, shown.addressingTabEnabled);

    whenUpdateAddressSelection();

    pbResensePins->setEnabled(device && device->isFwSupported() && device->isConfigurationLoaded());
    if (device) {
        const PinStrapInfo pinStraps(device->getDeviceInfo());
        lDetectedConfig0->setText(
            tr("RVSet Index: <b>%1</b>").arg(PinStrapIndex::rvSetText(pinStraps.rvSet)));
        lDetectedConfig1->setText(
            tr("RTune Index: <b>%1</b>")
                .arg(PinStrapIndex::rTuneText(pinStraps.rTune, pinStraps.tuning)));
    }
    strapTables->setVOutReadOnly(device && device->isPreConfigured());

    const double nan = std::nan("");
    const double vOutPinConfig = belvantaDataModel ? belvantaDataModel->VOutPinConfig.value() : nan;
    const double compPinConfig = belvantaDataModel ? belvantaDataModel->CompPinConfig.value() : nan;
    const bool usePercent = belvantaDataModel && belvantaDataModel->UsePSPercent.value();
    const QList<QTableWidget*>& tables = strapTables->tables();
    for (int index = 0; index < tables.size(); ++index) {
        QTableWidget* table = tables.at(index);
        strapTables->applyColumns(table, columns(index, vOutPinConfig, compPinConfig, usePercent));
        // A series without resistors leaves nothing to edit.
        if (belvantaDataModel) {
            const DMTDouble& series = index == 0 ? belvantaDataModel->Config0ResistorType
                                                 : belvantaDataModel->Config1ResistorType;
            if (!hasResistors(series.value()))
                table->setEnabled(false);
        }
        PinStrapTables::fitToContents(table);
    }
    widget()->adjustSize();
}

void BelvantaPinTab::whenConfig0ResistorTypeChanged()
{
    fillResistorColumn(
        twConfig0, belvantaDataModel ? belvantaDataModel->Config0ResistorType.value() : -1);
}

void BelvantaPinTab::whenConfig1ResistorTypeChanged()
{
    fillResistorColumn(
        twConfig1, belvantaDataModel ? belvantaDataModel->Config1ResistorType.value() : -1);
}

bool BelvantaPinTab::hasResistors(double seriesType) const
{
    const QList<DMTDouble*>* resistors = PinStrapTables::series(belvantaDataModel, seriesType);
    return resistors && !resistors->isEmpty();
}

void BelvantaPinTab::fillResistorColumn(QTableWidget* table, double seriesType)
{
    // A series type outside the known ones (a project file's value) has no
    // list: every row shows "--".
    strapTables->fillResistorColumn(table, PinStrapTables::series(belvantaDataModel, seriesType));
    refreshUi();
}

void BelvantaPinTab::whenRowSelected()
{
    strapTables->highlightSelectedRows();
}

void BelvantaPinTab::whenFocusChanged(QWidget* /*old*/, QWidget* now)
{
    const int pin = getPadPinNumber(padImage, now ? now->objectName() : QString());
    const QPoint position = getPadPinPosition(padImage, pin);
    lPointer->move(position);
    lPointer->setVisible(position.x() >= 0);
}

void BelvantaPinTab::whenShowPinPositions()
{
    animatePadPins(padImage, lPinPad, lPointer);
}

void BelvantaPinTab::whenUpdateAddressSelection()
{
    const ModelInformation facts(globalDeviceModel.toString(), false);
    const bool scheme8 = PinPageRules::addressScheme8(facts.generalFeatures);
    const QList<DMTDouble*>* resistors
        = commonDataModel ? commonDataModel->getResistorList(scheme8 ? 2 : 0) : nullptr;
    PmBusAddressMaps::fillTables(
        twWiResistors, lWiResistors, twWoResistors, lWoResistors, scheme8, resistors);
}

void BelvantaPinTab::on_pbResensePins_clicked()
{
    qCritical().noquote() << tr("Re-sense Pins button has been clicked...");
    Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const QString problem = PinResense::request(this, *device);
    if (!problem.isEmpty())
        QMessageBox::critical(this, tr("Re-sense Pins Failed"), problem, QMessageBox::Ok);
}

void BelvantaPinTab::on_pbEquation_clicked()
{
    PinEquationEditor::open(
        equationEdit, [this] { return new BelvantaEquationEdit(belvantaDataModel, this); });
}

void BelvantaPinTab::virtualOtpSequenceDone(void* context, const SDeviceId& /*deviceId*/,
    const QMap<int, int>& /*otpData*/, const QList<int>& /*requestedOtpAddresses*/,
    const SDeviceInfo& /*deviceInfo*/, const QString& error)
{
    if (context == this)
        PinResense::finish(this, error);
}
