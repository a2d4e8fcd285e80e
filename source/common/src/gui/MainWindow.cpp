#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "BelvantaPageSet.h"
#include "BoardManager.h"
#include "BusyState.h"
#include "CommonDataModel.h"
#include "CompSettingsEdit.h"
#include "CurrentSenseEdit.h"
#include "DeveloperPages.h"
#include "DeviceManager.h"
#include "Ftdi_i2c.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "FirmwareChecks.h"
#include "FocusMark.h"
#include "FocusScroller.h"
#include "Helpers.h"
#include "Logger.h"
#include "MonitorExport.h"
#include "MonitorSettingsEdit.h"
#include "PimoPageSet.h"
#include "PmBusManager.h"
#include "PmBusViewTab.h"
#include "ProgramOptions.h"
#include "ProgramPageCore.h"
#include "Settings.h"
#include "ShowAbout.h"
#include "ShowReconfig.h"
#include "SimplisSettingsEdit.h"
#include "SlaveManager.h"
#include "TrimEdit.h"
#include "Util.h"
#include "WheelGuard.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTimer>

namespace {

// Status-bar label formats.
const QString statusTipFormat = QStringLiteral("  %1  ");
const QString modeFormat = QStringLiteral("  <b><font color=Chocolate>%1</font></b>  ");
const QString revisionFormat = QStringLiteral("  <b><font color=Green>%1</font></b>  ");
const QString alarmFormat = QStringLiteral("  <b><font color=Red>%1</font></b>  ");

// Greys every read-only line edit of the window and its pages.
const QString windowStyleSheet
    = QStringLiteral("QLineEdit[readOnly=\"true\"]{background-color: #e6e6e6}");

// The seven status labels: the fifth to seventh show parts of a status tip.
enum StatusLabel {
    ModeLabel,
    RevisionLabel,
    ErrorLabel,
    ActivityLabel,
    TipLabel1,
    TipLabel2,
    TipLabel3,
    StatusLabelCount
};

// The family page sets, until another factory is registered for a type.
QMap<int, MainWindow::PageFactory>& pageFactories()
{
    static QMap<int, MainWindow::PageFactory> factories = {
        { 4, withDeveloperPages(belvantaPageSet()).factory() },
        { 5, withDeveloperPages(pimoPageSet()).factory() },
        { 6, pmBusPageSet().factory() },
    };
    return factories;
}

// Runs a settings dialog bound to the working model; its edits are taken at
// once, so nothing follows its end.
template<typename Dialog>
void runModelSettings(QWidget* parent, const QString& title, CommonDataModel* model)
{
    if (!model)
        return;
    Dialog dialog(parent, title, model);
    dialog.show();
    dialog.exec();
}

} // namespace

void MainWindow::registerPageFactory(int deviceType, PageFactory factory)
{
    pageFactories().insert(deviceType, std::move(factory));
}

MainWindow::MainWindow(QWidget* parent, PageBuilding pageBuilding)
    : QMainWindow(parent), ui(new Ui::MainWindow)
{
    pagesDeferred = pageBuilding == PageBuilding::WhenShown;
    // The window's style sheet is set before its widgets exist, so that they
    // are made with its style instead of all being restyled afterwards.
    setStyleSheet(windowStyleSheet);
    ui->setupUi(this);
    // The program pages' "View" button opens the reconfiguration details.
    ProgramPageCore::setReconfigViewer(&ShowReconfig::open);
    FirmwareChecks::setOptionsDialog(&ProgramOptions::choose);
    loadSettings(this);

    setupMenus();
    setupDataModel();
    setupTabs();
    setupBanner();
    displayTabs();
    setupStatusBar();

    connect(BoardManager::instance(), &BoardManager::boardAdded, this, &MainWindow::refreshUi);
    connect(BoardManager::instance(), &BoardManager::boardRemoved, this, &MainWindow::refreshUi);
    connectDevices();
    connect(&globalDeviceModel, &DMTValue::signalModified, this, &MainWindow::setupTabs);
    connect(&globalDeviceModel, &DMTValue::signalModified, this, &MainWindow::displayTabs);
    connect(&globalDeviceModel, &DMTValue::signalModified, this, &MainWindow::refreshUi);
    // The history dock follows the working model of the current record.
    connect(&globalDeviceModel, &DMTValue::signalModified, this, [this] { historyViewer.setup(); });
    connect(ui->cEnableComms, &QCheckBox::stateChanged, this, &MainWindow::refreshUi);
    connect(PmBusManager::instance(), &PmBusManager::setI2cSpeedDone, this,
        &MainWindow::setI2cSpeedDone);
    connect(PmBusManager::instance(), &PmBusManager::virtualOtpSequenceDone, this,
        &MainWindow::refreshUi);
    connect(Logger::instance(), &Logger::signalErrorLogged, this, &MainWindow::whenErrorLogged);
    connectChipIo();
    connect(qApp, &QApplication::focusChanged, this, &MainWindow::whenFocusChanged);
    // The control column and the pages scroll to a control tabbed into.
    new FocusScroller(this);
    // The wheel over a value control that has no focus scrolls the page.
    WheelGuard::install(qApp);

    logViewer.setup();
    whenErrorLogged();

    activityTimer = new QTimer(this);
    activityTimer->setObjectName(QStringLiteral("activityTimer"));
    connect(activityTimer, &QTimer::timeout, this, &MainWindow::activityTimerTimeout);
    activityTimer->start(60000);
    tooltipTimer = new QTimer(this);
    tooltipTimer->setObjectName(QStringLiteral("tooltipTimer"));
    connect(tooltipTimer, &QTimer::timeout, this, &MainWindow::updateDeviceTooltips);
    tooltipTimer->start(3000);
    // Started by the periodic device dump.
    dumpTimer = new QTimer(this);
    dumpTimer->setObjectName(QStringLiteral("dumpTimer"));
    connect(dumpTimer, &QTimer::timeout, this, &MainWindow::deviceDump);

    deferPolish();
}

MainWindow::~MainWindow()
{
    // The focus still moves while the base widget tears the children down;
    // by then the members this slot reads are gone.
    disconnect(qApp, &QApplication::focusChanged, this, &MainWindow::whenFocusChanged);
    if (singleInstance)
        saveSettings(this);
    delete ui;
    // The window is the workspace models' only owner.
    qDeleteAll(workspaces);
    workspaces.clear();
}

void MainWindow::setupMenus()
{
    i2cSpeedGroup = new QActionGroup(this);
    i2cSpeedGroup->setExclusive(true);
    if (CommonDataModel* model = workingModel()) {
        for (const DMTOption& option : model->I2cSpeed.options()) {
            auto* action = new QAction(option.first, i2cSpeedGroup);
            action->setCheckable(true);
            ui->menu_I2c_Speed->addAction(action);
        }
    }
    connect(i2cSpeedGroup, &QActionGroup::triggered, this, &MainWindow::when_i2c_speed_changed);

    const bool expert = ModeFlags::expert;
    const bool developer = ModeFlags::developer;
    const bool expertOrAdvanced = ModeFlags::expertOrAdvanced;
    const bool expertOrDeveloper = ModeFlags::expertOrDeveloper;
    ui->action_New->setVisible(true);
    ui->menu_I2c_Speed->menuAction()->setVisible(true);
    ui->action_Banner->setVisible(true);
    for (QAction* action :
        { ui->action_Reformat, ui->action_Encrypt_Project_File, ui->action_Decrypt_Project_File,
            ui->action_Decrypt_Log_File, ui->menu_Edit->menuAction(), ui->action_Trimming_Settings,
            ui->action_Suspend_Auto_Calc, ui->action_Treat_RAM_as_OTP,
            ui->action_Allow_Unsupported_Rev, ui->menu_Run->menuAction(), ui->action_Batch_File,
            ui->action_Compare_Project, ui->action_Tester, ui->action_Export_Device,
            ui->action_Export_Interface, ui->action_Export_ROM_Metadata,
            ui->action_Application_Help })
        action->setVisible(expert);
    // Hidden with their menu, so that their keys stay with the focused widget.
    for (QAction* action : ui->menu_Edit->actions())
        action->setVisible(expert);
    ui->action_Compensation_Settings->setVisible(ModeFlags::matlab);
    for (QAction* action : { ui->action_Current_Sense_Settings, ui->action_Simplis_Settings,
             ui->action_Comms_Viewer, ui->action_Change_Viewer })
        action->setVisible(expertOrAdvanced);
    ui->action_Editor_Viewer->setVisible(expertOrDeveloper);
    ui->action_Log_Viewer->setVisible(expertOrDeveloper && !ModeFlags::noLog);
    ui->action_Anomaly_Viewer->setVisible(developer);
    ui->action_Help_Viewer->setVisible(developer);
    ui->action_History_Viewer->setVisible(ModeFlags::debug);
    ui->action_Review_Readback->setVisible(ui->action_Change_Viewer->isVisible());
    ui->action_Review_Votp->setVisible(ui->action_Change_Viewer->isVisible());
    ui->action_User_Guide->setVisible(
        !listHelpDocuments(QStringLiteral("UserGuide%1.pdf")).isEmpty());
    ui->action_Data_Sheet->setVisible(
        !listHelpDocuments(QStringLiteral("DataSheet%1.pdf")).isEmpty());

    // Commands whose dialogs and viewers are not part of this window yet.
    for (QAction* action : { ui->action_Change_Viewer, ui->action_Editor_Viewer,
             ui->action_Tester, ui->action_Export_ROM_Metadata })
        action->setEnabled(false);

    const struct {
        DMTBoolean* option;
        QAction* action;
    } bindings[] = {
        { &viewAnomaly, ui->action_Anomaly_Viewer },
        { &viewBanner, ui->action_Banner },
        { &viewChanges, ui->action_Change_Viewer },
        { &viewComms, ui->action_Comms_Viewer },
        { &viewEditor, ui->action_Editor_Viewer },
        { &viewHelp, ui->action_Help_Viewer },
        { &viewHistory, ui->action_History_Viewer },
        { &viewLog, ui->action_Log_Viewer },
        { &reviewReadback, ui->action_Review_Readback },
        { &reviewVotp, ui->action_Review_Votp },
        { &treatRamAsOtp, ui->action_Treat_RAM_as_OTP },
        { &allowUnsupportedRev, ui->action_Allow_Unsupported_Rev },
        { &suspendAutoCalc, ui->action_Suspend_Auto_Calc },
    };
    for (const auto& binding : bindings) {
        connect(binding.option, &DMTBoolean::signalValue, binding.action, &QAction::setChecked);
        if (binding.option != &viewAnomaly || developer)
            binding.action->setChecked(binding.option->value());
    }

    connect(this, &MainWindow::signalProjectOpened, this, &MainWindow::setupDataModel);
    connect(this, &MainWindow::signalProjectOpened, this, &MainWindow::whenProjectOpened);
    connect(this, &MainWindow::signalProjectSaved, this, &MainWindow::whenProjectSaved);
}

void MainWindow::setupDataModel()
{
    connect(ui->menuBar, &QMenuBar::triggered, this, &MainWindow::whenMenuChanged,
        Qt::UniqueConnection);
    for (QTabWidget* tabs : { ui->tbwPimo, ui->tbwBelvanta, ui->tbwPmBus })
        connect(tabs, &QTabWidget::currentChanged, this, &MainWindow::whenTabChanged,
            Qt::UniqueConnection);
    watchWorkingModels();
    when_I2cSpeed_changed();
    historyViewer.setup();
}

void MainWindow::watchWorkingModels()
{
    for (SGlobalModel* record : getGlobalModels()) {
        CommonDataModel* model = record->dataModel;
        if (!model)
            continue;
        connect(&model->I2cSpeed, &DMTValue::signalSet, this, &MainWindow::when_I2cSpeed_changed,
            Qt::UniqueConnection);
        connect(&model->ChartExport, &DMTValue::signalSet, this,
            &MainWindow::when_ChartExport_changed, Qt::UniqueConnection);
    }
}

int MainWindow::currentDeviceType() const
{
    return int(globalDeviceModel.optionValue(globalDeviceModel.toString()));
}

QTabWidget* MainWindow::tabWidgetOf(int deviceType) const
{
    switch (deviceType) {
    case 4:
        return ui->tbwBelvanta;
    case 5:
        return ui->tbwPimo;
    case 6:
        return ui->tbwPmBus;
    default:
        return nullptr;
    }
}

CommonDataModel* MainWindow::workingModel() const
{
    return currentGlobalModel ? currentGlobalModel->dataModel : nullptr;
}

void MainWindow::setupTabs()
{
    const int current = currentDeviceType();
    bool created = false;
    for (int deviceType : { 4, 5, 6 }) {
        if (deviceType != current && !remainingRecordsBuilt)
            continue;
        SGlobalModel* record = getGlobalModel(deviceType, true);
        QTabWidget* tabs = tabWidgetOf(deviceType);
        if (deviceType != current || tabs->count() > 0 || pagesDeferred)
            continue;
        const PageFactory factory = pageFactories().value(deviceType);
        if (!factory)
            continue;
        const QList<QWidget*> pages = factory(tabs, record);
        for (int index = 0; index < pages.size(); ++index) {
            QWidget* page = pages.at(index);
            page->setProperty("myOriginalTabIndex", index);
            // A page takes the focus to scroll by keys; its form shows none.
            new FocusMark(page);
            tabs->addTab(page, page->objectName());
            created = true;
        }
    }
    watchWorkingModels();
    if (created)
        globalDeviceModel.emitSignalModified(true);
}

void MainWindow::buildDeferredPages()
{
    if (!pagesDeferred)
        return;
    pagesDeferred = false;
    setupTabs();
    displayTabs();
}

void MainWindow::buildRemainingRecords()
{
    if (remainingRecordsBuilt)
        return;
    remainingRecordsBuilt = true;
    setupTabs();
    DeviceManager::instance()->followGlobalModels();
}

namespace {

// Calls a function once, from the event loop, after the first paint of the
// watched widget has been handled (and flushed to the screen), provided the
// widget is still shown then.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* widget, QObject* context, std::function<void()> call)
        : QObject(widget), m_context(context), m_call(std::move(call))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QPointer<QWidget> widget = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, m_context, [widget, call = m_call] {
                if (widget && widget->isVisible())
                    call();
            });
            deleteLater();
        }
        return false;
    }

private:
    QObject* m_context;
    std::function<void()> m_call;
};

} // namespace

void MainWindow::buildRemainingRecordsAfterPaint(QWidget* widget)
{
    if (!remainingRecordsBuilt)
        new AfterFirstPaint(widget, this, [this] { buildRemainingRecords(); });
}

void MainWindow::displayTabs()
{
    QTabWidget* shown = tabWidgetOf(currentDeviceType());
    for (QTabWidget* tabs : { ui->tbwPimo, ui->tbwBelvanta, ui->tbwPmBus })
        tabs->setVisible(tabs == shown);
    if (shown != currentTabs) {
        if (currentTabs && shown && currentTabs->currentIndex() >= 0) {
            const QString text = currentTabs->tabText(currentTabs->currentIndex());
            for (int index = 0; index < shown->count(); ++index) {
                if (shown->tabText(index).compare(text, Qt::CaseInsensitive) == 0) {
                    shown->setCurrentIndex(index);
                    break;
                }
            }
        }
        currentTabs = shown;
    }

    const QString model = globalDeviceModel.toString();
    ui->action_Open->setText(tr("&Open %1 Project").arg(model));
    ui->action_Save->setText(tr("&Save %1 Project").arg(model));
    ui->action_Save_As->setText(tr("Save %1 Project &As").arg(model));
}

void MainWindow::setupBanner()
{
    // The pictures are decoded when the window is first polished (shown):
    // see setBannerPictures().
    on_action_Banner_toggled();

    ui->cEnableScanning->show();
    ui->pbReadFromChip->hide();

    setStatusTip(getApplicationName());
    updateWindowTitle();
    refreshUi();
}

void MainWindow::setBannerPictures()
{
    ui->lBannerIcon->setPixmap(QPixmap(getImagePath(QStringLiteral("banner_left.bmp"))));
    ui->lBannerText->setPixmap(QPixmap(getImagePath(QStringLiteral("banner_middle.bmp"))));
    ui->lBannerLogo->setPixmap(QPixmap(getImagePath(QStringLiteral("banner_right.bmp"))));
}

void MainWindow::deferPolish()
{
    // Every new widget posts itself a polish request, which the first event
    // loop to run handles: here the wait for the worker threads, before the
    // start-up screen. Showing the window polishes it all the same.
    QCoreApplication::removePostedEvents(this, QEvent::PolishRequest);
    const QList<QWidget*> widgets = findChildren<QWidget*>();
    for (QWidget* widget : widgets)
        QCoreApplication::removePostedEvents(widget, QEvent::PolishRequest);
}

void MainWindow::setupStatusBar()
{
    const char* const names[StatusLabelCount] = { "lStatusMode", "lStatusRevision", "lStatusErrors",
        "lStatusActivity", "lStatusTip1", "lStatusTip2", "lStatusTip3" };
    for (int index = 0; index < StatusLabelCount; ++index) {
        statusLabels[index].setObjectName(QLatin1String(names[index]));
        // The tips are plain text, the others rich text.
        const bool tip = index == TipLabel1 || index == TipLabel2 || index == TipLabel3;
        statusLabels[index].setTextFormat(tip ? Qt::PlainText : Qt::RichText);
    }
    for (int index :
        { TipLabel1, TipLabel2, TipLabel3, ModeLabel, RevisionLabel, ErrorLabel, ActivityLabel })
        ui->statusBar->addPermanentWidget(&statusLabels[index]);
    updateStatusBar();
}

void MainWindow::updateStatusBar()
{
    QStringList modes;
    const struct {
        const std::atomic<bool>* flag;
        const char* name;
    } modeNames[] = {
        { &ModeFlags::debug, QT_TR_NOOP("Debug") },
        { &ModeFlags::expert, QT_TR_NOOP("Expert") },
        { &ModeFlags::developer, QT_TR_NOOP("Developer") },
        { &ModeFlags::advanced, QT_TR_NOOP("Advanced") },
        { &ModeFlags::noLog, QT_TR_NOOP("No Log") },
        { &ModeFlags::noBulk, QT_TR_NOOP("No Bulk") },
    };
    for (const auto& mode : modeNames) {
        if (*mode.flag)
            modes << tr(mode.name);
    }
    statusLabels[ModeLabel].setText(modes.isEmpty() ? QString() : modeFormat.arg(modes.join(' ')));

    const QString revision = currentGlobalModel && currentGlobalModel->revision
        ? currentGlobalModel->revision->toString()
        : QString();
    statusLabels[RevisionLabel].setText(
        revision.isEmpty() ? QString() : revisionFormat.arg(revision.toHtmlEscaped()));
    statusLabels[RevisionLabel].setToolTip(tr("Firmware revision of the current device model"));
    statusLabels[ActivityLabel].setText(dumpTimer && dumpTimer->isActive()
            ? alarmFormat.arg(tr("Periodic device dumps"))
            : QString());
}

bool MainWindow::event(QEvent* e)
{
    // Polished once, before it is first laid out and shown.
    if (e->type() == QEvent::Polish) {
        setBannerPictures();
        buildDeferredPages();
    }
    if (e->type() != QEvent::StatusTip)
        return QMainWindow::event(e);

    QStringList parts = static_cast<QStatusTipEvent*>(e)->tip().split(
        QStringLiteral("|||"), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() != 4)
        parts = QStringList { QString(), QString(), QString(), QString() };
    ui->statusBar->showMessage(parts.at(0));
    statusLabels[TipLabel1].setText(statusTipFormat.arg(parts.at(1)));
    statusLabels[TipLabel2].setText(statusTipFormat.arg(parts.at(2)));
    statusLabels[TipLabel3].setText(statusTipFormat.arg(parts.at(3)));
    return true;
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    if (!ModeFlags::batch && isVisible()) {
        // A question asked while the application is busy could take no
        // click and no key, and the operation would wait under it.
        if (applicationBusyCount() > 0) {
            e->ignore();
            return;
        }
        const auto answer = QMessageBox::question(this, tr("Exit Application"),
            tr("Are you sure you wish to exit?"), QMessageBox::Yes | QMessageBox::No,
            QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            e->ignore();
            return;
        }
        // A cancelled or failed save keeps the window and its edits.
        if (!askToSave(unsavedWorkspaces())) {
            e->ignore();
            return;
        }
        promptToPowerDownDevices();
    }
    QWidget::closeEvent(e);
}

void MainWindow::setApplicationBusyTrue()
{
    setApplicationBusy(true);
}

void MainWindow::setApplicationBusyFalse()
{
    setApplicationBusy(false);
}

void MainWindow::whenErrorLogged()
{
    const QStringList errors = Logger::errors();
    const QString text = tr("The log file contains a total of %1 errors:\n%2")
                             .arg(QString::number(errors.size()), errors.join(QLatin1Char('\n')));
    QLabel& label = statusLabels[ErrorLabel];
    label.setText(errors.isEmpty()
            ? QString()
            : alarmFormat.arg(text.section(QLatin1Char('\n'), 0, 0).toHtmlEscaped()));
    label.setToolTip(errors.isEmpty() ? QString() : text);
}

void MainWindow::activityTimerTimeout()
{
    qDebug() << "MainWindow activity timer fired";
}

void MainWindow::refreshUi()
{
    const bool commsEnabled = ui->cEnableComms->isChecked();
    const QList<QString> boards = BoardManager::instance()->openBoards();
    const QString led = commsEnabled && !boards.isEmpty() ? QStringLiteral("led_green_small.png")
                                                          : QStringLiteral("led_grey_small.png");
    ui->lBoardsStatus->setText(getImageTag(led));
    ui->lBoardsStatus->setToolTip(!commsEnabled ? tr("Communications are switched off")
            : boards.isEmpty()                  ? tr("No adapter connected")
                                                : tr("Adapters: %1").arg(boards.join(", ")));

    refreshDeviceBox();
    refreshChipIo();
    // The trim values live in the working model, which not every record has.
    ui->action_Trimming_Settings->setEnabled(workingModel() != nullptr);

    updateStatusBar();
    updateWindowTitle();
}

void MainWindow::showDock(QDockWidget& dock, QAction* action, Qt::DockWidgetArea area)
{
    // A dock whose action is hidden stays hidden, whatever its stored option.
    const bool show = action->isChecked() && action->isVisible();
    if (show && dock.parentWidget() != this)
        addDockWidget(area, &dock);
    dock.setVisible(show);
}

void MainWindow::on_action_Anomaly_Viewer_toggled()
{
    viewAnomaly.setValue(ui->action_Anomaly_Viewer->isChecked());
    showDock(anomalyViewer, ui->action_Anomaly_Viewer, Qt::BottomDockWidgetArea);
}

void MainWindow::on_action_Banner_toggled()
{
    const bool show = ui->action_Banner->isChecked();
    viewBanner.setValue(show);
    for (QLabel* label : { ui->lBannerIcon, ui->lBannerText, ui->lBannerLogo })
        label->setVisible(show);
}

void MainWindow::on_action_Log_Viewer_toggled()
{
    viewLog.setValue(ui->action_Log_Viewer->isChecked());
    showDock(logViewer, ui->action_Log_Viewer, Qt::BottomDockWidgetArea);
}

void MainWindow::on_action_Help_Viewer_toggled()
{
    viewHelp.setValue(ui->action_Help_Viewer->isChecked());
    showDock(helpViewer, ui->action_Help_Viewer, Qt::RightDockWidgetArea);
    if (helpViewer.isVisible() && QApplication::focusWidget())
        helpViewer.display(QApplication::focusWidget()->objectName());
}

void MainWindow::on_action_Comms_Viewer_toggled()
{
    viewComms.setValue(ui->action_Comms_Viewer->isChecked());
    showDock(commsViewer, ui->action_Comms_Viewer, Qt::BottomDockWidgetArea);
}

void MainWindow::on_action_History_Viewer_toggled()
{
    viewHistory.setValue(ui->action_History_Viewer->isChecked());
    showDock(historyViewer, ui->action_History_Viewer, Qt::RightDockWidgetArea);
}

void MainWindow::on_action_Review_Readback_toggled()
{
    reviewReadback.setValue(ui->action_Review_Readback->isChecked());
}

void MainWindow::on_action_Review_Votp_toggled()
{
    reviewVotp.setValue(ui->action_Review_Votp->isChecked());
}

void MainWindow::on_action_Suspend_Auto_Calc_toggled()
{
    suspendAutoCalc.setValue(ui->action_Suspend_Auto_Calc->isChecked());
}

void MainWindow::on_action_Treat_RAM_as_OTP_toggled()
{
    treatRamAsOtp.setValue(ui->action_Treat_RAM_as_OTP->isChecked());
}

void MainWindow::on_action_Allow_Unsupported_Rev_toggled()
{
    allowUnsupportedRev.setValue(ui->action_Allow_Unsupported_Rev->isChecked());
}

void MainWindow::when_i2c_speed_changed(QAction* pAction)
{
    CommonDataModel* model = workingModel();
    if (!model || !pAction)
        return;
    model->I2cSpeed.setValue(model->I2cSpeed.optionValue(pAction->text()));
}

void MainWindow::when_I2cSpeed_changed()
{
    CommonDataModel* model = workingModel();
    if (!model || !i2cSpeedGroup)
        return;
    const QString text = model->I2cSpeed.optionText(model->I2cSpeed.value());
    for (QAction* action : i2cSpeedGroup->actions())
        action->setChecked(action->text().compare(text, Qt::CaseInsensitive) == 0);

    // The adapters follow the working model's speed.
    const int hz = int(model->I2cSpeed.value() * 1000);
    BoardManager* boards = BoardManager::instance();
    if (hz <= 0 || hz == boards->i2cSpeed())
        return;
    boards->setI2cSpeed(hz);
    for (const QString& serialNumber : boards->openBoards())
        PmBusManager::instance()->requestSetI2cSpeed(this, serialNumber, hz);
}

void MainWindow::setI2cSpeedDone(
    void* correlator, const QString& serialNumber, int i2cSpeedHz, const QString& error)
{
    if (correlator != this || error.isEmpty())
        return;
    qWarning().noquote() << QStringLiteral("Set I2C speed of %1 to %2 Hz failed with error: %3")
                                .arg(serialNumber)
                                .arg(i2cSpeedHz)
                                .arg(error);
    QMessageBox::critical(this, tr("Set I2C Speed Failed"), error);
}

void MainWindow::on_cEnableComms_stateChanged(int state)
{
    if (state == Qt::Unchecked)
        ftdiI2cDisable();
    else
        ftdiI2cEnable();
}

void MainWindow::on_cEnableScanning_stateChanged(int state)
{
    if (state == Qt::Unchecked)
        SlaveManager::instance()->suspend();
    else
        SlaveManager::instance()->resume();
}

void MainWindow::whenFocusChanged(QWidget* old, QWidget* now)
{
    Q_UNUSED(old)
    if (now && helpViewer.isVisible())
        helpViewer.display(now->objectName());
}

void MainWindow::whenMenuChanged(QAction* action)
{
    if (action)
        qDebug().noquote() << QStringLiteral("Menu entry '%1' chosen").arg(action->objectName());
}

void MainWindow::whenTabChanged(int index)
{
    auto* tabs = qobject_cast<QTabWidget*>(sender());
    if (tabs && index >= 0)
        qDebug().noquote() << QStringLiteral("Page '%1' of %2 shown")
                                  .arg(tabs->tabText(index), tabs->objectName());
}

void MainWindow::on_action_Exit_triggered()
{
    close();
}

void MainWindow::on_action_User_Guide_triggered()
{
    doShowDocument(this, tr("User Guide"), QStringLiteral("UserGuide%1.pdf"), QString());
}

void MainWindow::on_action_Data_Sheet_triggered()
{
    doShowDocument(this, tr("Data Sheet"), QStringLiteral("DataSheet%1.pdf"), QString());
}

void MainWindow::on_action_Application_Help_triggered()
{
    QString error;
    if (!assistant.showDocumentation(QStringLiteral("index.html"), error))
        QMessageBox::warning(this, tr("Application Help"), error);
}

void MainWindow::on_action_About_triggered()
{
    ShowAbout about(this);
    about.show();
    about.exec();
}

void MainWindow::on_action_Decrypt_Log_File_triggered()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Decrypt Log File"),
        lastLogFile_Decrypt, tr("Log File (*.log*)"), nullptr, getFileDialogOptions());
    if (file.isEmpty())
        return;
    lastLogFile_Decrypt = file;

    QString error;
    if (Logger::decryptLogFile(file, error))
        QMessageBox::information(
            this, tr("Decrypt Log File"), tr("Decrypted log file %1").arg(file));
    else
        QMessageBox::warning(this, tr("Decryption failure"),
            tr("Failed to decrypt log file %1: %2").arg(file, error));
}

void MainWindow::on_action_Monitoring_Settings_triggered()
{
    CommonDataModel* model = workingModel();
    if (!model)
        return;
    MonitorSettingsEdit dialog(this, tr("Edit Monitoring Settings"), model);
    dialog.show();
    dialog.exec();
}

void MainWindow::when_ChartExport_changed()
{
    const CommonDataModel* model = workingModel();
    if (!model || model->ChartExport.value())
        return;
    // The export ends now rather than with the next sample, so that the file
    // is complete and closed when it is copied.
    if (MonitorExport::closeAll() == 0)
        return;
    // Asked once the switch's other listeners have run.
    QMetaObject::invokeMethod(this, &MainWindow::saveMonitorExport, Qt::QueuedConnection);
}

void MainWindow::saveMonitorExport()
{
    const QString filter = tr("CSV File (*.csv)");
    QString selected;
    QString fileName = QFileDialog::getSaveFileName(this, tr("Save Chart Data"),
        QDir(applicationFolder()).filePath(lastExpFile_Monitor), filter, &selected,
        getFileDialogOptions());
    if (fileName.isEmpty())
        return;
    fileName = appendFilterExtension(fileName, selected.isEmpty() ? filter : selected);
    lastExpFile_Monitor = QFileInfo(fileName).absolutePath() + QLatin1Char('/');

    MonitorExport exporter;
    if (!exporter.saveAs(fileName))
        QMessageBox::critical(this, tr("Save Chart Data"),
            tr("Failed to save the chart data to %1").arg(QDir::toNativeSeparators(fileName)));
}

void MainWindow::on_action_Simplis_Settings_triggered()
{
    SimplisSettingsEdit dialog(this, tr("Edit Simplis Settings (global)"), workingModel());
    dialog.cUseDefaultTemplate->setChecked(simplisDefaulted);
    dialog.leInputPath->setText(QFileInfo(lastExpFile_SimplisIn).path());
    dialog.leOutputPath->setText(QFileInfo(lastExpFile_SimplisOut).path());
    if (dialog.exec() != QDialog::Accepted)
        return;

    simplisDefaulted = dialog.cUseDefaultTemplate->isChecked();
    const QString model = globalDeviceModel.toString();
    const QString separator(QDir::separator());
    // An empty folder would name a file at the root: the stored path stays.
    if (!dialog.leInputPath->text().isEmpty())
        lastExpFile_SimplisIn
            = QStringLiteral("%1%2%3.sit").arg(dialog.leInputPath->text(), separator, model);
    if (!dialog.leOutputPath->text().isEmpty())
        lastExpFile_SimplisOut
            = QStringLiteral("%1%2%3.txt").arg(dialog.leOutputPath->text(), separator, model);
}

void MainWindow::on_action_Compensation_Settings_triggered()
{
    runModelSettings<CompSettingsEdit>(this, tr("Edit Compensation Settings"), workingModel());
}

void MainWindow::on_action_Trimming_Settings_triggered()
{
    runModelSettings<TrimEdit>(this, tr("Edit OTP Trimming Values"), workingModel());
}

void MainWindow::on_action_Current_Sense_Settings_triggered()
{
    runModelSettings<CurrentSenseEdit>(this, tr("Edit Current Sense Settings"), workingModel());
}
