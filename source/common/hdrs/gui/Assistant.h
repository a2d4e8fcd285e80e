#pragma once

#include <QString>

class QProcess;

// Launches Qt Assistant on the application's help collection and steers it
// through its remote-control channel. One Assistant process at a time; it is
// ended when the launcher is destroyed.
class Assistant {
public:
    Assistant();
    ~Assistant();

    Assistant(const Assistant&) = delete;
    Assistant& operator=(const Assistant&) = delete;

    // Shows a page of the collection ("index.html"), starting Assistant first
    // when it is not running. False with a reason when it could not be shown.
    bool showDocumentation(const QString& page, QString& error);

    // The Assistant program; Qt's own by default.
    QString program() const { return m_program; }
    void setProgram(const QString& program) { m_program = program; }

    // The help collection file and the URL of one of its pages.
    static QString collectionFile();
    static QString pageUrl(const QString& page);

private:
    bool start(QString& error);

    QProcess* m_process = nullptr;
    QString m_program;
};
