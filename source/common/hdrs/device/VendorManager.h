#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

// One catalogue entry: how a device identifies itself and what the program
// offers for it.
struct SVendorModel {
    QString mfrId;
    QString mfrModel;
    QString mfrConfigId;
    QString firmwareKey;
    QString name;
    int deviceType = 1;
    int group = -2;
    bool expertOnly = false;
    bool firmwareOnly = false;
    QString partNumber;
    QString description;
    QString note;

    // File name of the model's default project in the projects folder, or
    // empty when there is none.
    QString findProjectFile() const;
    // The same, picked from a listing of the projects folder taken once for
    // many models (projectFolderFiles()).
    QString findProjectFile(const QStringList& folderFiles) const;
    // The files of the projects folder in the folder's own order.
    static QStringList projectFolderFiles();
    // Full path of that file, or empty.
    QString getProjectPath() const;
};

// A group of the start-up screen.
struct SVendorGroup {
    QString title;
    int group = -2;
};

struct SVendorWizard {
    QString name;
    int deviceType = 1;
    int group = -2;
    QString description;
    QString note;
};

// Owner of the built-in device catalogue. The maps are built on first use and
// then only read (also from the worker threads).
class VendorManager : public QObject {
    Q_OBJECT

public:
    static VendorManager* instance();

    static QMap<QString, SVendorModel> getModelMap();
    static QMap<QString, QString> getFwModelMap();
    static QMap<QString, QString> getMfrIdPrefixMap();
    static QMap<QString, int> getFwDeviceTypeMap();
    static QMap<QString, int> getOfferedModelMap();
    static QList<QPair<QString, double>> getDeviceModelOptions();
    static QMap<int, SVendorGroup> getGroupMap();
    static QMap<QString, SVendorWizard> getWizardMap();

    static void getMfrIds(
        const QString& model, QString& mfrId, QString& mfrModel, QString& mfrConfigId);
    static QString getDefaultProjectPath(const QString& model);
    static bool isModelMatch(const QString& a, const QString& b, bool fuzzy);

private:
    VendorManager() = default;

    static void initModelMaps();
    static void initGroupMaps();
    static void initWizardMaps();

    // The built-in catalogue text and offered-model list.
    static QString catalogueText();
    static QString offeredModelList();

    static void buildModelMaps(const QString& catalogue, const QString& offeredModels);
    static void buildGroupMaps(const QString& groups);
    static void buildWizardMaps(const QString& wizards, const QString& offeredWizards);

    friend class TestVendorManager;
};
