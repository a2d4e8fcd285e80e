#pragma once

#include "ui_PerformanceViewer.h"

#include <QDialog>

// Shows the timing statistics registry as a sortable table filtered by
// context name.
class PerformanceViewer : public QDialog, public Ui::PerformanceViewer {
    Q_OBJECT

public:
    explicit PerformanceViewer(QWidget* parent = nullptr);

public slots:
    void setup();
    void read();
    void filter();
};
