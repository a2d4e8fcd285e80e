#pragma once

#include <QScrollArea>

// The main window's column of controls beside the pages. It scrolls its
// content up and down when the window is shorter than the content, and is as
// wide as the content, plus the scroll bar while that is shown, so nothing is
// cut at the side.
class ControlColumn : public QScrollArea {
    Q_OBJECT

public:
    explicit ControlColumn(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int columnWidth() const;
    // The content is taller than the column: the scroll bar shows.
    bool scrolls = false;
};
