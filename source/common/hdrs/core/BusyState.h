#pragma once

#include <QObject>

class QEvent;

// Swallows mouse clicks and key strokes while the application is busy; every
// other event (paint, timers, mouse moves, wheel, queued signals) passes.
class UserInputSuppressionFilter : public QObject {
public:
    using QObject::QObject;
    ~UserInputSuppressionFilter() override = default;

    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Marks the start (true) and the end (false) of a long operation. Calls nest:
// the wait cursor and the input filter appear on the first busy call and go
// away when the last matching idle call arrives. GUI thread only.
void setApplicationBusy(bool busy);

// The number of busy calls not yet matched by an idle call.
int applicationBusyCount();
