#pragma once

#include <QObject>

// Gathers refresh requests: however many arrive, refresh() is emitted once,
// from the event loop, after the pass that made them.
class DeferredRefresh : public QObject {
    Q_OBJECT

public:
    explicit DeferredRefresh(QObject* parent);

    void request();

signals:
    void refresh();

private:
    bool m_pending = false;
};
