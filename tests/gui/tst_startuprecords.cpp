// The records of the other device types when the start-up screen is answered
// before they could be built while it was shown. (One test: the records live
// as long as the program.)
#include "DialogAnswerer.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "Settings.h"
#include "ShowStartup.h"
#include "TestEnvironment.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace vrctest;

namespace {

// Clicks a model button as soon as the start-up screen is first painted,
// ahead of anything else that paint starts.
class AnswerAtFirstPaint : public QObject {
public:
    explicit AnswerAtFirstPaint(const QString& button) : m_button(button)
    {
        qApp->installEventFilter(this);
    }

    bool answered = false;
    bool builtWhenAnswered = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* screen = qobject_cast<ShowStartup*>(watched);
        if (!screen || event->type() != QEvent::Paint || m_queued)
            return false;
        m_queued = true;
        QPointer<ShowStartup> guard = screen;
        QTimer::singleShot(0, qApp, [this, guard] {
            if (!guard)
                return;
            builtWhenAnswered = getGlobalModel(4, false)->dataModel != nullptr;
            guard->cDeviceRequired->setChecked(false);
            guard->highlightButtons();
            if (QPushButton* button = guard->findChild<QPushButton*>(m_button)) {
                answered = true;
                button->click();
            }
        });
        return false;
    }

private:
    QString m_button;
    bool m_queued = false;
};

} // namespace

class TestStartupRecords : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initGlobalModels();
        singleInstance = false;
    }

    void builtAfterTheMainWindowWhenAnsweredAtOnce()
    {
        MainWindow window;
        const SGlobalModel* belvanta = getGlobalModel(4, false);
        const SGlobalModel* otherMakers = getGlobalModel(6, false);
        QVERIFY(!belvanta->dataModel);

        AnswerAtFirstPaint answer(QStringLiteral("pbRD5401P01"));
        QVERIFY(window.startupScreen(nullptr));
        QVERIFY(answer.answered);
        QVERIFY(!answer.builtWhenAnswered);
        // Not built while the screen was going away nor before the window
        // was drawn.
        QVERIFY(window.isVisible());
        QVERIFY(!belvanta->dataModel);
        QVERIFY(QTest::qWaitFor([&] { return belvanta->dataModel != nullptr; }));
        QVERIFY(otherMakers->pmBusModel);
        QCOMPARE(getGlobalModels(),
            QList<SGlobalModel*>({ getGlobalModel(5, false), getGlobalModel(4, false),
                getGlobalModel(6, false) }));
        QCOMPARE(currentGlobalModel, getGlobalModel(5, false));
    }
};

VRC_TEST_MAIN(TestStartupRecords)
#include "tst_startuprecords.moc"
