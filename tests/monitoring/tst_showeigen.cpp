// The eigenvector view with the PMBus manager parked: the test sees the
// requests the view sends and plays the answers itself. Answer checks,
// table shapes, the view formats, replies of other views, and ticks while a
// pair is unanswered.
#include "AdapterSerial.h"
#include "AnomalyTestSupport.h"
#include "CommonDataModel.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "LogCapture.h"
#include "MonitoringTestSupport.h"
#include "PmBusManager.h"
#include "ShowEigen.h"
#include "TestEnvironment.h"

#include <QColor>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace anomalytest;

using vrctest::serial;

namespace {

struct Request {
    int command;
    int size;
};

QList<Request> requestsOf(const QSignalSpy& spy, void* view)
{
    QList<Request> requests;
    for (const QList<QVariant>& call : spy) {
        if (call.at(0).value<void*>() == view)
            requests << Request { call.at(2).toInt(), call.at(3).toInt() };
    }
    return requests;
}

QString text(const QTableWidget* table, int row, int column)
{
    return table->item(row, column)->data(Qt::DisplayRole).toString();
}

QRgb background(const QTableWidget* table, int row, int column)
{
    return table->item(row, column)->data(Qt::BackgroundRole).value<QColor>().rgb();
}

const QRgb lightBlue = QColor(QStringLiteral("lightBlue")).rgb();
const QRgb tomato = QColor(QStringLiteral("tomato")).rgb();

} // namespace

class TestShowEigen : public QObject {
    Q_OBJECT

private:
    QThread parked;
    SDeviceId id { serial, char(0x40), 5 };
    std::unique_ptr<QSignalSpy> requests;

    void setPhaseConfig(double value)
    {
        currentGlobalModel->dataModel->PhaseNPhaseCfg.setValue(value);
        QCOMPARE(currentGlobalModel->dataModel->PhaseNPhaseCfg.value(), value);
    }

    void answer(
        ShowEigen* view, int command, const QByteArray& bytes, const QString& error = QString())
    {
        emit PmBusManager::instance()->pmBusReadByteArrayDone(view, id, command, bytes, error);
    }

    // Both answers of a pair.
    void answerPair(ShowEigen* view, const QByteArray& staticBytes, const QByteArray& dynamicBytes)
    {
        answer(view, ShowEigen::staticCommand, staticBytes);
        answer(view, ShowEigen::dynamicCommand, dynamicBytes);
    }

    // A view, open, whose first pair of requests is answered with the test
    // answers of a device with two phases.
    std::unique_ptr<ShowEigen> answeredView()
    {
        setPhaseConfig(1);
        std::unique_ptr<ShowEigen> view(new ShowEigen());
        answerPair(view.get(), staticAnswer, dynamicAnswer);
        return view;
    }

private slots:
    void initTestCase()
    {
        Device* device = monitoringtest::startWithParkedPimo(parked, id);
        QVERIFY(device);
        DeviceManager::instance()->selectDevice(device);
        requests = std::make_unique<QSignalSpy>(
            PmBusManager::instance(), &PmBusWorker::pmBusReadByteArrayQueue);
    }

    void init()
    {
        requests->clear();
        DeviceManager::instance()->selectDevice(id);
    }

    void readsBothSetsOfTheSelectedDevice_data()
    {
        QTest::addColumn<int>("phaseConfig");
        QTest::addColumn<int>("size");
        QTest::newRow("one phase") << 0 << 43;
        QTest::newRow("two phases") << 1 << 87;
        QTest::newRow("three phases") << 2 << 147;
        QTest::newRow("four phases") << 3 << 223;
    }

    void readsBothSetsOfTheSelectedDevice()
    {
        QFETCH(int, phaseConfig);
        QFETCH(int, size);
        setPhaseConfig(phaseConfig);
        ShowEigen view;
        const QList<Request> sent = requestsOf(*requests, &view);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).command, 0xB5);
        QCOMPARE(sent.at(1).command, 0xB6);
        QCOMPARE(sent.at(0).size, size);
        QCOMPARE(sent.at(1).size, size);
        QCOMPARE(view.getPhaseCount(), phaseConfig + 1);
        QCOMPARE(view.getExpectedLength(), size);
        QVERIFY(view.isPolling());
        QCOMPARE(view.windowTitle(), QStringLiteral("PCA eigenvalues and eigenvectors"));
        QCOMPARE(view.size(), QSize(445, 490));
    }

    void noDeviceNoRequest()
    {
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
        ShowEigen view;
        QVERIFY(requests->isEmpty());
        view.readEigen();
        QVERIFY(requests->isEmpty());
    }

    // More than ten components do not fit a block read.
    void tooManyComponentsSendsNothing()
    {
        DMTDouble& phases = currentGlobalModel->dataModel->PhaseNPhaseCfg;
        const double maximum = phases.maximum();
        phases.setMaximum(4);
        setPhaseConfig(4);
        vrctest::LogCapture log;
        ShowEigen view;
        phases.setMaximum(maximum);
        QVERIFY(requests->isEmpty());
        QVERIFY(log.contains(QStringLiteral("nothing requested")));
        QCOMPARE(view.getMatrixSize(), 0);
    }

    // The worked answers of two phases in every view format.
    void workedExample()
    {
        std::unique_ptr<ShowEigen> view = answeredView();
        QTableWidget* components = view->twComponents;
        QTableWidget* values = view->twValues;
        QTableWidget* vectors = view->twVectors;
        QCOMPARE(components->rowCount(), 1);
        QCOMPARE(components->columnCount(), 6);
        QCOMPARE(values->columnCount(), 6);
        QCOMPARE(vectors->rowCount(), 6);
        QCOMPARE(vectors->columnCount(), 6);

        QCOMPARE(text(components, 0, 0), QStringLiteral("Major\nMajor"));
        QCOMPARE(text(components, 0, 1), QStringLiteral("Minor\nMinor"));
        QCOMPARE(text(components, 0, 2), QStringLiteral("Minor\nMajor"));
        for (int c = 0; c < 6; ++c)
            QCOMPARE(background(components, 0, c), c == 2 || c == 5 ? tomato : lightBlue);
        QVERIFY(components->item(0, 0)->toolTip().isEmpty());

        const QStringList eigenvalues
            = { "0.437500", "0.562500", "1.000000", "1.000000", "5.500000", "33.750000" };
        for (int c = 0; c < 6; ++c) {
            QCOMPARE(text(values, 0, c), eigenvalues.at(c) + '\n' + eigenvalues.at(c));
            QCOMPARE(background(values, 0, c), lightBlue);
        }

        for (int i = 0; i < 6; ++i) {
            for (int j = 0; j < 6; ++j) {
                const bool differs = (i == 0 && j == 1) || (i == 1 && j == 2);
                QCOMPARE(background(vectors, i, j), differs ? tomato : lightBlue);
            }
        }
        QCOMPARE(text(vectors, 0, 1), QStringLiteral("0.694183\n0.694214"));
        QCOMPARE(text(vectors, 1, 2), QStringLiteral("0.706635\n0.707611"));
        const QString tip = vectors->item(0, 1)->toolTip();
        QVERIFY2(tip.startsWith(QStringLiteral("<b>Static:</b><br>  Val 0.694183, Reg 0x58DB<br>"
                                               "<b>Dynamic:</b><br>  Val 0.694214, Reg 0x58DC")),
            qPrintable(tip));
        QVERIFY(tip.endsWith(QStringLiteral("<b>Diff value:</b><br>  0.000031")));

        // Another format renders from the stored words, without a read.
        requests->clear();
        view->cbView->setCurrentIndex(ShowEigen::StaticView);
        QCOMPARE(text(components, 0, 2), QStringLiteral("Minor"));
        QCOMPARE(text(values, 0, 5), QStringLiteral("33.750000"));
        QCOMPARE(text(vectors, 0, 1), QStringLiteral("0.694183"));
        view->cbView->setCurrentIndex(ShowEigen::DynamicView);
        QCOMPARE(text(components, 0, 2), QStringLiteral("Major"));
        QCOMPARE(text(vectors, 1, 2), QStringLiteral("0.707611"));
        view->cbView->setCurrentIndex(ShowEigen::DiffValueView);
        QCOMPARE(text(components, 0, 0), QStringLiteral("n/a"));
        QCOMPARE(text(values, 0, 0), QStringLiteral("0.000000"));
        QCOMPARE(text(vectors, 1, 2), QStringLiteral("0.000977"));
        for (int v = ShowEigen::DiffRowView; v <= ShowEigen::DynamicTransposeView; ++v) {
            view->cbView->setCurrentIndex(v);
            QCOMPARE(text(values, 0, 0), QStringLiteral("n/a"));
            QVERIFY(text(vectors, 0, 0) != QStringLiteral("n/a"));
        }
        QVERIFY(requests->isEmpty());
    }

    void transposesAndProducts()
    {
        std::unique_ptr<ShowEigen> view = answeredView();
        QTableWidget* vectors = view->twVectors;
        view->cbView->setCurrentIndex(ShowEigen::StaticView);
        const QString s01 = text(vectors, 0, 1);
        const QString s10 = text(vectors, 1, 0);
        const double product = s01.toDouble() * s10.toDouble();
        view->cbView->setCurrentIndex(ShowEigen::StaticTransposeView);
        QCOMPARE(text(vectors, 0, 1), s10);
        QCOMPARE(text(vectors, 1, 0), s01);
        view->cbView->setCurrentIndex(ShowEigen::StaticProductView);
        QCOMPARE(text(vectors, 0, 1).toDouble(), std::round(product * 1e6) / 1e6);
        QCOMPARE(text(vectors, 1, 0), text(vectors, 0, 1));
        view->cbView->setCurrentIndex(ShowEigen::DynamicTransposeView);
        QCOMPARE(text(vectors, 2, 1), QStringLiteral("0.707611"));
    }

    // Dynamic rows that are the negated static ones: 0 where the static row
    // sums positive (S + Y shown), twice the static values where negative.
    void diffRow()
    {
        setPhaseConfig(0);
        ShowEigen view;
        const QVector<int> staticRows = { q15(0.25), q15(0.5), q15(-0.125), q15(0.0625), //
            q15(-0.25), q15(-0.5), q15(0.125), q15(0.0625), //
            0, 0, 0, 0, 0, 0, 0, 0 };
        QVector<int> dynamicRows;
        for (int word : staticRows)
            dynamicRows << -word;
        answerPair(&view, pcaAnswer(1, 0, {}, staticRows), pcaAnswer(1, 0, {}, dynamicRows));
        view.cbView->setCurrentIndex(ShowEigen::DiffRowView);
        const QStringList row1 = { "-0.500000", "-1.000000", "0.250000", "0.125000" };
        for (int j = 0; j < 4; ++j) {
            QCOMPARE(text(view.twVectors, 0, j), QStringLiteral("0.000000"));
            QCOMPARE(text(view.twVectors, 1, j), row1.at(j));
        }
    }

    void badAnswersKeepTheTables()
    {
        std::unique_ptr<ShowEigen> view = answeredView();
        const QString shown = text(view->twVectors, 0, 1);
        vrctest::LogCapture log;
        view->readEigen();
        answer(view.get(), 0xB5, staticAnswer.left(86));
        QVERIFY(log.contains(
            QStringLiteral("Command MFR_EVAL_EVEC_x_READ expected 87 bytes, read 86 bytes")));
        QByteArray changed = dynamicAnswer;
        changed[10] = char(0x7F);
        answer(view.get(), 0xB6, changed + char(0));
        QVERIFY(log.contains(
            QStringLiteral("Command MFR_EVAL_EVEC_x_READ expected 87 bytes, read 88 bytes")));
        QCOMPARE(text(view->twVectors, 0, 1), shown);
        QCOMPARE(view->twValues->item(0, 3)->data(Qt::UserRole + 1).toInt(), 16);

        // A failed read.
        log.clear();
        view->readEigen();
        answer(view.get(), 0xB5, QByteArray(), QStringLiteral("NAK"));
        QVERIFY(log.contains(QStringLiteral("PMbus read byte array failed with error NAK")));

        // The right size with a wrong length byte: dropped, the old words
        // shown again.
        changed[0] = char(0x55);
        answer(view.get(), 0xB6, changed);
        QCOMPARE(view->twValues->item(0, 3)->data(Qt::UserRole + 1).toInt(), 16);
        QCOMPARE(text(view->twVectors, 0, 1), shown);
        // Other commands are no answer of the view.
        answer(view.get(), 0x99, changed);
        QCOMPARE(text(view->twVectors, 0, 1), shown);
    }

    void newPhaseCountReshapes()
    {
        std::unique_ptr<ShowEigen> view = answeredView();
        setPhaseConfig(3);
        view->readEigen();
        QCOMPARE(requestsOf(*requests, view.get()).last().size, 223);
        QVector<int> matrix(100);
        matrix[99] = q15(0.5);
        const QByteArray wide = pcaAnswer(4, 0x200, { 16, 32 }, matrix);
        QCOMPARE(wide.size(), 223);
        // The static answer alone changes nothing shown.
        answer(view.get(), 0xB5, wide);
        QCOMPARE(view->twVectors->rowCount(), 10);
        QVERIFY(view->twVectors->item(9, 9)->data(Qt::DisplayRole).toString().isEmpty());
        answer(view.get(), 0xB6, wide);
        QCOMPARE(view->twComponents->columnCount(), 10);
        QCOMPARE(view->twValues->columnCount(), 10);
        QCOMPARE(view->twVectors->columnCount(), 10);
        QCOMPARE(text(view->twVectors, 9, 9), QStringLiteral("0.500000\n0.500000"));
        QCOMPARE(text(view->twComponents, 0, 9), QStringLiteral("Minor\nMinor"));
        QCOMPARE(text(view->twValues, 0, 1), QStringLiteral("2.000000\n2.000000"));
        // The old words went with the old shape.
        QCOMPARE(text(view->twVectors, 0, 1), QStringLiteral("0.000000\n0.000000"));
        setPhaseConfig(1);
    }

    // Each view takes only its own answers.
    void twoViews()
    {
        std::unique_ptr<ShowEigen> first = answeredView();
        ShowEigen second;
        QCOMPARE(second.twVectors->rowCount(), 0);
        QByteArray other = staticAnswer;
        other[1] = 0x00; // every component major
        answerPair(&second, other, other);
        QCOMPARE(text(second.twComponents, 0, 1), QStringLiteral("Major\nMajor"));
        QCOMPARE(text(first->twComponents, 0, 1), QStringLiteral("Minor\nMinor"));
    }

    // A tick while the pair is unanswered asks nothing more; once both are
    // answered the next tick asks again.
    void tickWhilePairOutstanding()
    {
        setPhaseConfig(1);
        ShowEigen view;
        QCOMPARE(requestsOf(*requests, &view).size(), 2);
        QCOMPARE(view.pendingReplies(), 2);
        view.readEigen();
        view.readEigen();
        QCOMPARE(requestsOf(*requests, &view).size(), 2);
        answer(&view, 0xB5, staticAnswer);
        view.readEigen();
        QCOMPARE(requestsOf(*requests, &view).size(), 2);
        // Another view's answer does not count.
        answer(nullptr, 0xB6, dynamicAnswer);
        view.readEigen();
        QCOMPARE(requestsOf(*requests, &view).size(), 2);
        answer(&view, 0xB6, dynamicAnswer);
        QCOMPARE(view.pendingReplies(), 0);
        view.readEigen();
        QCOMPARE(requestsOf(*requests, &view).size(), 4);
    }

    // Closing ends the polling and deletes the view.
    void closingDeletes()
    {
        setPhaseConfig(1);
        QPointer<ShowEigen> view = new ShowEigen();
        view->show();
        QVERIFY(view->isPolling());
        view->reject();
        QVERIFY(!view->isPolling());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(view.isNull());
    }
};

VRC_TEST_MAIN(TestShowEigen)
#include "tst_showeigen.moc"
