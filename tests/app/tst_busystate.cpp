#include "BusyState.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

namespace {

// Records the events that reach it.
class EventRecorder : public QWidget {
public:
    QList<QEvent::Type> seen;

protected:
    bool event(QEvent* e) override
    {
        seen.append(e->type());
        return QWidget::event(e);
    }
};

bool waitCursorShown()
{
    return QApplication::overrideCursor()
        && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

} // namespace

class TestBusyState : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        while (applicationBusyCount() > 0)
            setApplicationBusy(false);
    }

    void callsNest()
    {
        setApplicationBusy(true);
        setApplicationBusy(true);
        QVERIFY(waitCursorShown());
        setApplicationBusy(false);
        QCOMPARE(applicationBusyCount(), 1);
        QVERIFY(waitCursorShown());
        setApplicationBusy(false);
        QCOMPARE(applicationBusyCount(), 0);
        QVERIFY(!QApplication::overrideCursor());
    }

    // An idle call without a busy call must not leave the counter below 0,
    // or the next busy call would show nothing.
    void unmatchedIdleDoesNotSwallowTheNextBusy()
    {
        setApplicationBusy(false);
        QCOMPARE(applicationBusyCount(), 0);
        QVERIFY(!QApplication::overrideCursor());
        setApplicationBusy(true);
        QCOMPARE(applicationBusyCount(), 1);
        QVERIFY(waitCursorShown());
        setApplicationBusy(false);
        QVERIFY(!QApplication::overrideCursor());
    }

    void userInputIsSwallowedAndNotReplayed()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* button = new QPushButton("Press", &window);
        auto* edit = new QLineEdit(&window);
        layout->addWidget(button);
        layout->addWidget(edit);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy clicked(button, &QPushButton::clicked);

        setApplicationBusy(true);
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseDClick(button, Qt::LeftButton);
        edit->setFocus();
        QTest::keyClicks(edit, "abc");
        setApplicationBusy(false);
        QCoreApplication::processEvents();
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(edit->text(), QString());

        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClicks(edit, "abc");
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(edit->text(), QStringLiteral("abc"));
    }

    void otherEventsPass()
    {
        EventRecorder recorder;
        recorder.resize(100, 100);
        recorder.setMouseTracking(true);
        recorder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&recorder));

        setApplicationBusy(true);
        bool fired = false;
        QTimer::singleShot(0, &recorder, [&fired] { fired = true; });
        recorder.seen.clear();
        QMouseEvent move(
            QEvent::MouseMove, QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&recorder, &move);
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&recorder, &wheel);
        recorder.repaint();
        QTRY_VERIFY(fired);
        QVERIFY(recorder.seen.contains(QEvent::MouseMove));
        QVERIFY(recorder.seen.contains(QEvent::Wheel));
        QVERIFY(recorder.seen.contains(QEvent::Paint));
        setApplicationBusy(false);
    }
};

VRC_TEST_MAIN(TestBusyState)
#include "tst_busystate.moc"
