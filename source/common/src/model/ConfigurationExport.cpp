#include "ConfigurationExport.h"

#include "CommonDataModel.h"
#include "DMTDouble.h"
#include "OtpMap.h"
#include "RomFile.h"
#include "RomFileLayout.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// Every word address a value occupies.
void appendWords(QList<int>& list, const OtpValue* value)
{
    if (!value)
        return;
    const int start = value->startAddress();
    for (int j = 0; j < value->wordCount(); ++j)
        list.append(start + j);
}

void appendSection(QList<int>& list, const OtpSection* section)
{
    if (!section)
        return;
    for (int a = section->base(), last = section->lastAddress(); a <= last; ++a)
        list.append(a);
}

// The 32-bit row mask of a header pair: a set bit marks an unused row.
quint32 rowMask(const OtpValue* low, const OtpValue* high)
{
    const quint32 lowBits = low ? quint32(low->value()) & 0xFFFF : 0;
    const quint32 highBits = high ? quint32(high->value()) : 0;
    return (highBits << 16) + lowBits;
}

// Removes the headers and the first word of every unused row.
void removeUnusedRows(QList<int>& list, const QList<OtpValue*>& rows, const OtpValue* header0,
    const OtpValue* header1)
{
    const quint32 mask = rowMask(header0, header1);
    QList<int> unused;
    if (header0)
        unused << header0->startAddress();
    if (header1)
        unused << header1->startAddress();
    for (int r = 0; r < rows.size() && r < 32; ++r) {
        if (rows[r] && (mask & (1u << r)))
            unused << rows[r]->startAddress();
    }
    ConfigurationExport::removeOnce(list, unused);
}

} // namespace

ConfigurationExport::ConfigurationExport(std::unique_ptr<OtpMapBase> map, WordFinder findWords)
    : m_map(std::move(map)), m_findWords(std::move(findWords))
{ }

ConfigurationExport::~ConfigurationExport() = default;

QList<QPair<QString, QString>> ConfigurationExport::firmwareVersionItems(
    const QStringList& supported, bool expert, const QStringList& excluded)
{
    static const QRegularExpression trailingZero(QStringLiteral("\\.0$"));
    QList<QPair<QString, QString>> items;
    QStringList shown;
    for (const QString& entry : supported) {
        if (excluded.contains(entry))
            continue;
        const QString text = expert ? entry : entry.mid(4).remove(trailingZero);
        if (shown.contains(text))
            continue;
        shown << text;
        items << qMakePair(text, entry);
    }
    return items;
}

bool ConfigurationExport::carriesReconfiguration(ConfigurationExportKind kind)
{
    return kind == ConfigurationExportKind::Reconfiguration
        || kind == ConfigurationExportKind::CompensatorsAndReconfiguration;
}

bool ConfigurationExport::carriesUserCompensators(ConfigurationExportKind kind)
{
    return kind == ConfigurationExportKind::Compensators
        || kind == ConfigurationExportKind::CompensatorsAndReconfiguration;
}

QString ConfigurationExport::fileNameWithSuffix(const QString& fileName, const QString& suffix)
{
    if (fileName.isEmpty())
        return QString();
    const QFileInfo info(fileName);
    QString name = info.fileName();
    const QString oldSuffix = info.suffix();
    if (!oldSuffix.isEmpty())
        name.chop(oldSuffix.size() + 1);
    return info.absolutePath() + QDir::separator() + name + QLatin1Char('.') + suffix;
}

bool ConfigurationExport::addReconfigurationSnapshot(
    const RomFileLayout& layout, QMap<int, int>& otpData, int& needed, int& available)
{
    needed = 0;
    available = 0;
    if (otpData.isEmpty() || layout.reconfiguration.isEmpty())
        return true;
    QMap<int, int> snapshot;
    for (int a : RomFileLayout::rangesToAddresses(layout.mayReconfigure)) {
        const auto it = otpData.constFind(a);
        if (it != otpData.constEnd())
            snapshot.insert(a, it.value());
    }
    if (snapshot.isEmpty())
        return true;

    // The chain starts at the area's first word, as on a device whose
    // reconfiguration area is still empty.
    const int first = layout.reconfiguration.first().first;
    const int last = layout.reconfiguration.last().second;
    QList<int> dataAddresses;
    QList<int> otpAddresses;
    QList<int> otpValues;
    int freeBefore = -1;
    int freeAfter = -1;
    if (!layout.createReconfigChain(snapshot, first, last, first, dataAddresses, otpAddresses,
            otpValues, freeBefore, freeAfter)) {
        available = last - first;
        needed = otpAddresses.isEmpty()
            ? 0
            : *std::max_element(otpAddresses.cbegin(), otpAddresses.cend()) - first + 1;
        return false;
    }
    RomFileLayout::applyReconfigChain(otpData, otpAddresses, otpValues);
    return true;
}

QList<int> ConfigurationExport::chooseAddresses(ConfigurationExportKind kind,
    const QList<int>& firmware, const QList<int>& configuration, const QList<int>& reconfiguration,
    const QList<int>& userCompensators)
{
    const auto minusReconfiguration = [&reconfiguration](QSet<int> set) {
        for (int a : reconfiguration)
            set.remove(a);
        QList<int> list = set.values();
        std::sort(list.begin(), list.end());
        return list;
    };
    switch (kind) {
    case ConfigurationExportKind::FullWithFirmware: {
        QSet<int> set(firmware.cbegin(), firmware.cend());
        for (int a : configuration)
            set.insert(a);
        return minusReconfiguration(set);
    }
    case ConfigurationExportKind::Full:
        return minusReconfiguration(QSet<int>(configuration.cbegin(), configuration.cend()));
    case ConfigurationExportKind::CompensatorsAndReconfiguration:
        return reconfiguration + userCompensators;
    case ConfigurationExportKind::Compensators:
        return userCompensators;
    case ConfigurationExportKind::Reconfiguration:
        return reconfiguration;
    case ConfigurationExportKind::None:
        break;
    }
    return {};
}

void ConfigurationExport::removeOnce(QList<int>& list, const QList<int>& addresses)
{
    for (int a : addresses)
        list.removeOne(a);
}

QList<int> ConfigurationExport::userCompensatorWords() const
{
    QList<int> words;
    for (const OtpSection* section : m_words.compensatorSections)
        appendSection(words, section);
    for (const OtpValue* row : m_words.scalingRows)
        appendWords(words, row);
    return words;
}

void ConfigurationExport::removeUnused(QList<int>& list) const
{
    if (m_words.unusedAddresses) {
        removeOnce(list, *m_words.unusedAddresses);
        return;
    }
    QList<int> unused;
    for (int i = 1; i < m_words.compensatorSections.size(); ++i) {
        const OtpValue* header = m_words.compensatorHeaders.value(i);
        if (header && (header->value() & 1))
            appendSection(unused, m_words.compensatorSections[i]);
    }
    removeOnce(list, unused);
    removeUnusedRows(list, m_words.scalingRows, m_words.scalingHeader0, m_words.scalingHeader1);
    removeUnusedRows(list, m_words.voutRows, m_words.voutHeader0, m_words.voutHeader1);
}

void ConfigurationExport::removeFirstCompensators(
    QList<int>& list, const CommonDataModel& model, int first) const
{
    QList<int> excluded;
    for (int c = 0; c < first && c < m_words.compensatorSections.size(); ++c) {
        appendSection(excluded, m_words.compensatorSections[c]);
        for (int r = 0; r < m_words.scalingRows.size() && r < model.compSelectionList.size(); ++r) {
            if (model.compSelectionList[r]->value() == c)
                appendWords(excluded, m_words.scalingRows[r]);
        }
    }
    std::sort(excluded.begin(), excluded.end());
    excluded.erase(std::unique(excluded.begin(), excluded.end()), excluded.end());
    removeOnce(list, excluded);
}

ConfigurationExportResult ConfigurationExport::write(
    CommonDataModel& model, const ConfigurationExportRequest& request)
{
    ConfigurationExportResult result;
    const RomFileLayout layout(request.model, request.revision);
    qCritical().noquote() << tr("Saving configuration as ROM file %1").arg(request.fileName);

    m_map->setRevisionAndModel(request.revision, request.model);
    m_map->generate(model, request.revision, false);
    QMap<int, int> otpData = m_map->getOtpData();
    m_words = ConfigurationExportWords();
    m_hasWords = m_findWords && m_findWords(*m_map, m_words);

    OtpRangeList configurationRanges = layout.configuration;
    layout.filterData(otpData, configurationRanges, true);
    QList<int> calibration;
    for (const OtpValue* value : m_words.calibrationValues)
        appendWords(calibration, value);
    for (int a : calibration)
        otpData.remove(a);

    int needed = 0;
    int available = 0;
    if (!addReconfigurationSnapshot(layout, otpData, needed, available)
        && carriesReconfiguration(request.kind)) {
        result.title = tr("Save configuration as ROM file");
        result.text = tr("The reconfiguration snapshot needs %1 words, but the reconfiguration "
                         "area holds only %2.\n\nNo file was written.")
                          .arg(needed)
                          .arg(available);
        qWarning().noquote() << tr("Failed to save configuration as ROM file %1: %2")
                                    .arg(request.fileName, result.text);
        return result;
    }

    const QList<int> firmware = RomFileLayout::rangesToAddresses(layout.firmware);
    if (request.kind == ConfigurationExportKind::FullWithFirmware && request.withFirmware) {
        for (int a : firmware) {
            const auto it = request.firmware.constFind(a);
            if (it != request.firmware.constEnd())
                otpData[a] = it.value();
        }
    }

    QList<int> list = chooseAddresses(request.kind, firmware,
        RomFileLayout::rangesToAddresses(layout.configuration),
        RomFileLayout::rangesToAddresses(layout.reconfiguration),
        m_hasWords ? userCompensatorWords() : QList<int>());
    if (request.kind != ConfigurationExportKind::FullWithFirmware && m_hasWords) {
        removeUnused(list);
        if (carriesUserCompensators(request.kind) && request.firstCompensator != 0)
            removeFirstCompensators(list, model, request.firstCompensator);
    }
    const QSet<int> kept(list.cbegin(), list.cend());
    for (auto it = otpData.begin(); it != otpData.end();)
        it = kept.contains(it.key()) ? std::next(it) : otpData.erase(it);

    // An empty file would be logged as a saved configuration.
    if (otpData.isEmpty()) {
        result.title = tr("Save configuration as ROM file");
        result.text = tr("The chosen export holds no configuration data for firmware version "
                         "%1.\n\nNo file was written.")
                          .arg(request.revision);
        qWarning().noquote() << tr("Failed to save configuration as ROM file %1: %2")
                                    .arg(request.fileName, result.text);
        return result;
    }
    RomFile file;
    if (!file.save(request.fileName, otpData, request.model, request.revision, request.kindText)) {
        qWarning().noquote() << tr("Failed to save configuration as ROM file %1: %2")
                                    .arg(request.fileName, file.getError());
        result.title = tr("Save configuration as ROM file");
        result.text = file.getError();
        return result;
    }
    qCritical().noquote() << tr("Saved configuration as ROM file %1").arg(request.fileName);
    result.ok = true;
    return result;
}

ConfigurationExportResult ConfigurationExport::loadFirmware(
    const QString& fileName, const QString& revision, QMap<int, int>& words)
{
    ConfigurationExportResult result;
    words.clear();
    qDebug("Loading firmware image from file %s", fileName.toLocal8Bit().constData());
    RomFile image;
    if (!image.load(fileName) || !image.getOtpData(words)) {
        qWarning().noquote()
            << tr("Failed to load firmware image %1: %2").arg(fileName, image.getError());
        words.clear();
        result.title = tr("Load Firmware Image");
        result.text = image.getError();
        return result;
    }
    if (image.getMfrRevision().compare(revision, Qt::CaseInsensitive) != 0) {
        words.clear();
        result.severity = ConfigurationExportResult::Warning;
        result.title = tr("Firmware version does not match");
        result.text = tr("The configuration we are exporting is version %1\n but the firmware "
                         "image you selected is version %2\n\nThese versions need to match!")
                          .arg(revision, image.getMfrRevision());
        return result;
    }
    result.ok = true;
    return result;
}
