#pragma once

#include <QObject>

class QApplication;

// A wheel turned over a value control (combo box, spin box, slider) that does
// not have the keyboard focus scrolls what lies around the control, as it
// would over empty space there, and leaves the control's value and the focus
// as they are. A control the user focused keeps the wheel, and an open combo
// list scrolls as before. Qt gives a control whose focus policy takes the
// wheel the focus before any filter sees the event, so such controls keep
// the click and keyboard focus of that policy but not the wheel's.
class WheelGuard : public QObject {
    Q_OBJECT

public:
    // One guard for the whole application, its dialogs included; later calls
    // find it there.
    static void install(QApplication* app);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WheelGuard(QApplication* app);
};
