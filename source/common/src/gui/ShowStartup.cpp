#include "ShowStartup.h"

#include "Device.h"
#include "DeviceManager.h"
#include "Globals.h"
#include "Helpers.h"
#include "ModelInformation.h"
#include "SDeviceId.h"
#include "Util.h"
#include "VendorManager.h"

#include <QDebug>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

#include <algorithm>

namespace {

// Button faces and style; %1 of the style is empty or a border rule.
const QString buttonTextFormat = QStringLiteral(
    "<font color='black' size='4'>%1</font><br><b><font color='Chocolate' size='2'>%2</font></b>");
const QString buttonStyleFormat
    = QStringLiteral("QPushButton {text-align: left; padding-left: 25px; %1 }");

const int deviceChangeDelayMs = 200;
const int checkBoxDelayMs = 5000;

QString projectsFolder()
{
    return applicationFolder() + QStringLiteral("/") + QStringLiteral("projects/");
}

} // namespace

ShowStartup::ShowStartup(QWidget* parent, Qt::WindowFlags f, SDeviceId* deviceId)
    : QDialog(parent, f), deviceId(deviceId)
{
    setupUi(this);

    if (deviceId) {
        const QString id = QStringLiteral("%1:%2").arg(
            deviceId->serialNumber, toHexString(uchar(deviceId->address), 2, true));
        setWindowTitle(tr("Project selection (with device ID '%1'' highlighted)").arg(id));
    } else {
        setWindowTitle(tr("Project selection (with all connected devices highlighted)"));
    }

    layoutGroupMap.insert(glInternal, -1);
    layoutGroupMap.insert(glSinglePhase, 1);
    layoutGroupMap.insert(glDualPhase, 2);
    layoutGroupMap.insert(glIntegration, 3);
    layoutGroupMap.insert(glWizards, 4);

    const QMap<QString, SVendorModel> models = VendorManager::getModelMap();
    const QMap<QString, int> offered = VendorManager::getOfferedModelMap();
    columnCount = models.size() > 15 ? 6 : 4;
    buttonWidth = 2 * pbOpen->width();
    buttonHeight = pbOpen->height();

    const bool showAll = ModeFlags::expert;
    const bool showPaths = ModeFlags::expertOrDeveloper;
    const int familyId = startupValues().familyId;
    const QStringList projectFiles = SVendorModel::projectFolderFiles();
    for (auto it = models.constBegin(); it != models.constEnd(); ++it) {
        const SVendorModel& record = it.value();
        if (!offered.contains(it.key()))
            continue;
        if ((record.firmwareOnly || record.expertOnly) && !showAll)
            continue;
        if (familyId != 1 && record.deviceType != familyId)
            continue;
        QGridLayout* grid = layoutGroupMap.key(record.group, nullptr);
        if (!grid)
            continue;

        const QString projectFile = record.findProjectFile(projectFiles);
        QString pathNote;
        if (showPaths && !projectFile.isEmpty())
            pathNote = tr("\n  - default project file '%1'").arg(projectsFolder() + projectFile);
        const bool hasProject = !projectFile.isEmpty();
        QPushButton* button = createButton(QStringLiteral("pb%1").arg(it.key()),
            QStringLiteral("%1 - %2%3").arg(it.key(), record.note, pathNote),
            it.key() + (hasProject ? QStringLiteral("*") : QString()), record.description, grid);
        buttonModelMap.insert(button, it.key());
    }

    const QMap<QString, SVendorWizard> wizards = VendorManager::getWizardMap();
    for (auto it = wizards.constBegin(); it != wizards.constEnd(); ++it) {
        QGridLayout* grid = layoutGroupMap.key(it->group, nullptr);
        if (!grid)
            continue;
        QPushButton* button = createButton(
            QStringLiteral("pb%1").arg(it->name), it->description, it->note, QString(), grid);
        buttonWizardMap.insert(button, it->name);
    }

    updateGroups();
    // Never smaller than the layout needs, or the grid rows overlap.
    resize(calculateSize().expandedTo(minimumSizeHint()));

    DeviceManager* devices = DeviceManager::instance();
    connect(devices, &DeviceManager::deviceAdded, this, &ShowStartup::deviceChange);
    connect(devices, &DeviceManager::deviceRemoved, this, &ShowStartup::deviceChange);
    connect(devices, &DeviceManager::deviceInfoChanged, this, &ShowStartup::deviceChange);
    connect(devices, &DeviceManager::deviceSelected, this, &ShowStartup::deviceChange);
    connect(pbOpen, &QPushButton::clicked, this, &ShowStartup::openProjectClicked);
    connect(cDeviceRequired, &QCheckBox::toggled, this, &ShowStartup::delayedHighlightButtons);
    for (QPushButton* button : buttonModelMap.keys())
        connect(button, &QPushButton::clicked, this, &ShowStartup::newProjectClicked);
    for (QPushButton* button : buttonWizardMap.keys())
        connect(button, &QPushButton::clicked, this, &ShowStartup::wizardClicked);

    // "Device required" holds from the first frame; the frames follow with
    // the first refresh.
    for (auto it = buttonModelMap.constBegin(); it != buttonModelMap.constEnd(); ++it)
        it.key()->setEnabled(buttonEnabled(!getMatchingDevices(it.value()).isEmpty()));

    highlightDelay.setSingleShot(true);
    connect(&highlightDelay, &QTimer::timeout, this, &ShowStartup::highlightButtons);
    highlightDelay.start(deviceChangeDelayMs);
}

bool ShowStartup::buttonEnabled(bool devicePresent) const
{
    return !cDeviceRequired->isChecked() || devicePresent;
}

QPushButton* ShowStartup::createButton(const QString& name, const QString& toolTip,
    const QString& title, const QString& subtitle, QGridLayout* grid)
{
    auto* button = new QPushButton(grid->parentWidget());
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setStyleSheet(buttonStyleFormat.arg(QString()));
    // The face wraps inside the button's left padding of 25 pixels.
    setButtonHtmlIcon(button, buttonTextFormat.arg(title, subtitle), buttonWidth - 25 - 10);
    button->setFixedSize(buttonWidth, buttonHeight);
    const int n = grid->count();
    grid->addWidget(button, n / columnCount, n % columnCount);
    return button;
}

void ShowStartup::updateGroups()
{
    const QMap<int, SVendorGroup> groups = VendorManager::getGroupMap();
    bool any = false;
    for (auto it = layoutGroupMap.constBegin(); it != layoutGroupMap.constEnd(); ++it) {
        auto* box = qobject_cast<QGroupBox*>(it.key()->parentWidget());
        if (!box)
            continue;
        if (groups.contains(it.value()) && it.key()->count() > 0) {
            box->setTitle(groups.value(it.value()).title);
            box->setVisible(true);
            any = true;
        } else {
            box->setVisible(false);
        }
    }
    const bool open = groups.contains(0);
    lOpen->setVisible(open);
    pbOpen->setVisible(open);
    line->setVisible(open && any);
    lNew->setVisible(any);
}

QSize ShowStartup::calculateSize() const
{
    int width = 200;
    int height = pbOpen->isVisibleTo(this) ? 200 : 0;
    for (auto it = layoutGroupMap.constBegin(); it != layoutGroupMap.constEnd(); ++it) {
        const QGridLayout* grid = it.key();
        const QWidget* box = grid->parentWidget();
        if (!qobject_cast<const QGroupBox*>(box) || !box->isVisibleTo(this))
            continue;
        const QMargins margins = grid->contentsMargins();
        width = qMax(width,
            (grid->horizontalSpacing() + buttonWidth) * grid->columnCount() + margins.left()
                + margins.right() + 50);
        height += margins.top() + margins.bottom()
            + grid->rowCount() * (grid->verticalSpacing() + buttonHeight);
    }
    return QSize(width, height);
}

void ShowStartup::launch()
{
    QList<QPushButton*> visible;
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->isVisibleTo(this))
            visible.append(button);
    }
    if (visible.size() == 1) {
        qDebug().noquote() << QStringLiteral(
            "ShowStartup only contains one button (%1), automatically selecting it")
                                  .arg(visible.first()->text());
        visible.first()->click();
        return;
    }
    qDebug().noquote() << QStringLiteral(
        "ShowStartup contains %1 buttons, presenting selection to user")
                              .arg(visible.size());
    exec();
}

void ShowStartup::openProjectClicked()
{
    selectionType = OpenProject;
    accept();
}

void ShowStartup::newProjectClicked()
{
    const QString model = buttonModelMap.value(qobject_cast<QPushButton*>(sender()));
    const SVendorModel record = VendorManager::getModelMap().value(model);
    deviceModel = record.name;
    projectFile = record.findProjectFile();
    selectionType = NewProject;
    accept();
}

void ShowStartup::wizardClicked()
{
    const QString name = buttonWizardMap.value(qobject_cast<QPushButton*>(sender()));
    wizardName = VendorManager::getWizardMap().value(name).name;
    selectionType = RunWizard;
    accept();
}

QList<Device*> ShowStartup::getMatchingDevices(const QString& model) const
{
    const DeviceManager* manager = DeviceManager::instance();
    QList<Device*> candidates;
    if (deviceId) {
        if (Device* device = manager->findDevice(*deviceId))
            candidates.append(device);
    } else {
        candidates = manager->getDevices(false);
    }
    const ModelInformation wanted(model);
    QList<Device*> fitting;
    for (Device* device : qAsConst(candidates)) {
        const SDeviceInfo& info = device->getDeviceInfo();
        bool fits = false;
        if (device->isFwSupported())
            fits = VendorManager::isModelMatch(
                model, info.mfrModel, ModelInformation(info.mfrModel).firmwareOnly);
        else if (info.isFirmware)
            fits = wanted.deviceType == 6;
        else
            fits = wanted.firmwareOnly && info.deviceType == wanted.deviceType;
        if (fits)
            fitting.append(device);
    }
    return fitting;
}

void ShowStartup::deviceChange()
{
    // A refresh already due after a device change is kept: while the scan
    // reports one change after another, restarting it would put it off until
    // the changes pause, and the buttons would stay as they were. The check
    // box's longer wait is cut short.
    if (highlightDelay.isActive() && highlightDelay.interval() == deviceChangeDelayMs)
        return;
    highlightDelay.start(deviceChangeDelayMs);
}

void ShowStartup::delayedHighlightButtons()
{
    highlightDelay.start(checkBoxDelayMs);
}

void ShowStartup::highlightButtons()
{
    for (auto it = buttonModelMap.constBegin(); it != buttonModelMap.constEnd(); ++it) {
        const QList<Device*> devices = getMatchingDevices(it.value());
        const bool present = !devices.isEmpty();
        const bool released = std::any_of(devices.cbegin(), devices.cend(), [](const Device* d) {
            return !ModelInformation(d->getDeviceInfo().mfrModel).firmwareOnly
                && d->isFwReleased();
        });
        QString border;
        if (present)
            border = released ? QStringLiteral("border: 4px solid purple;")
                              : QStringLiteral("border: 4px solid orange;");
        // Restyled only when the frame changes: each new style sheet
        // repolishes the button.
        const QString style = buttonStyleFormat.arg(border);
        if (it.key()->styleSheet() != style)
            it.key()->setStyleSheet(style);
        it.key()->setEnabled(buttonEnabled(present));
    }
}
