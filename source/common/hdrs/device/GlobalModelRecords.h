#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class CommonDataModel;
class DMTString;
class MatlabCalculator;
class ModelInformation;
class OtpMapBase;
class PmBusModelBase;
class RegisterModelBase;
class RomFileLayout;

// The working model set of one device type. The record owns its objects.
struct SGlobalModel {
    QStringList* projectGroups = nullptr;
    DMTString* revision = nullptr;
    CommonDataModel* dataModel = nullptr;
    OtpMapBase* otpMap = nullptr;
    PmBusModelBase* pmBusModel = nullptr;
    RegisterModelBase* registerModel = nullptr;
    MatlabCalculator* matlabCalculator = nullptr;
    RomFileLayout* romFileLayout = nullptr;
    ModelInformation* modelInformation = nullptr;

    // Rebuilds the maps, the layout and the model facts for another model at
    // the record's revision; the data model is left alone.
    void setModel(const QString& model);
    // Stores the revision and rebuilds everything that depends on it.
    void setRevision(const QString& revision);
    // Rebuilds the firmware layout and the model facts for a model and
    // revision (the facts without keeping an empty revision).
    void setLayoutAndFacts(const QString& model, const QString& revision);
    // Deletes the owned objects except the layout and the model facts.
    void release();
};

// The record of the current device model: the Pimo record or the default one.
extern SGlobalModel* currentGlobalModel;

// The record of a device type (5 Pimo, 6 other makers, any other type the
// default record); with create set, a type 4, 5 or 6 record is filled first.
SGlobalModel* getGlobalModel(int deviceType, bool create);
// A copy of the current record's firmware layout, taken under the records'
// lock, for threads other than the GUI thread; a default layout when there is
// no current record.
RomFileLayout currentRomFileLayout();
// The records whose objects were created, in creation order.
QList<SGlobalModel*> getGlobalModels();
void createGlobalModel(int deviceType);
void releaseGlobalModels();

// Start-up: fills the options of the global device model from the catalogue,
// selects the first model when none is set, switches to it and its newest
// firmware and loads its default project when there is one; then creates the
// device manager.
void initializeGlobalModels();

void updateModel(QString model);
void updateRevision(QString revision);
void setGlobalModel(const QString& model, const QString& revision, bool onlyIfChanged);

// A PMBus command as the current record's command model names it.
struct SPmBusCommandLabel {
    QString name;
    bool supported = false;
};
// The commands of the given codes that the current record's command model
// knows, copied under the records' lock: the PMBus thread's periodic dump
// asks while the GUI thread may switch models.
QHash<int, SPmBusCommandLabel> currentPmBusCommandLabels(const QList<int>& codes);

// Register address / PMBus command code of a name in the models of a device
// type; -1 or 255 when the model lacks the name. A register address is that
// of the given firmware revision (a device's own may differ from the
// record's); an empty revision means the record's.
int deviceRegAddress(
    int deviceType, QString registerName, bool warn, const QString& revision = QString());
uchar devicePmBusCode(int deviceType, QString commandName, bool warn);

// Reads a project file into a data model, an OTP map and the group list for a
// device model; true on success. The project-file layer registers it at
// start-up; without one no default project is loaded.
using GlobalModelProjectLoader
    = std::function<bool(const QString& fileName, CommonDataModel& dataModel, OtpMapBase& otpMap,
        QStringList& groups, const QString& deviceModel)>;
void setGlobalModelProjectLoader(GlobalModelProjectLoader loader);

// Any thread: the VotpInRawFormat parameter of a device type's working model,
// read under the records' lock; false while the record has no model.
bool votpInRawFormat(int deviceType);

// A PMBus command of a device type's record as the scans need it.
struct SPmBusCommandRecord {
    bool supported = false;
    int size = 0; // hexadecimal digits: 0 send byte, 2 byte, 4 word, 8 double word
    bool block = false;
};
// Any thread: the commands of the given codes that the record of a device
// type knows (none while the record has no command model), copied under the
// records' lock.
QHash<int, SPmBusCommandRecord> pmBusCommandRecords(int deviceType, const QList<int>& codes);
