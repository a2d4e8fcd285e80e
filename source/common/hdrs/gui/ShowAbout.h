#pragma once

#include "ui_ShowAbout.h"

#include <QDialog>

// The About box: maker, product, version and the Qt version it runs on.
class ShowAbout : public QDialog, public Ui::ShowAbout {
    Q_OBJECT

public:
    explicit ShowAbout(QWidget* parent = nullptr);

    // The maker's web-site address; none is published.
    static QString webAddress();

private slots:
    void on_pbOk_clicked();
    void on_pbIcon1_clicked();
};
