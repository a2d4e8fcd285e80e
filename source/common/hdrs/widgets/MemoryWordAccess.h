#pragma once

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QString>

class QLineEdit;
class QWidget;

// The steps of a program page's single OTP word read and write and of its
// memory dump that ask the user or show a result. The page queues the
// requests and keeps the noted dump file.
class MemoryWordAccess {
    Q_DECLARE_TR_FUNCTIONS(MemoryWordAccess)

public:
    // The three linked dump fields after one of them was edited.
    static void startEdited(QLineEdit* start, QLineEdit* end, QLineEdit* length);
    static void endEdited(QLineEdit* start, QLineEdit* end, QLineEdit* length);
    static void lengthEdited(QLineEdit* start, QLineEdit* end, QLineEdit* length);

    // The words a dump of the start and end fields reads, the end capped at
    // lastAddress. An empty or wrapped range, or one past the memory, is
    // refused with a box and gives no words.
    static QList<int> dumpAddresses(
        QWidget* parent, const QLineEdit* start, const QLineEdit* end, int lastAddress);

    // The save dialog of a dump, starting at the last dump file, which the
    // answer replaces. Empty when cancelled.
    static QString chooseDumpFile(QWidget* parent);

    // Saves a dump's words as a ROM file of kind "Memory dump"; a failure is
    // logged and shown. Without a model (the device left before it was
    // noted) nothing is saved and the user is told.
    static bool saveDump(QWidget* parent, const QString& fileName, const QMap<int, int>& words,
        const QString& model, const QString& revision);

    // The address and value fields of a single word write, checked and
    // confirmed: an empty field is refused, the question names both numbers.
    // False when refused or declined (nothing is to be sent).
    static bool confirmWrite(QWidget* parent, const QLineEdit* addressField,
        const QLineEdit* valueField, int& address, int& value);

    // The reply word of a single read, "0x%04X"; false when the reply does
    // not hold the requested address.
    static bool readWordText(const QMap<int, int>& words, int address, QString& text);
};
