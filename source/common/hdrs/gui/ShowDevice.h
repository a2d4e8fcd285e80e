#pragma once

#include "ui_ShowDevice.h"

#include <QDialog>

namespace Ui {
class MainWindow;
}

// The modal "Device Details" dialog: identity, adapter versions and the
// state table of the selected device, read from the device record, the board
// manager and the main window's status labels.
class ShowDevice : public QDialog, public Ui::ShowDevice {
    Q_OBJECT

public:
    ShowDevice(QWidget* parent, const Ui::MainWindow* mainWindow);

    // A status label's picture: the last blank-separated part of its text
    // once the image element's opening and closing texts are removed.
    static QString picturePath(const QString& labelText);
    // A status label's tool tip as one line: every newline becomes ". ",
    // and a "." ends it.
    static QString explanation(const QString& toolTip);

private slots:
    void on_pbOk_clicked();

private:
    void fillStateTable(const Ui::MainWindow* mainWindow);
};
