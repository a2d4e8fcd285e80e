#pragma once

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CommonDataModel;
class OtpMapBase;
class OtpSection;
class OtpValue;
class RomFileLayout;

// What part of the OTP image an exported configuration ROM file carries.
enum class ConfigurationExportKind {
    None,
    FullWithFirmware, // (firmware + configuration) - reconfiguration, nothing removed
    Full, // configuration - reconfiguration
    CompensatorsAndReconfiguration, // reconfiguration, then the user compensators
    Compensators, // the user compensators
    Reconfiguration // the reconfiguration snapshot
};

// The words of a family's OTP map that the export treats apart. The pointers
// lead into the map; a family without such words leaves the lists empty.
struct ConfigurationExportWords {
    QList<OtpSection*> compensatorSections; // index = compensator
    QList<OtpValue*> compensatorHeaders; // bit 0 set: compensator unused; null: no header
    QList<OtpValue*> scalingRows; // one per pin-strap row
    OtpValue* scalingHeader0 = nullptr; // mask of the unused scaling rows, low and high half
    OtpValue* scalingHeader1 = nullptr;
    QList<OtpValue*> voutRows;
    OtpValue* voutHeader0 = nullptr;
    OtpValue* voutHeader1 = nullptr;
    QList<OtpValue*> calibrationValues; // per-device words, never exported
    // A family whose maps mark unused words otherwise names them here; they
    // replace the header rule above.
    std::optional<QList<int>> unusedAddresses;
};

// One export as the dialog asks for it.
struct ConfigurationExportRequest {
    QString fileName;
    QString model;
    QString revision; // the full firmware revision text
    ConfigurationExportKind kind = ConfigurationExportKind::None;
    QString kindText; // recorded as "Gui export"
    int firstCompensator = 0; // compensators below it are left out (user-compensator kinds)
    bool withFirmware = false;
    QMap<int, int> firmware; // a firmware image's words, merged into the firmware ranges
};

// The outcome: done, or a box to show (title and text) and nothing written.
struct ConfigurationExportResult {
    enum Severity { Information, Warning, Critical };
    bool ok = false; // written, or loaded
    Severity severity = Critical;
    QString title;
    QString text;

    bool hasMessage() const { return !text.isEmpty(); }
};

// Writes the working configuration of a parameter model as a configuration
// ROM file: generated into a fresh OTP map of the family, limited to the
// configuration ranges, without the calibration words, with the
// reconfiguration snapshot and an optional firmware image, then the words of
// the export kind. Shows nothing; the caller shows the result's message.
class ConfigurationExport {
    Q_DECLARE_TR_FUNCTIONS(ConfigurationExport)

public:
    // Finds the family's words in a generated map; false when it has none.
    using WordFinder = std::function<bool(OtpMapBase& map, ConfigurationExportWords& words)>;

    ConfigurationExport(std::unique_ptr<OtpMapBase> map, WordFinder findWords);
    ~ConfigurationExport();

    ConfigurationExportResult write(
        CommonDataModel& model, const ConfigurationExportRequest& request);

    // Reads a firmware image for an export at the given revision; its words
    // go to words. A failure gives the box to show.
    static ConfigurationExportResult loadFirmware(
        const QString& fileName, const QString& revision, QMap<int, int>& words);

    // The export file name for a suffix ("rom" or "prod"): the name's last
    // suffix, if any, is replaced ("config.v2.rom" keeps "config.v2").
    // Empty for an empty name.
    static QString fileNameWithSuffix(const QString& fileName, const QString& suffix);

    // Writes the reconfiguration chain of the words that may be reconfigured
    // into the reconfiguration area, from its first word. False when the chain
    // does not fit; needed and available then give the words.
    static bool addReconfigurationSnapshot(
        const RomFileLayout& layout, QMap<int, int>& otpData, int& needed, int& available);

    // The addresses an export kind chooses, before the removal step; may hold
    // an address twice.
    static QList<int> chooseAddresses(ConfigurationExportKind kind, const QList<int>& firmware,
        const QList<int>& configuration, const QList<int>& reconfiguration,
        const QList<int>& userCompensators);

    // Takes one occurrence of each address out of the list.
    static void removeOnce(QList<int>& list, const QList<int>& addresses);

    // The firmware list's items (display text, full revision) for the
    // supported revisions, less the excluded ones: without the
    // four-character prefix and a trailing ".0" unless expert, each display
    // text once, carrying the first revision that shows it.
    static QList<QPair<QString, QString>> firmwareVersionItems(
        const QStringList& supported, bool expert, const QStringList& excluded = {});

    static bool carriesReconfiguration(ConfigurationExportKind kind);
    static bool carriesUserCompensators(ConfigurationExportKind kind);

private:
    QList<int> userCompensatorWords() const;
    void removeUnused(QList<int>& list) const;
    void removeFirstCompensators(QList<int>& list, const CommonDataModel& model, int first) const;

    std::unique_ptr<OtpMapBase> m_map;
    WordFinder m_findWords;
    ConfigurationExportWords m_words;
    bool m_hasWords = false;
};
