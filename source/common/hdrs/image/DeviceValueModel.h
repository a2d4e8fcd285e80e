#pragma once

#include "DMTValue.h"

#include <QList>
#include <QObject>
#include <QString>

// What the command and register models share: the revision they were built
// for, the forwarding of their values' signals, and the by-position value
// operations. Built and changed on the GUI thread only.
class DeviceValueModel : public QObject {
    Q_OBJECT
public:
    explicit DeviceValueModel(QObject* parent = nullptr);
    ~DeviceValueModel() override;

    const QString& getRevision() const { return revision; }

signals:
    void initialized();
    void signalSet(DMTValue* value);
    void signalState(DMTValue* value);

public slots:
    void whenSignalSet();
    void whenSignalState();

protected:
    // Forwards the values' signalSet and signalState through this model.
    void forwardSignals(const QList<DMTValue*>& values);
    // Copies theirs into mine by position; with different counts nothing is
    // copied, a warning names the caller and the noun, and false is returned.
    static bool copyByPosition(const QList<DMTValue*>& mine, const QList<DMTValue*>& theirs,
        const char* caller, const char* noun);
    static void clearFoundFlagsOf(const QList<DMTValue*>& values);
    // Orders by address; a value that is not a DMTHexCode sorts last.
    static bool lessByAddress(DMTValue* a, DMTValue* b);

    QString revision;
};
