#pragma once

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <deque>
#include <functional>

namespace vrctest {

// What one modal dialog saw and how it was answered.
struct SeenDialog {
    QString className; // "QMessageBox", "QInputDialog", "QFileDialog", ...
    QString title;
    QString text; // message box text or input dialog label
    QString informativeText;
};

// One scripted answer to the next modal dialog.
struct DialogAnswer {
    enum Kind { Button, Input, File, Reject, Call };
    Kind kind = Button;
    QMessageBox::StandardButton button = QMessageBox::Ok;
    QVariant value; // Input: text, int or double; File: the file path
    QString buttonText; // Button: click the button with this text instead
    std::function<void(QWidget*)> action; // Call: answers the dialog itself

    static DialogAnswer press(QMessageBox::StandardButton b)
    {
        DialogAnswer a;
        a.button = b;
        return a;
    }
    static DialogAnswer pressText(const QString& text)
    {
        DialogAnswer a;
        a.buttonText = text;
        return a;
    }
    static DialogAnswer input(const QVariant& v)
    {
        DialogAnswer a;
        a.kind = Input;
        a.value = v;
        return a;
    }
    static DialogAnswer file(const QString& path)
    {
        DialogAnswer a;
        a.kind = File;
        a.value = path;
        return a;
    }
    // Hands the dialog to a function (for dialogs of the program's own).
    static DialogAnswer call(std::function<void(QWidget*)> f)
    {
        DialogAnswer a;
        a.kind = Call;
        a.action = std::move(f);
        return a;
    }
    static DialogAnswer reject()
    {
        DialogAnswer a;
        a.kind = Reject;
        return a;
    }
};

// Answers modal dialogs (message boxes, input dialogs, file dialogs) from a
// script, in order. Polls QApplication::activeModalWidget() on a short timer,
// so it works from inside the nested event loop of exec(). A modal dialog that
// appears when the script is empty is rejected and recorded.
class DialogAnswerer : public QObject {
    Q_OBJECT
public:
    explicit DialogAnswerer(QObject* parent = nullptr);
    ~DialogAnswerer() override;

    void enqueue(const DialogAnswer& answer);
    DialogAnswerer& operator<<(const DialogAnswer& answer)
    {
        enqueue(answer);
        return *this;
    }

    const QList<SeenDialog>& seen() const { return m_seen; }
    int pending() const { return int(m_script.size()); }
    void clear();

private:
    void poll();
    void answer(QWidget* dialog);

    QTimer m_timer;
    std::deque<DialogAnswer> m_script;
    QList<SeenDialog> m_seen;
    QWidget* m_lastAnswered = nullptr;
};

} // namespace vrctest
