#include "RomFileAcceptance.h"

#include "Revision.h"
#include "VendorManager.h"

#include <QDebug>

RomFileAcceptance::Texts RomFileAcceptance::defaultTexts()
{
    Texts texts;
    texts.title = tr("Program Configuration From ROM File");
    // The refusals are shown as they are, untranslated.
    texts.noMetadata = QStringLiteral("Your ROM file does not contain 'Gui export' metadata.");
    texts.alreadyConfigured = QStringLiteral(
        "Your ROM file contains a full configuration\n but your device is already configured.");
    texts.notReconfigurable = QStringLiteral(
        "Your ROM file contains reconfiguration data\n but your device is not reconfigurable.");
    texts.nothingLeft = tr("After filtering there is no data to program");
    texts.wrongModel = tr("The specified configuration ROM file is for a %1 device, but the "
                          "selected device is a %2 device.\n\nProgramming cannot proceed.");
    texts.wrongFirmware
        = tr("The specified configuration ROM file is for firmware version %1, but the selected "
             "device is running firmware version %2.\n\nProgramming cannot proceed.");
    return texts;
}

QList<RomFileExportKind> RomFileAcceptance::defaultKinds()
{
    return {
        { QStringLiteral("Device not configured, Configuration export (FTA output)"),
            RomFileExportKind::FullConfiguration },
        { QStringLiteral("Device not configured, Configuration export"),
            RomFileExportKind::FullConfiguration },
        { QStringLiteral(
              "Device configured, User Compensators and Reconfiguration snapshot export"),
            RomFileExportKind::CompensatorsAndReconfiguration },
        { QStringLiteral("Device configured, User Compensators export"),
            RomFileExportKind::Compensators },
        { QStringLiteral("Device configured, Reconfiguration snapshot export"),
            RomFileExportKind::Reconfiguration },
    };
}

RomFileAcceptance::RomFileAcceptance(QList<RomFileExportKind> kinds, Texts texts)
    : kinds(std::move(kinds)), texts(std::move(texts))
{ }

bool RomFileAcceptance::findKind(
    const QString& guiExport, RomFileExportKind::Content& content) const
{
    if (guiExport.isEmpty())
        return false;
    for (const RomFileExportKind& kind : kinds) {
        if (kind.guiExport.compare(guiExport, Qt::CaseInsensitive) == 0) {
            content = kind.content;
            return true;
        }
    }
    return false;
}

RomFileVerdict RomFileAcceptance::check(const RomFileTarget& device, const QString& fileName,
    const QString& fileModel, const QString& fileRevision, const QString& guiExport,
    QMap<int, int>& data) const
{
    RomFileVerdict verdict;
    verdict.title = texts.title;
    const RomFileLayout& layout = device.layout;
    const int markerAddress = layout.getPatchMarkerAddress();
    const auto marker = data.constFind(markerAddress);
    const bool patch = markerAddress != -1 && marker != data.cend()
        && marker.value() == layout.getPatchMarkerValue();

    // The model first, also for a patch: a patch for another model must not
    // reach the device.
    if (!VendorManager::isModelMatch(device.mfrModel, fileModel, false)) {
        verdict.outcome = RomFileVerdict::WrongModel;
        verdict.text = texts.wrongModel.arg(fileModel, device.mfrModel);
        qWarning().noquote() << QStringLiteral("Configuration ROM file %1 is for a %2 device, but "
                                               "the selected device is a %3 device. Exiting "
                                               "programming")
                                    .arg(fileName, fileModel, device.mfrModel);
        return verdict;
    }

    if (patch) {
        qCritical().noquote() << tr(
            "Configuration ROM File allows unrestricted programming (patching)");
        data.remove(markerAddress);
        verdict.outcome = RomFileVerdict::Patch;
        return verdict;
    }

    if (!fileRevision.isEmpty() && !device.mfrRevision.isEmpty()
        && formatRevision(fileRevision, false, false)
            != formatRevision(device.mfrRevision, false, false)) {
        verdict.outcome = RomFileVerdict::WrongFirmware;
        verdict.text = texts.wrongFirmware.arg(fileRevision.mid(5), device.mfrRevision.mid(5));
        qWarning().noquote() << QStringLiteral(
            "Configuration ROM file %1 is for firmware version %2, but the "
            "selected device is running firmware version %3. Exiting "
            "programming")
                                    .arg(fileName, fileRevision, device.mfrRevision);
        return verdict;
    }

    verdict.usesMfrStore = !guiExport.contains(QStringLiteral("FTA output"));

    const bool spaceKnown = device.freePercent != -1;
    QString refusal;
    OtpRangeList ranges;
    RomFileExportKind::Content content = RomFileExportKind::FullConfiguration;
    if (!findKind(guiExport, content)) {
        refusal = texts.noMetadata;
    } else {
        switch (content) {
        case RomFileExportKind::FullConfiguration:
            if (device.markerSet && spaceKnown)
                refusal = texts.alreadyConfigured;
            ranges = layout.configuration;
            break;
        case RomFileExportKind::CompensatorsAndReconfiguration:
            if (!spaceKnown)
                refusal = texts.notReconfigurable;
            ranges = layout.configuration;
            break;
        case RomFileExportKind::Compensators:
            ranges = layout.configuration;
            break;
        case RomFileExportKind::Reconfiguration:
            if (!spaceKnown)
                refusal = texts.notReconfigurable;
            ranges = layout.reconfiguration;
            break;
        }
    }
    if (refusal.isEmpty())
        layout.filterData(data, ranges, device.otpConfigured);

    if (data.isEmpty()) {
        verdict.outcome = RomFileVerdict::NothingLeft;
        verdict.text = texts.nothingLeft;
    } else if (!refusal.isEmpty()) {
        verdict.outcome = RomFileVerdict::Refused;
        verdict.text = refusal;
    }
    return verdict;
}
