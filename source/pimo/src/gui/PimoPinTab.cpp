#include "PimoPinTab.h"

#include "Device.h"
#include "DeviceManager.h"
#include "Globals.h"
#include "Helpers.h"
#include "PageFrame.h"
#include "PimoDataModel.h"
#include "PimoEquationEdit.h"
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

PimoPinTab::PimoPinTab(QWidget* parent, QObject* dataModel) : QScrollArea(parent)
{
    tabIconizer = PageFrame::build(this, tr("Pin"), [this](QWidget* inner) { setupUi(inner); });
    const PageFrame::Models<PimoDataModel> models(dataModel);
    commonDataModel = models.common;
    pimoDataModel = models.family;
    strapTables = new PinStrapTables(this);

    // The marker moves over the picture in the picture's own coordinates.
    lPointer->setParent(lPinPad);
    setFadedPixmap(lPointer, QStringLiteral("led_yellow_small.png"));
    lPointer->adjustSize();
    lPointer->hide();

    pbShowPinPositions->setVisible(ModeFlags::developer);
    if (commonDataModel) {
        cbGPIO->setDMT(&commonDataModel->GPIO);
        cbLSE->setDMT(&commonDataModel->LSE);
        cbPWM->setDMT(&commonDataModel->PWM);
    }
    cUsePSPercent->setProperty("OverlayGroupBoxTitle", true);
    if (pimoDataModel) {
        cUsePSPercent->setDMT(&pimoDataModel->UsePSPercent);
        cbConfig0ResistorType->setDMT(&pimoDataModel->Config0ResistorType);
        cbConfig1ResistorType->setDMT(&pimoDataModel->Config1ResistorType);
        cbVOutPinConfig->setDMT(&pimoDataModel->VOutPinConfig);
        cbCompPinConfig->setDMT(&pimoDataModel->CompPinConfig);
        lSummaryComps->setDMT(&pimoDataModel->SummaryComps);
    }
    strapTables->setup(twConfig0, pimoDataModel);
    strapTables->setup(twConfig1, pimoDataModel);

    if (pimoDataModel) {
        connect(&pimoDataModel->Config0ResistorType, &DMTValue::signalSet, this,
            &PimoPinTab::whenConfig0ResistorTypeChanged);
        connect(&pimoDataModel->Config1ResistorType, &DMTValue::signalSet, this,
            &PimoPinTab::whenConfig1ResistorTypeChanged);
        for (DMTValue* value : { static_cast<DMTValue*>(&pimoDataModel->UsePSPercent),
                 static_cast<DMTValue*>(&pimoDataModel->VOutPinConfig),
                 static_cast<DMTValue*>(&pimoDataModel->CompPinConfig) })
            connect(value, &DMTValue::signalSet, this, &PimoPinTab::refreshUi);
        connect(pimoDataModel, &DataModelBase::compensatorTuned, this, &PimoPinTab::refreshUi);
    }
    for (QTableWidget* table : strapTables->tables())
        connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PimoPinTab::whenRowSelected);

    whenConfig0ResistorTypeChanged();
    whenConfig1ResistorTypeChanged();
    whenRowSelected();
    whenFocusChanged(nullptr, nullptr);
    refreshUi();

    connect(&globalDeviceModel, &DMTValue::signalModified, this, &PimoPinTab::refreshUi);
    DeviceManager* devices = DeviceManager::instance();
    connect(devices, &DeviceManager::deviceSelected, this, &PimoPinTab::refreshUi);
    connect(devices, &DeviceManager::deviceConfigured, this, &PimoPinTab::refreshUi);
    connect(devices, &DeviceManager::deviceProgrammed, this, &PimoPinTab::refreshUi);
    connect(devices, &DeviceManager::deviceInfoChanged, this, &PimoPinTab::refreshUi);
    connect(devices, &DeviceManager::deviceReset, this, &PimoPinTab::refreshUi);
    connect(qApp, &QApplication::focusChanged, this, &PimoPinTab::whenFocusChanged);
    connect(pbShowPinPositions, &QPushButton::clicked, this, &PimoPinTab::whenShowPinPositions);

    whenFocusChanged(nullptr, nullptr);
    refreshUi();

    connect(PmBusManager::instance(), &PmBusManager::virtualOtpSequenceDone, this,
        &PimoPinTab::virtualOtpSequenceDone);
}

void PimoPinTab::refreshUi()
{
    using namespace PinPageRules;
    const ModelInformation facts = PageFrame::showByPageMask(this, tr("Pin"), pageBit);
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    const int general = facts.generalFeatures;
    const int pinPage = facts.pinPageFeatures;

    if (facts.padPicture != padPicture || lPinPad->pixmap(Qt::ReturnByValue).isNull()) {
        padPicture = facts.padPicture;
        lPinPad->setPixmap(QPixmap(getImagePath(padPicture)));
    }

    const Visibility shown = visibility(general, pinPage);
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
        fSummaryComps->setVisible(pimoDataModel && pimoDataModel->CompPinConfig.value() != 0);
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
    const double vOutPinConfig = pimoDataModel ? pimoDataModel->VOutPinConfig.value() : nan;
    const double compPinConfig = pimoDataModel ? pimoDataModel->CompPinConfig.value() : nan;
    const bool usePercent = pimoDataModel && pimoDataModel->UsePSPercent.value();
    const QList<QTableWidget*>& tables = strapTables->tables();
    for (int index = 0; index < tables.size(); ++index) {
        strapTables->applyColumns(
            tables.at(index), columns(index, vOutPinConfig, compPinConfig, usePercent));
        PinStrapTables::fitToContents(tables.at(index));
    }
    widget()->adjustSize();
}

void PimoPinTab::whenConfig0ResistorTypeChanged()
{
    fillResistorColumn(pimoDataModel
            ? PinStrapTables::series(pimoDataModel, pimoDataModel->Config0ResistorType.value())
            : nullptr,
        twConfig0);
}

void PimoPinTab::whenConfig1ResistorTypeChanged()
{
    fillResistorColumn(pimoDataModel
            ? PinStrapTables::series(pimoDataModel, pimoDataModel->Config1ResistorType.value())
            : nullptr,
        twConfig1);
}

void PimoPinTab::fillResistorColumn(const QList<DMTDouble*>* resistors, QTableWidget* table)
{
    strapTables->fillResistorColumn(table, resistors);
    refreshUi();
}

void PimoPinTab::whenRowSelected()
{
    strapTables->highlightSelectedRows();
}

void PimoPinTab::whenFocusChanged(QWidget* /*old*/, QWidget* now)
{
    const int pin = getPadPinNumber(padPicture, now ? now->objectName() : QString());
    const QPoint position = getPadPinPosition(padPicture, pin);
    lPointer->move(position);
    lPointer->setVisible(position.x() >= 0);
}

void PimoPinTab::whenShowPinPositions()
{
    animatePadPins(padPicture, lPinPad, lPointer);
}

void PimoPinTab::whenUpdateAddressSelection()
{
    const ModelInformation facts(globalDeviceModel.toString(), false);
    const bool scheme8 = PinPageRules::addressScheme8(facts.generalFeatures);
    const QList<DMTDouble*>* resistors
        = commonDataModel ? commonDataModel->getResistorList(scheme8 ? 2 : 0) : nullptr;
    PmBusAddressMaps::fillTables(
        twWiResistors, lWiResistors, twWoResistors, lWoResistors, scheme8, resistors);
    PinStrapTables::fitToContents(twWiResistors);
    PinStrapTables::fitToContents(twWoResistors);
}

void PimoPinTab::on_pbResensePins_clicked()
{
    qCritical().noquote() << QStringLiteral("Re-sense Pins button has been clicked...");
    Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const QString problem = PinResense::request(this, *device);
    if (!problem.isEmpty())
        QMessageBox::critical(this, tr("Re-sense Pins Failed"), problem, QMessageBox::Ok);
}

void PimoPinTab::on_pbEquation_clicked()
{
    PinEquationEditor::open(
        equationEdit, [this] { return new PimoEquationEdit(this, pimoDataModel); });
}

void PimoPinTab::virtualOtpSequenceDone(void* context, const SDeviceId& /*deviceId*/,
    const QMap<int, int>& /*otpData*/, const QList<int>& /*requestedOtpAddresses*/,
    const SDeviceInfo& /*deviceInfo*/, const QString& error)
{
    if (context == this)
        PinResense::finish(this, error);
}
