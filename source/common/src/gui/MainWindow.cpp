#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "BusyState.h"
#include "Globals.h"
#include "Helpers.h"
#include "Logger.h"
#include "Settings.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    loadSettings(this);

    const struct {
        DMTBoolean* option;
        QAction* action;
    } bindings[] = {
        { &viewAnomaly, ui->action_viewAnomaly },
        { &viewBanner, ui->action_viewBanner },
        { &viewLog, ui->action_viewLog },
        { &viewHelp, ui->action_viewHelp },
        { &viewHistory, ui->action_viewHistory },
        { &viewComms, ui->action_viewComms },
        { &viewChanges, ui->action_viewChanges },
        { &viewEditor, ui->action_viewEditor },
        { &reviewReadback, ui->action_reviewReadback },
        { &reviewVotp, ui->action_reviewVotp },
        { &suspendAutoCalc, ui->action_suspendAutoCalc },
        { &treatRamAsOtp, ui->action_treatRamAsOtp },
        { &allowUnsupportedRev, ui->action_allowUnsupportedRev },
    };
    for (const auto& binding : bindings) {
        connect(binding.option, &DMTBoolean::signalValue, binding.action, &QAction::setChecked);
        if (binding.option != &viewAnomaly || ModeFlags::developer)
            binding.action->setChecked(binding.option->value());
    }

    setWindowTitle(getApplicationName());
    lErrors = new QLabel(this);
    lErrors->setObjectName(QStringLiteral("lErrors"));
    statusBar()->addPermanentWidget(lErrors);

    connect(Logger::instance(), &Logger::signalErrorLogged, this, &MainWindow::whenErrorLogged);
}

MainWindow::~MainWindow()
{
    if (singleInstance)
        saveSettings(this);
    delete ui;
}

bool MainWindow::startupScreen(SDeviceId* id)
{
    Q_UNUSED(id)
    for (;;) {
        QMessageBox box(
            QMessageBox::NoIcon, getApplicationName(), tr("Open a project to start working."));
        QPushButton* open = box.addButton(tr("Open project"), QMessageBox::AcceptRole);
        QPushButton* quit = box.addButton(tr("Quit"), QMessageBox::RejectRole);
        box.setDefaultButton(open);
        box.setEscapeButton(quit);
        box.exec();
        if (box.clickedButton() != open) {
            qDebug() << "StartupScreen, closed by user, exiting application";
            return false;
        }
        if (openProject()) {
            show();
            return true;
        }
    }
}

bool MainWindow::openProject()
{
    const QString filter = tr("Project File (*.%1)").arg(getProjectFileExtension());
    const QString file = QFileDialog::getOpenFileName(
        nullptr, tr("Open Project"), lastPrjFile_Config, filter, nullptr, getFileDialogOptions());
    if (file.isEmpty())
        return false;
    lastPrjFile_Config = file;
    m_projectFile = file;
    ui->lProject->setText(QDir::toNativeSeparators(file));
    setWindowTitle(QStringLiteral("%1 - %2").arg(getApplicationName(), QFileInfo(file).fileName()));
    return true;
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
    lErrors->setText(text.section(QLatin1Char('\n'), 0, 0));
    lErrors->setToolTip(text);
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

void MainWindow::on_action_Simplis_Settings_triggered()
{
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Edit Simplis Settings (global)"));
    auto* cDefaulted = new QCheckBox(tr("Use these folders without asking"), &dialog);
    cDefaulted->setChecked(simplisDefaulted);
    auto* leInput = new QLineEdit(QFileInfo(lastExpFile_SimplisIn).path(), &dialog);
    auto* leOutput = new QLineEdit(QFileInfo(lastExpFile_SimplisOut).path(), &dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* form = new QFormLayout();
    form->addRow(tr("Template folder"), leInput);
    form->addRow(tr("Output folder"), leOutput);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(cDefaulted);
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;

    simplisDefaulted = cDefaulted->isChecked();
    const QString model = globalDeviceModel.toString();
    lastExpFile_SimplisIn
        = QStringLiteral("%1%2%3.sit").arg(leInput->text(), QString(QDir::separator()), model);
    lastExpFile_SimplisOut
        = QStringLiteral("%1%2%3.txt").arg(leOutput->text(), QString(QDir::separator()), model);
}

void MainWindow::on_action_Exit_triggered()
{
    close();
}

void MainWindow::on_action_viewAnomaly_toggled(bool checked)
{
    viewAnomaly.setValue(checked);
}

void MainWindow::on_action_viewBanner_toggled(bool checked)
{
    viewBanner.setValue(checked);
}

void MainWindow::on_action_viewLog_toggled(bool checked)
{
    viewLog.setValue(checked);
}

void MainWindow::on_action_viewHelp_toggled(bool checked)
{
    viewHelp.setValue(checked);
}

void MainWindow::on_action_viewHistory_toggled(bool checked)
{
    viewHistory.setValue(checked);
}

void MainWindow::on_action_viewComms_toggled(bool checked)
{
    viewComms.setValue(checked);
}

void MainWindow::on_action_viewChanges_toggled(bool checked)
{
    viewChanges.setValue(checked);
}

void MainWindow::on_action_viewEditor_toggled(bool checked)
{
    viewEditor.setValue(checked);
}

void MainWindow::on_action_reviewReadback_toggled(bool checked)
{
    reviewReadback.setValue(checked);
}

void MainWindow::on_action_reviewVotp_toggled(bool checked)
{
    reviewVotp.setValue(checked);
}

void MainWindow::on_action_suspendAutoCalc_toggled(bool checked)
{
    suspendAutoCalc.setValue(checked);
}

void MainWindow::on_action_treatRamAsOtp_toggled(bool checked)
{
    treatRamAsOtp.setValue(checked);
}

void MainWindow::on_action_allowUnsupportedRev_toggled(bool checked)
{
    allowUnsupportedRev.setValue(checked);
}
