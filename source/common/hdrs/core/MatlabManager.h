#pragma once

#include <QObject>
#include <QString>

#include <atomic>

// Calculation manager. With the MATLAB mode off no runtime is loaded and the
// manager reports itself initialised at once.
class MatlabManager : public QObject {
    Q_OBJECT

public:
    // Created on the first call (no parent, so it can move to its thread).
    static MatlabManager* instance();

    // True at once after an earlier success; otherwise initialises, stores the
    // result, emits initialized(bool) and returns it.
    bool initialize();
    bool isInitialized() const;

    QString libraryVersion() const;
    QString runtimeVersion() const;

signals:
    void initialized(bool success);

private:
    MatlabManager();

    // Written on the calculation thread, read on the GUI thread.
    std::atomic<bool> m_initialized { false };
    // Nothing queries a calculation library while MATLAB is off.
    const QString m_libraryVersion = QStringLiteral("0.0");
};
