#pragma once

#include <QLabel>
#include <QPointer>
#include <QStringList>

class DMTValue;

// A label laid over a widget while an enabling value holds one of a set of
// texts, for example over a field that pin strapping fixes. It shows the
// overlaid value's text ("<mirror>"), a picture or a fixed text, is coloured
// by the overlaid value's state and follows the covered widget's moves and
// resizes. While it is shown the covered widget takes no keyboard focus.
class DMWOverlay : public QLabel {
    Q_OBJECT

public:
    // Hidden and without parent until init().
    DMWOverlay();

    // Makes the overlay a child of the target's parent; extendTo, when given,
    // widens it by that widget's width plus 5 pixels. enablerTexts are
    // separated by ";" and compared without regard to case.
    void init(const QString& content, const QString& toolTip, QWidget* target,
        DMTValue* overlaid, DMTValue* enabler, const QString& enablerTexts, QWidget* extendTo);

    static constexpr const char* mirror = "<mirror>";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void whenOverlaidChanged();
    void whenEnablerChanged();
    void followTarget();
    void coverTarget(bool covered);

    QString m_content;
    QString m_toolTip;
    QPointer<QWidget> m_target;
    QPointer<QWidget> m_extendTo;
    QPointer<DMTValue> m_overlaid;
    QPointer<DMTValue> m_enabler;
    QStringList m_enablerTexts;
    Qt::FocusPolicy m_targetFocus = Qt::NoFocus;
    bool m_covering = false;
};
