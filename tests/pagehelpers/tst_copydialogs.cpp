#include "CommonDataModel.h"
#include "LogCapture.h"
#include "TestEnvironment.h"
#include "Util.h"

#include <QApplication>
#include <QInputDialog>
#include <QtTest>

// Copying a capacitor set or a compensator to another one or to all others.
class TestCopyDialogs : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void capacitorChoicesAndCopyToAll();
    void capacitorCopyToOne();
    void cancelChangesNothing();
    void sourceOutOfRangeAsksNothing_data();
    void sourceOutOfRangeAsksNothing();

    void compensatorCopyGoesThroughText();
    void compensatorCopyLeavesStatusAndScaledValues();

private:
    CommonDataModel* m_model = nullptr;
};

namespace {

// What an item dialog offered.
struct Offered {
    QString title;
    QString label;
    QStringList items;
    QString preselected;
    bool editable = true;
    bool fixedSize = false;
};

// Answers every item dialog with the choice (an empty choice cancels) and
// records what it offered.
class ItemDialogAnswerer : public QObject {
public:
    explicit ItemDialogAnswerer(const QString& choice) : m_choice(choice)
    {
        connect(&m_timer, &QTimer::timeout, this, &ItemDialogAnswerer::poll);
        m_timer.start(5);
    }

    QList<Offered> offered;

private:
    void poll()
    {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        Offered seen;
        seen.title = dialog->windowTitle();
        seen.label = dialog->labelText();
        seen.items = dialog->comboBoxItems();
        seen.preselected = dialog->textValue();
        seen.editable = dialog->isComboBoxEditable();
        seen.fixedSize = dialog->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
        offered << seen;
        if (m_choice.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->setTextValue(m_choice);
        dialog->accept();
    }

    QString m_choice;
    QTimer m_timer;
};

QList<SCompCap*> firstThree(CommonDataModel& model)
{
    return model.capacitorList.mid(0, 3);
}

void fillCapacitorSet(SCompCap& set, double base)
{
    for (int i = 0; i < set.groupList.size(); ++i) {
        CapacitorGroup& group = *set.groupList.at(i);
        group.Units.setValue(base + i);
        group.Cx.setValue(base + 0.23456 + i);
        group.Rx.setValue(base * 100 + i);
    }
}

bool sameGroups(const SCompCap& a, const SCompCap& b)
{
    for (int i = 0; i < a.groupList.size(); ++i) {
        const CapacitorGroup& x = *a.groupList.at(i);
        const CapacitorGroup& y = *b.groupList.at(i);
        if (x.Units.value() != y.Units.value() || x.Cx.value() != y.Cx.value()
            || x.Rx.value() != y.Rx.value())
            return false;
    }
    return true;
}

QStringList copyLines(const vrctest::LogCapture& log)
{
    QStringList lines;
    for (const QString& line : log.texts(QtCriticalMsg)) {
        if (line.startsWith(QLatin1String("Copied from")))
            lines << line;
    }
    return lines;
}

bool notCopied(const QString& abbrev)
{
    return abbrev.endsWith(QLatin1String("MatlabCompCalcError"))
        || abbrev.endsWith(QLatin1String("Scaler")) || abbrev.contains(QLatin1String("ScaledReg"));
}

} // namespace

void TestCopyDialogs::init()
{
    m_model = new CommonDataModel(DEVICE_MODEL);
    m_model->setup(QStringLiteral("copy"));
    fillCapacitorSet(*m_model->capacitorList.at(0), 1);
    fillCapacitorSet(*m_model->capacitorList.at(1), 2);
    fillCapacitorSet(*m_model->capacitorList.at(2), 3);
}

void TestCopyDialogs::cleanup()
{
    delete m_model;
    m_model = nullptr;
}

void TestCopyDialogs::capacitorChoicesAndCopyToAll()
{
    QList<SCompCap*> sets = firstThree(*m_model);
    ItemDialogAnswerer answerer(QStringLiteral("*"));
    vrctest::LogCapture log;

    copyFromCapacitor(nullptr, 1, sets);

    QCOMPARE(answerer.offered.size(), 1);
    const Offered& offered = answerer.offered.first();
    QCOMPARE(offered.title, QStringLiteral("Copy To Capacitor"));
    QCOMPARE(offered.label, QStringLiteral("Select the capacitor to copy to:"));
    QCOMPARE(offered.items, (QStringList { "0", "2", "*" }));
    QCOMPARE(offered.preselected, QStringLiteral("0"));
    QVERIFY(!offered.editable);
    QVERIFY(offered.fixedSize);

    QVERIFY(sameGroups(*sets.at(0), *sets.at(1)));
    QVERIFY(sameGroups(*sets.at(2), *sets.at(1)));
    // Exactly, not through the value's text.
    QCOMPARE(sets.at(0)->groupList.at(0)->Cx.value(), 2.23456);
    QCOMPARE(copyLines(log),
        (QStringList { "Copied from capacitor 1 to 0...", "Copied from capacitor 1 to 2..." }));
}

void TestCopyDialogs::capacitorCopyToOne()
{
    QList<SCompCap*> sets = firstThree(*m_model);
    ItemDialogAnswerer answerer(QStringLiteral("2"));
    vrctest::LogCapture log;

    copyFromCapacitor(nullptr, 0, sets);

    QCOMPARE(answerer.offered.first().items, (QStringList { "1", "2", "*" }));
    QVERIFY(sameGroups(*sets.at(2), *sets.at(0)));
    QCOMPARE(sets.at(1)->groupList.at(0)->Units.value(), 2.0);
    QCOMPARE(copyLines(log), QStringList { "Copied from capacitor 0 to 2..." });
}

void TestCopyDialogs::cancelChangesNothing()
{
    QList<SCompCap*> sets = firstThree(*m_model);
    m_model->compensatorSets[0].ccmRecord.KP.setValue(3.5);
    ItemDialogAnswerer answerer { QString() };
    vrctest::LogCapture log;

    copyFromCapacitor(nullptr, 1, sets);
    copyFromCompensator(nullptr, 0, m_model->compensatorList);

    QCOMPARE(answerer.offered.size(), 2);
    QCOMPARE(answerer.offered.at(1).title, QStringLiteral("Copy To Compensator"));
    QCOMPARE(answerer.offered.at(1).label, QStringLiteral("Select the compensator to copy to:"));
    QCOMPARE(answerer.offered.at(1).items, (QStringList { "1", "2", "3", "4", "*" }));
    QCOMPARE(sets.at(0)->groupList.at(0)->Units.value(), 1.0);
    QCOMPARE(sets.at(2)->groupList.at(0)->Units.value(), 3.0);
    QVERIFY(m_model->compensatorSets[1].ccmRecord.KP.value() != 3.5);
    QVERIFY(copyLines(log).isEmpty());
}

void TestCopyDialogs::sourceOutOfRangeAsksNothing_data()
{
    QTest::addColumn<int>("from");
    QTest::newRow("combo box without item") << -1;
    QTest::newRow("past the end") << 3;
}

void TestCopyDialogs::sourceOutOfRangeAsksNothing()
{
    QFETCH(int, from);
    QList<SCompCap*> sets = firstThree(*m_model);
    QList<SCompComp*> compensators = m_model->compensatorList.mid(0, 3);
    ItemDialogAnswerer answerer(QStringLiteral("*"));
    vrctest::LogCapture log;

    copyFromCapacitor(nullptr, from, sets);
    copyFromCompensator(nullptr, from, compensators);

    QVERIFY(answerer.offered.isEmpty());
    QCOMPARE(sets.at(1)->groupList.at(0)->Units.value(), 2.0);
    QVERIFY(copyLines(log).isEmpty());
}

void TestCopyDialogs::compensatorCopyGoesThroughText()
{
    SCompComp& source = m_model->compensatorSets[2];
    source.ccmRecord.KP.setPrecision(3);
    source.ccmRecord.KP.setValue(1.23456);
    source.trzRecord.RegKpnlm3.setValue(7);
    source.trzTargets.PMRes.setValue(2);
    source.ccmTargets.RegTypeRobust.setValue(!source.ccmTargets.RegTypeRobust.value());
    source.AvpEnable.setValue(!source.AvpEnable.value());
    ItemDialogAnswerer answerer(QStringLiteral("4"));
    vrctest::LogCapture log;

    copyFromCompensator(nullptr, 2, m_model->compensatorList);

    const SCompComp& target = m_model->compensatorSets[4];
    QCOMPARE(target.ccmRecord.KP.value(), 1.235);
    QCOMPARE(target.trzRecord.RegKpnlm3.value(), 7.0);
    QCOMPARE(target.trzTargets.PMRes.value(), 2.0);
    QCOMPARE(target.ccmTargets.RegTypeRobust.value(), source.ccmTargets.RegTypeRobust.value());
    QCOMPARE(target.AvpEnable.value(), source.AvpEnable.value());
    QCOMPARE(copyLines(log), QStringList { "Copied from compensator 2 to 4..." });
}

void TestCopyDialogs::compensatorCopyLeavesStatusAndScaledValues()
{
    // Make compensator 1 differ from all others in every value it holds.
    QList<DMTValue*> sourceValues;
    m_model->compensatorValues(1, sourceValues);
    QVERIFY(sourceValues.size() >= 147);
    for (DMTValue* value : sourceValues) {
        if (auto* number = qobject_cast<DMTDouble*>(value))
            number->setValue(number->value() + 1);
        else if (auto* flag = qobject_cast<DMTBoolean*>(value))
            flag->setValue(!flag->value());
    }
    m_model->compensatorSets[1].ccmRecord.MatlabCompCalcError.setValue(QStringLiteral("source"));
    SCompComp& untouched = m_model->compensatorSets[3];
    untouched.trzRecord.MatlabCompCalcError.setValue(QStringLiteral("kept"));
    untouched.ccmRecord.ScaledRegKP.setValue(11);
    untouched.trzRecord.Scaler.setValue(3);
    ItemDialogAnswerer answerer(QStringLiteral("*"));

    copyFromCompensator(nullptr, 1, m_model->compensatorList);

    for (int to : { 0, 2, 3, 4 }) {
        QList<DMTValue*> targetValues;
        m_model->compensatorValues(to, targetValues);
        QCOMPARE(targetValues.size(), sourceValues.size());
        int copied = 0;
        for (int i = 0; i < sourceValues.size(); ++i) {
            if (notCopied(sourceValues.at(i)->abbrev()))
                continue;
            ++copied;
            QVERIFY2(targetValues.at(i)->toString() == sourceValues.at(i)->toString(),
                qPrintable(targetValues.at(i)->abbrev()));
        }
        QCOMPARE(copied, 147);
    }
    QCOMPARE(untouched.trzRecord.MatlabCompCalcError.toString(), QStringLiteral("kept"));
    QCOMPARE(untouched.ccmRecord.ScaledRegKP.value(), 11.0);
    QCOMPARE(untouched.trzRecord.Scaler.value(), 3.0);
    QVERIFY(m_model->compensatorSets[0].ccmRecord.MatlabCompCalcError.toString()
        != QLatin1String("source"));
}

VRC_TEST_MAIN(TestCopyDialogs)
#include "tst_copydialogs.moc"
