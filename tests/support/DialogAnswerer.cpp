#include "DialogAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QPointer>
#include <QProgressDialog>
#include <QTest>

namespace vrctest {

DialogAnswerer::DialogAnswerer(QObject* parent) : QObject(parent)
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
    m_timer.start();
}

DialogAnswerer::~DialogAnswerer() = default;

void DialogAnswerer::enqueue(const DialogAnswer& answer)
{
    m_script.push_back(answer);
}

void DialogAnswerer::clear()
{
    m_script.clear();
    m_seen.clear();
}

void DialogAnswerer::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    // A progress dialog asks nothing: the code under test drives it. (It
    // shows only once its minimum duration has passed, on a slow run.)
    if (qobject_cast<QProgressDialog*>(modal))
        return;
    answer(modal);
}

void DialogAnswerer::answer(QWidget* dialog)
{
    SeenDialog seen;
    seen.className = QString::fromLatin1(dialog->metaObject()->className());
    seen.title = dialog->windowTitle();

    DialogAnswer a;
    if (!m_script.empty()) {
        a = m_script.front();
        m_script.pop_front();
    } else {
        a = DialogAnswer::reject();
    }

    if (a.kind == DialogAnswer::Call) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            seen.text = box->text();
            seen.informativeText = box->informativeText();
        }
        m_seen.append(seen);
        a.action(dialog);
        return;
    }

    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        seen.text = box->text();
        seen.informativeText = box->informativeText();
        m_seen.append(seen);
        if (a.kind == DialogAnswer::Reject) {
            // As the user pressing Escape: the box's escape button answers.
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        QAbstractButton* button = nullptr;
        if (!a.buttonText.isEmpty()) {
            for (QAbstractButton* b : box->buttons())
                if (b->text().remove('&') == QString(a.buttonText).remove('&'))
                    button = b;
        } else {
            button = box->button(a.button);
        }
        if (button)
            button->click();
        else
            box->reject();
        return;
    }

    if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
        seen.text = input->labelText();
        m_seen.append(seen);
        if (a.kind != DialogAnswer::Input) {
            input->reject();
            return;
        }
        switch (input->inputMode()) {
        case QInputDialog::IntInput:
            input->setIntValue(a.value.toInt());
            break;
        case QInputDialog::DoubleInput:
            input->setDoubleValue(a.value.toDouble());
            break;
        default:
            input->setTextValue(a.value.toString());
            break;
        }
        input->accept();
        return;
    }

    if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
        seen.text = files->directory().absolutePath();
        m_seen.append(seen);
        if (a.kind != DialogAnswer::File || a.value.toString().isEmpty()) {
            files->reject();
            return;
        }
        files->selectFile(a.value.toString());
        QMetaObject::invokeMethod(files, "accept");
        return;
    }

    m_seen.append(seen);
    if (auto* d = qobject_cast<QDialog*>(dialog)) {
        if (a.kind == DialogAnswer::Button && a.button == QMessageBox::Ok)
            d->accept();
        else
            d->reject();
    } else {
        dialog->close();
    }
}

} // namespace vrctest
