#include "ConversionFixture.h"
#include "FirstCompensator.h"
#include "Revision.h"
#include "TestEnvironment.h"

#include <QtTest>

using namespace vrctest;

namespace {

// Names of the words that differ between two images of one layout.
QStringList differences(const BelvantaOtpMap& map, const QMap<int, int>& a, const QMap<int, int>& b)
{
    QStringList names;
    for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
        if (b.value(it.key(), -1) != it.value())
            names << QStringLiteral("%1 %2 -> %3")
                         .arg(map.getAddressName(it.key()))
                         .arg(it.value(), 4, 16, QLatin1Char('0'))
                         .arg(b.value(it.key(), -1), 4, 16, QLatin1Char('0'));
    }
    return names;
}

// Settings away from the defaults, in an order the model's own relations keep.
const char* const editedSettings
    = "VIn=12;VOut=1.1;VOutOn=1.1;VOutOff=0.3;StartCond=4;"
      "TmOnDelay=2.5;TmOnRise=1.5;TmOnMax=10;TmOffDelay=1;TmOffFall=2;TmOffMax=8;"
      "VoutOVFault=1.3;VoutOVWarn=1.25;VOutUVFault=0.9;VOutUVWarn=0.95;IOutOCFault=30;"
      "IOutOCWarn=25;VInUVFault=8;VInUVWarn=9;VInOVFault=14;VInOVWarn=13.5;PGoodOn=1.0;"
      "PGoodOff=0.95;ExtTOTFault=115;ExtTOTWarn=105;IntTOTFault=120;IntTOTWarn=110;"
      "SwitchFreq=400000;VoutOVhasHiz=1;VoutOVDelay=0.5;VoutOVRetries=3;VoutOVResponse=1;"
      "VInUVhasFilter=1;IOutOCLVhasFault=0;MfrAclKi=0.5;SyncKpCoeff=100;SyncControl=2;"
      "DcmLmtEnter=2;VinFfK=3;PhaseLpfEn=1;PhaseLpfSize=5;VOutCalOffset=10;"
      "VOutMarginHighPct=5;VOutMarginLowPct=5;VInOn=9.5;VInOff=9;TempOn=20;WriteProtect=128;"
      "MfrPctlTsel=2;MfrIctlMode=1;MfrTransCfgSsc=9;MinDutyCycle=3;MaxDutyCycle=80;"
      "IOutRvrsOCEnable=1;IOutRvrsOC=-2;C0ATREnable=1;C0ATRThresh=20;C0NLPEnable=1;"
      "MfrIirCoeffKpnl1GainFactor=1.5;MfrIirCoeffKpnl1Threshold=12;LowVInEnter=7;LowVInExit=7.5;"
      "VOutCalGain=1.01;MfrDrvCtlGpio5Dpwm=2;WaferLot1=0x80001234;TrimPsu2=0x00AB;"
      "CurrentBalanceLmtNeg=-50;CurrentBalanceLmtPos=60;PhasePhenTew=20;PhasePhienTh=5;"
      "ExtTempOff0=720;ExtTempOff1=720";

void applySettings(BelvantaDataModel& model)
{
    for (const QString& setting : QString::fromLatin1(editedSettings).split(';')) {
        const int eq = setting.indexOf('=');
        DMTValue* value = model.find(setting.left(eq), true);
        QVERIFY2(value, qPrintable(setting));
        value->setFromString(setting.mid(eq + 1));
    }
}

void edit(BelvantaDataModel& model)
{
    applySettings(model);
    CompensatorRecord* records[]
        = { &model.compensatorList.at(0)->ccmRecord, &model.compensatorList.at(0)->trzRecord };
    int n = 300;
    for (CompensatorRecord* r : records) {
        r->KP.setValue(2);
        for (DMTDouble* v : { &r->RegKP, &r->RegKI, &r->RegKD, &r->RegTD1, &r->RegTD2, &r->RegKP_2,
                 &r->RegKI_2, &r->RegKD_2, &r->RegTD1_2, &r->RegTD2_2 })
            v->setValue(n += 7);
    }
}

// Gain factors away from the catalogue's (1.5, 2, 2, 2), each a whole byte
// on a transient KP of 100.
const double gainFactors[] = { 1.2, 1.5, 0.5, 2.5 };

// A model's values as "name = text", without the flags that the model
// computes for its compensators (the round trips set them).
QStringList valueTexts(CommonDataModel& model)
{
    QStringList texts;
    for (DMTValue* value : model.values(true, true)) {
        const QString name = value->abbrev();
        if (value->isSupported() && !name.startsWith(QLatin1String("CompIsUsed"))
            && !name.startsWith(QLatin1String("CompIsEmpty")))
            texts << name + QLatin1String(" = ") + value->toString();
    }
    return texts;
}

// The names of the values that differ between two lists of value texts of
// one model, sorted; each with both texts in the test's log.
QStringList changedNames(const QStringList& before, const QStringList& after)
{
    QStringList names;
    for (int i = 0; i < qMax(before.size(), after.size()); ++i) {
        const QString was = before.value(i);
        if (was == after.value(i))
            continue;
        qInfo().noquote() << was << "->" << after.value(i);
        names << was.left(was.indexOf(QLatin1String(" = ")));
    }
    names.sort();
    return names;
}

} // namespace

// Round trips through the OTP image for both controllers and every address
// plan: what a model writes into the image reads back to the same words.
class TestBelvantaRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useDeviceCatalogue(); }

    void roundTrips_data()
    {
        QTest::addColumn<QString>("deviceModel");
        QTest::addColumn<QString>("revision");
        for (const QString& model : { singlePhaseModel, dualPhaseModel }) {
            for (const QString& revision : addressPlanRevisions())
                QTest::newRow(qPrintable(model + ' ' + revision)) << model << revision;
        }
    }

    void roundTrips()
    {
        QFETCH(QString, deviceModel);
        QFETCH(QString, revision);
        ConversionFixture f(deviceModel, revision);
        edit(*f.model);
        f.map.generate(*f.model, QString(), false);
        const QMap<int, int> image = f.map.getOtpData();
        QString name = deviceModel;

        // Words that come back one step away, once:
        QStringList expected {
            // VOutOff returns through the 10-bit turn-off code (1.40625 mV).
            QStringLiteral("MFR_VOUT_OFF 099a -> 0996"),
        };
        // A single-phase controller has no second sensor: its offset reads as 1.
        if (deviceModel == singlePhaseModel)
            expected << QStringLiteral("MFR_TSENSE_EXT_REFV_1 0400 -> 0001");

        // Model -> image -> model, as a project file: the compensator's
        // engineering values come with the file's parameters.
        auto project = f.freshModel();
        project->compensatorList.at(0)->ccmRecord.KP.setValue(2);
        f.map.interpret(*project, revision, name, InterpretProjectFile);
        f.map.generate(*project, QString(), false);
        QCOMPARE(differences(f.map, image, f.map.getOtpData()), expected);

        // Image -> model -> image, as a device read-back, and once more.
        f.map.generate(*f.model, QString(), false);
        auto readBack = f.freshModel();
        f.map.interpret(*readBack, revision, name, InterpretDeviceRead);
        f.map.generate(*readBack, QString(), false);
        const QMap<int, int> second = f.map.getOtpData();
        QCOMPARE(differences(f.map, image, second), expected);
        auto again = f.freshModel();
        f.map.interpret(*again, revision, name, InterpretDeviceRead);
        f.map.generate(*again, QString(), false);
        QCOMPARE(differences(f.map, second, f.map.getOtpData()), QStringList());
    }

    void emptyFirstCompensatorKeepsSharedSettings_data()
    {
        QTest::addColumn<QString>("revision");
        for (const QString& revision : addressPlanRevisions())
            QTest::newRow(qPrintable(revision)) << revision;
    }

    // Without coefficients (nothing here computes them) compensator 0 is
    // still written: a read takes the settings that all compensators share,
    // and compensator 0's own, from its section. Its coefficient words are
    // the model's, 0; compensators 1 to 4 are not written.
    void emptyFirstCompensatorKeepsSharedSettings()
    {
        QFETCH(QString, revision);
        ConversionFixture f(dualPhaseModel, revision);
        applySettings(*f.model);
        // A whole number of duty-cycle steps (a thirtieth), and currents in
        // the read factor's unit.
        f.model->MinDutyCycle.setValue(10);
        f.model->MfrIoutRdFactor.setValue(32);
        f.model->IlimitFactor.setValue(1);
        f.model->MfrPrebiasSlope.setValue(300);
        f.model->MfrIirSatIntmin.setValue(1000);
        f.model->MfrTransCfgTscAtsc.setValue(5);
        f.model->MfrPwmRestartMask.setValue(0x155);
        f.model->MfrPctl1Dimode.setValue(3);
        f.model->compensatorList.at(0)->TrzDetect.setValue(9);
        QVERIFY(f.model->isCompEmpty(0));
        f.map.generate(*f.model, QString(), false);

        const SBelvantaCompOtp& first = *f.map.compensatorList.at(0);
        for (const OtpValue* v : first.section.values()) {
            if (v->name().contains(QLatin1String("_IIR_COEFF_K"))
                && !v->name().contains(QLatin1String("KPNL")))
                QVERIFY2(v->value() == 0, qPrintable(v->name()));
        }
        for (int k = 1; k < f.map.compensatorList.size(); ++k) {
            for (const OtpValue* v : f.map.compensatorList.at(k)->section.values())
                QVERIFY2(v->value() == 0, qPrintable(v->name()));
        }

        auto readBack = f.freshModel();
        QString name = dualPhaseModel;
        f.map.interpret(*readBack, revision, name, InterpretDeviceRead);
        // Every value that the compensator words hold for the whole model,
        // and compensator 0's own, as a device read takes them.
        const QStringList shared = { "MinDutyCycle", "MaxDutyCycle", "MfrTransCfgSsc",
            "MfrTransCfgTscAtsc", "MfrPrebiasSlope", "MfrIirSatIntmin", "MfrIirSatIntmax",
            "IOutRvrsOCEnable", "IOutRvrsOC", "MfrPwmRestartMask", "MfrPctlTsel", "MfrPctl1Dimode",
            "MfrIctlMode", "MfrIirCoeffKpnl1Threshold", "C0TrzDetect", "C0ATREnable", "C0ATRThresh",
            "C0BrkEnable" };
        QStringList changed;
        for (const QString& abbrev : shared) {
            const QString was = f.model->find(abbrev, true)->toString();
            const QString is = readBack->find(abbrev, true)->toString();
            if (was != is)
                changed << QStringLiteral("%1 %2 -> %3").arg(abbrev, was, is);
        }
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1String("; "))));
    }

    void firstCompensatorComesBack_data()
    {
        QTest::addColumn<QString>("deviceModel");
        QTest::addColumn<QString>("revision");
        QTest::addColumn<int>("first");
        QTest::addColumn<bool>("nonLinear");
        QTest::addColumn<bool>("scaling");
        const char* const firstNames[] = { "empty", "selected", "not selected" };
        // The demo's model, and one with two phases.
        for (const QString& model : { QStringLiteral("RM6430L02"), dualPhaseModel }) {
            for (const QString& revision : addressPlanRevisions()) {
                for (int first : { EmptyFirst, SelectedFirst, UnselectedFirst }) {
                    for (int switches = 0; switches < 4; ++switches) {
                        const bool nonLinear = switches & 1;
                        const bool scaling = switches & 2;
                        QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3 NLP %4 SS %5")
                                                     .arg(model, revision, firstNames[first])
                                                     .arg(nonLinear ? "on" : "off")
                                                     .arg(scaling ? "on" : "off")))
                            << model << revision << first << nonLinear << scaling;
                    }
                }
            }
        }
    }

    // A workspace read from a device, compensator 0's switches and the gain
    // factors edited, written: the device's model after the write (the
    // written one, interpreted) and a read of the device give every value
    // back, or differ where the image cannot hold the value.
    void firstCompensatorComesBack()
    {
        QFETCH(QString, deviceModel);
        QFETCH(QString, revision);
        QFETCH(int, first);
        QFETCH(bool, nonLinear);
        QFETCH(bool, scaling);
        ConversionFixture f(deviceModel, revision);
        QString name = deviceModel;
        applySettings(*f.model);
        if (first != EmptyFirst)
            fillFirstCompensator(*f.model);
        // The workspace as a device read gives it: compensator 0's
        // engineering values are those of its words.
        f.map.generate(*f.model, QString(), false);
        auto workspace = f.freshModel();
        f.map.interpret(*workspace, revision, name, InterpretDeviceRead);
        QCOMPARE(workspace->isCompEmpty(0), first == EmptyFirst);
        SCompComp& comp = *workspace->compensatorList.at(0);
        comp.NLPEnable.setValue(nonLinear);
        comp.SSScaling.setValue(scaling);
        for (int k = 0; k < 4; ++k)
            workspace->kpnlGainFactorList.at(k)->setValue(gainFactors[k]);
        if (first == UnselectedFirst) {
            // The pin straps always select compensator 0 (row 0, or no pin
            // at all): its flag is set as one that selects it nowhere.
            const QSignalBlocker quiet(workspace->compIsUsed[0]);
            workspace->compIsUsed[0].setValue(false);
        }
        QCOMPARE(workspace->isCompUsed(0), first != UnselectedFirst);
        const QStringList written = valueTexts(*workspace);
        f.map.generate(*workspace, QString(), false);

        // Where the image holds no value, the model keeps its own: the
        // written one's after a write, the catalogue's in a device's fresh
        // model. The values that do not come back, and why:
        // - images before RevB 0.9.3.0 hold no switches: non-linear gain
        //   reads as on only where a gain step differs from the transient KP
        //   (none without coefficients), steady-state scaling is not read;
        // - a gain factor is held as a gain step on the transient KP, and
        //   only with the switch on: none without coefficients.
        const bool switchesHeld = compareRevisions(revision, QStringLiteral("RevB 0.9.3.0")) >= 0;
        QStringList afterWrite;
        if (nonLinear && !switchesHeld && first == EmptyFirst)
            afterWrite << QStringLiteral("C0NLPEnable");
        QStringList afterRead = afterWrite;
        if (scaling && !switchesHeld)
            afterRead << QStringLiteral("C0SSScaling");
        if (!nonLinear || first == EmptyFirst) {
            for (int k = 0; k < 4; ++k)
                afterRead << QStringLiteral("MfrIirCoeffKpnl%1GainFactor").arg(k);
        }
        afterRead.sort();

        // After a write: the device's model is the written one, interpreted.
        auto cached = f.freshModel();
        cached->copyValues(*workspace, false);
        f.map.interpret(*cached, revision, name, InterpretDeviceCache);
        QCOMPARE(changedNames(written, valueTexts(*cached)), afterWrite);
        // A device read: the image into the device's fresh model.
        auto read = f.freshModel();
        f.map.interpret(*read, revision, name, InterpretDeviceRead);
        QCOMPARE(changedNames(written, valueTexts(*read)), afterRead);
    }

    void nonLinearGainComesBack_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<double>("transientKp");
        QTest::addColumn<bool>("nonLinear");
        for (const QString& revision : addressPlanRevisions()) {
            for (double kp : { 100.0, 255.0, 256.0, 1800.0 }) {
                for (bool nonLinear : { false, true }) {
                    QTest::newRow(qPrintable(QStringLiteral("%1 KP %2 %3")
                                                 .arg(revision)
                                                 .arg(kp)
                                                 .arg(nonLinear ? "non-linear" : "linear")))
                        << revision << kp << nonLinear;
                }
            }
        }
    }

    // A compensator's non-linear switch and its image words survive a read
    // back, also with a transient gain above the byte of a gain step.
    void nonLinearGainComesBack()
    {
        QFETCH(QString, revision);
        QFETCH(double, transientKp);
        QFETCH(bool, nonLinear);
        ConversionFixture f(dualPhaseModel, revision);
        SCompComp& comp = *f.model->compensatorList.at(0);
        // The base of the gain steps: KP, or KP_2 in phase mode 5.
        comp.trzRecord.RegKP.setValue(transientKp);
        comp.trzRecord.RegKP_2.setValue(transientKp);
        comp.ccmRecord.RegKP.setValue(400);
        comp.ccmRecord.KP.setValue(2); // not empty
        comp.trzRecord.KP.setValue(2);
        comp.NLPEnable.setValue(nonLinear);
        f.model->kpnlGainFactorList.at(1)->setValue(0.1);
        f.map.generate(*f.model, QString(), false);
        const QMap<int, int> image = f.map.getOtpData();

        QString name = dualPhaseModel;
        for (eInterpretType type : { InterpretProjectFile, InterpretDeviceRead }) {
            // A project brings the engineering values with its parameters.
            auto readBack = f.freshModel();
            readBack->compensatorList.at(0)->ccmRecord.KP.setValue(2);
            readBack->compensatorList.at(0)->trzRecord.KP.setValue(2);
            f.map.interpret(*readBack, revision, name, type);
            QCOMPARE(readBack->compensatorList.at(0)->NLPEnable.value(), nonLinear);
            f.map.generate(*readBack, QString(), false);
            QCOMPARE(differences(f.map, image, f.map.getOtpData()), QStringList());
            f.map.generate(*f.model, QString(), false);
        }
    }

    void steadyStateScalingComesBack_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<bool>("scaling");
        for (const QString& revision : addressPlanRevisions()) {
            QTest::newRow(qPrintable(revision + " on")) << revision << true;
            QTest::newRow(qPrintable(revision + " off")) << revision << false;
        }
    }

    // A compensator's steady-state scaling switch reads back where the image
    // keeps it, and the second set's TD2 comes back without the switches.
    void steadyStateScalingComesBack()
    {
        QFETCH(QString, revision);
        QFETCH(bool, scaling);
        ConversionFixture f(dualPhaseModel, revision);
        SCompComp& comp = *f.model->compensatorList.at(0);
        comp.ccmRecord.KP.setValue(2);
        comp.trzRecord.KP.setValue(2);
        comp.ccmRecord.RegKP.setValue(400); // read back as a non-empty compensator
        comp.ccmRecord.RegTD2_2.setValue(1234);
        comp.SSScaling.setValue(scaling);
        comp.NLPEnable.setValue(true);
        f.map.generate(*f.model, QString(), false);
        const QMap<int, int> image = f.map.getOtpData();

        auto readBack = f.freshModel();
        QString name = dualPhaseModel;
        f.map.interpret(*readBack, revision, name, InterpretDeviceRead);
        const SCompComp& back = *readBack->compensatorList.at(0);
        // Images before RevB 0.9.3.0 keep no switch.
        const bool kept = compareRevisions(revision, QStringLiteral("RevB 0.9.3.0")) >= 0;
        QCOMPARE(back.SSScaling.value(), scaling && kept);
        QCOMPARE(back.ccmRecord.RegTD2_2.value(), 1234.0);
        if (kept) {
            f.map.generate(*readBack, QString(), false);
            QCOMPARE(differences(f.map, image, f.map.getOtpData()), QStringList());
        }
    }

    void settingsComeBack_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("value");
        QTest::newRow("front-end gain adjustment") << "MfrAfeCfgActlGadj" << "2";
        QTest::newRow("bus hold") << "HJPmBus" << "1";
        QTest::newRow("delayed GPIO start") << "DelayGPIOInit" << "1";
    }

    // A setting that the image holds reads back from it, and the image
    // written again is the same.
    void settingsComeBack()
    {
        QFETCH(QString, setting);
        QFETCH(QString, value);
        const QString revision = QStringLiteral("RevB 00.98.52");
        ConversionFixture f(dualPhaseModel, revision);
        f.model->find(setting, true)->setFromString(value);
        f.map.generate(*f.model, QString(), false);
        const QMap<int, int> image = f.map.getOtpData();

        auto readBack = f.freshModel();
        QString name = dualPhaseModel;
        f.map.interpret(*readBack, revision, name, InterpretDeviceRead);
        QCOMPARE(readBack->find(setting, true)->toString(), value);
        f.map.generate(*readBack, QString(), false);
        QCOMPARE(differences(f.map, image, f.map.getOtpData()), QStringList());
    }

    void inputLimitsReadBack_data()
    {
        QTest::addColumn<double>("vin");
        QTest::newRow("5 V") << 5.0;
        QTest::newRow("7.4 V") << 7.4;
        QTest::newRow("12 V (default)") << 12.0;
        QTest::newRow("10 V") << 10.0;
    }

    // A device read back into a fresh model gives the input limits in the
    // volts it holds, whatever the nominal input voltage.
    void inputLimitsReadBack()
    {
        QFETCH(double, vin);
        ConversionFixture f(dualPhaseModel, QStringLiteral("RevB 00.98.52"));
        BelvantaDataModel& source = *f.model;
        source.VIn.setValue(vin);
        f.map.generate(source, QString(), false);

        auto readBack = f.freshModel();
        QString name = dualPhaseModel;
        f.map.interpret(*readBack, QStringLiteral("RevB 00.98.52"), name, InterpretDeviceRead);

        // Within a code step and the parameters' precision.
        const auto same = [](const DMTDouble& a, const DMTDouble& b) {
            return qAbs(a.value() - b.value()) < 0.02;
        };
        QVERIFY(same(source.VIn, readBack->VIn));
        for (auto index : { CommonDataModel::VInUVEvent, CommonDataModel::VInOVEvent }) {
            const ProtectionEvent& a = source.protectionEvents[index];
            const ProtectionEvent& b = readBack->protectionEvents[index];
            QVERIFY2(same(a.Fault, b.Fault),
                qPrintable(QStringLiteral("%1 %2").arg(a.Fault.value()).arg(b.Fault.value())));
            QVERIFY2(same(a.Warn, b.Warn),
                qPrintable(QStringLiteral("%1 %2").arg(a.Warn.value()).arg(b.Warn.value())));
        }
        QVERIFY(same(source.VInOn, readBack->VInOn));
        QVERIFY(same(source.VInOff, readBack->VInOff));
    }
};

VRC_TEST_MAIN(TestBelvantaRoundTrip)
#include "tst_belvantaroundtrip.moc"
