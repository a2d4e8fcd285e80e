#include "BelvantaDataModel.h"
#include "CompensatorIds.h"
#include "LogCapture.h"
#include "MatlabCalculator.h"
#include "PimoDataModel.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "VendorManager.h"

#include <QtTest>

#include <cmath>
#include <memory>

// The translation between a real family model and the calculation records,
// with the MATLAB mode off (it does not depend on it).
using vrctest::compensatorId;

namespace {

// A family model set up for its catalogue model, the global device model
// switched to it, and a scheduler bound to it.
struct Fixture {
    std::unique_ptr<CommonDataModel> model;
    MatlabCalculator calculator;

    explicit Fixture(const QString& family, const QString& deviceModel = QString())
    {
        const bool pimo = family == QLatin1String("pimo");
        if (pimo)
            model = std::make_unique<PimoDataModel>(DEVICE_MODEL);
        else
            model = std::make_unique<BelvantaDataModel>(DEVICE_MODEL);
        const QString name = deviceModel.isEmpty()
            ? QString::fromLatin1(pimo ? "RD5401P01" : "RM6430L01")
            : deviceModel;
        globalDeviceModel.setValue(name);
        model->setup(name);
        calculator.initialize(model.get());
    }

    DMTValue* value(const QString& abbrev) const
    {
        DMTValue* found = model->find(abbrev, true);
        if (!found)
            qFatal("no value %s", qPrintable(abbrev));
        return found;
    }
    double number(const QString& abbrev) const
    {
        return qobject_cast<DMTDouble*>(value(abbrev))->value();
    }

    // "Abbrev=value;..." with true/false for the switches.
    void apply(const QString& settings) const
    {
        for (const QString& setting : settings.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString key = setting.section(QLatin1Char('='), 0, 0);
            const QString text = setting.section(QLatin1Char('='), 1);
            DMTValue* target = value(key);
            if (auto* flag = qobject_cast<DMTBoolean*>(target))
                flag->setValue(text == QLatin1String("true"));
            else
                qobject_cast<DMTDouble*>(target)->setValue(text.toDouble());
        }
    }
};

// The record fields a test names, as numbers (switches as 0 or 1).
double compField(const Matlab::CompInParams& in, const QString& name)
{
    static const QMap<QString, double Matlab::CompInParams::*> numbers {
        { "IOUT", &Matlab::CompInParams::IOUT }, { "VIN", &Matlab::CompInParams::VIN },
        { "COUT1", &Matlab::CompInParams::COUT1 }, { "COUT2", &Matlab::CompInParams::COUT2 },
        { "COUT3", &Matlab::CompInParams::COUT3 }, { "ESR1", &Matlab::CompInParams::ESR1 },
        { "ESR2", &Matlab::CompInParams::ESR2 }, { "ESR3", &Matlab::CompInParams::ESR3 },
        { "R2DIV", &Matlab::CompInParams::R2DIV }, { "LOUT", &Matlab::CompInParams::LOUT },
        { "CDIV", &Matlab::CompInParams::CDIV }, { "VOUT_RAMP", &Matlab::CompInParams::VOUT_RAMP },
        { "DCR", &Matlab::CompInParams::DCR }, { "WN_MIN", &Matlab::CompInParams::WN_MIN },
        { "WN_MAX", &Matlab::CompInParams::WN_MAX }, { "CBC_BW", &Matlab::CompInParams::CBC_BW },
        { "PM_MAX", &Matlab::CompInParams::PM_MAX }, { "IIRS_FNC", &Matlab::CompInParams::IIRS_FNC },
        { "IIRS_QC", &Matlab::CompInParams::IIRS_QC }, { "IIRS_K", &Matlab::CompInParams::IIRS_K },
        { "IIRS_KP", &Matlab::CompInParams::IIRS_KP }, { "IIRS_KI", &Matlab::CompInParams::IIRS_KI },
        { "IIRS_KD", &Matlab::CompInParams::IIRS_KD },
        { "IIRS_KP_NP", &Matlab::CompInParams::IIRS_KP_NP },
        { "IIRS_KI_NP", &Matlab::CompInParams::IIRS_KI_NP },
        { "IIRS_FNC_NP", &Matlab::CompInParams::IIRS_FNC_NP },
        { "scaleFactor", &Matlab::CompInParams::scaleFactor },
        { "VIN_SCALE", &Matlab::CompInParams::VIN_SCALE }, { "RLL", &Matlab::CompInParams::RLL },
    };
    static const QMap<QString, bool Matlab::CompInParams::*> switches {
        { "scaled", &Matlab::CompInParams::scaled },
        { "zeroPoleGain", &Matlab::CompInParams::zeroPoleGain },
        { "avpOn", &Matlab::CompInParams::avpOn },
        { "fourPhaseCcm", &Matlab::CompInParams::fourPhaseCcm },
        { "errorCheckers", &Matlab::CompInParams::errorCheckers },
    };
    if (numbers.contains(name))
        return in.*numbers.value(name);
    if (switches.contains(name))
        return in.*switches.value(name) ? 1 : 0;
    if (name == QLatin1String("NPHASE"))
        return in.NPHASE;
    qFatal("no field %s", qPrintable(name));
    return 0;
}

double freqField(const Matlab::FreqInParams& in, const QString& name)
{
    if (name == QLatin1String("IMAX"))
        return in.IMAX;
    if (name == QLatin1String("NPHASE"))
        return in.NPHASE;
    if (name == QLatin1String("DCR"))
        return in.DCR;
    qFatal("no field %s", qPrintable(name));
    return 0;
}

bool near(double actual, double expected)
{
    return std::abs(actual - expected) <= 1e-9 * std::max(1.0, std::abs(expected));
}

} // namespace

class TestMatlabTranslation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        globalDeviceModel.setOptions(VendorManager::getDeviceModelOptions());
    }

    void builders_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("deviceModel");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("calculate");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("warning");

        const int ccm = SCompensatorId::Ccm;
        const int trz = SCompensatorId::Trz;
        const int freq = SCompensatorId::Frequency;
        const QString coefficients = "C0TrzKP=2;C0TrzKI=3;C0TrzKD=5;C0TrzKP_2=7;C0TrzKI_2=9;"
                                     "C0CcmKP=2;C0CcmKI=3;C0CcmKD=5;";
        const QString capacitors = "C0CRP1CxTotal=470;C0CRP2CxTotal=220;C0CRP3CxTotal=0;"
                                   "C0CRP1RxTotal=5000;C0CRP2RxTotal=3000;C0CRP3RxTotal=0;";

        QTest::newRow("IOUT is the minimum current")
            << "pimo" << "" << 0 << ccm << false << "IOut=30;IOutMin=5" << "IOUT=5" << "";
        QTest::newRow("capacitor group totals")
            << "pimo" << "" << 0 << ccm << false << capacitors
            << "COUT1=0.00047;COUT2=0.00022;COUT3=0;ESR1=0.005;ESR2=0.003;ESR3=0" << "";
        QTest::newRow("capacitors of the belvanta set 2")
            << "belvanta" << "" << 2 << trz << false
            << "C2CRP1CxTotal=100;C2CRP3RxTotal=2000;C0CRP1CxTotal=470"
            << "COUT1=0.0001;ESR3=0.002" << "";
        QTest::newRow("R2 divider unused")
            << "pimo" << "" << 0 << ccm << false << "UseR2Div=false;CompWithoutR2Div=false;R2Div=10"
            << "R2DIV=1e200" << "";
        QTest::newRow("R2 divider left out")
            << "pimo" << "" << 0 << ccm << false << "UseR2Div=true;CompWithoutR2Div=true;R2Div=10"
            << "R2DIV=1e200" << "";
        QTest::newRow("R2 divider sent")
            << "pimo" << "" << 0 << ccm << false << "UseR2Div=true;CompWithoutR2Div=false;R2Div=10"
            << "R2DIV=10" << "";
        QTest::newRow("units")
            << "pimo" << "" << 0 << ccm << false << "LOut=150;CDiv=100;TmOnRise=2;DCR=0.5;ROL=1.5"
            << "LOUT=1.5e-7;CDIV=1e-10;VOUT_RAMP=0.002;DCR=0.002" << "";
        QTest::newRow("RD51xx current limited at 800 kHz")
            << "belvanta" << "RM6430L02" << 0 << freq << false
            << "IOutMax=50;SwitchFreq=800000;DCRTc=3900;DCRDeltaT=100" << "IMAX=56.99" << "";
        QTest::newRow("RD51xx current at 600 kHz")
            << "belvanta" << "RM6430L02" << 0 << freq << false
            << "IOutMax=50;SwitchFreq=600000;DCRTc=3900;DCRDeltaT=100" << "IMAX=69.5" << "";
        QTest::newRow("four-phase current at 800 kHz")
            << "pimo" << "" << 0 << freq << false
            << "IOutMax=50;SwitchFreq=800000;DCRTc=3900;DCRDeltaT=100;PhaseNPhaseCfg=2"
            << "IMAX=69.5;NPHASE=3" << "";
        QTest::newRow("search at a fixed crossover")
            << "pimo" << "" << 0 << ccm << true << "C0CcmInAutoFCross=false;C0CcmInFCross=40;"
            << "WN_MIN=40000;WN_MAX=40000;CBC_BW=40000;IIRS_KP=0" << "";
        QTest::newRow("zero-pole-gain analysis, real zeros")
            << "pimo" << "" << 0 << ccm << false
            << "CompParamFormat=1;C0CcmFZ1=2;C0CcmFZ2=8;C0CcmQC=0.4;C0CcmK=3"
            << "zeroPoleGain=1;IIRS_FNC=4000;IIRS_QC=0.4;IIRS_K=3;IIRS_KP=0" << "";
        QTest::newRow("zero-pole-gain analysis, complex zeros")
            << "pimo" << "" << 0 << ccm << false
            << "CompParamFormat=1;C0CcmFZ1=2;C0CcmFZ2=8;C0CcmQC=0.7;C0CcmFNC=5"
            << "IIRS_FNC=5000;IIRS_QC=0.7" << "";
        QTest::newRow("zero-pole-gain analysis, zeros of opposite sign")
            << "pimo" << "" << 1 << trz << false
            << "CompParamFormat=1;C1TrzFZ1=-2;C1TrzFZ2=8;C1TrzQC=0.4;C1TrzFNC=5"
            << "IIRS_FNC=0;IIRS_QC=0;scaled=0" << "Comp1_trz_7 first set";
        QTest::newRow("trz analysis scaled")
            << "pimo" << "" << 0 << trz << false
            << coefficients + capacitors + "BaseCompensatorScaler=4;CompParamFormat=0"
            << "scaled=1;scaleFactor=4;COUT1=0.00188;ESR1=0.00125;IIRS_KP=8;IIRS_KI=6;"
               "IIRS_KD=20;IIRS_KP_NP=28;IIRS_KI_NP=18"
            << "";
        QTest::newRow("ccm analysis not scaled")
            << "pimo" << "" << 0 << ccm << false
            << coefficients + capacitors + "BaseCompensatorScaler=4;CompParamFormat=0"
            << "scaled=0;scaleFactor=4;COUT1=0.00047;IIRS_KP=2;IIRS_KI=3" << "";
        QTest::newRow("trz calculation not scaled")
            << "pimo" << "" << 0 << trz << true
            << coefficients + capacitors + "BaseCompensatorScaler=4;CompParamFormat=0"
            << "scaled=0;COUT1=0.00047;IIRS_KP=0" << "";
        QTest::newRow("trz zero-pole-gain analysis not scaled")
            << "pimo" << "" << 0 << trz << false
            << coefficients + capacitors + "BaseCompensatorScaler=4;CompParamFormat=1"
            << "scaled=0;COUT1=0.00047;ESR1=0.005" << "";
        QTest::newRow("AVP only for the ccm set")
            << "pimo" << "" << 0 << trz << false << "C0AvpEnable=true;C0AvpRll=0.5"
            << "avpOn=0;RLL=0" << "";
        QTest::newRow("AVP of the ccm set")
            << "pimo" << "" << 0 << ccm << false << "C0AvpEnable=true;C0AvpRll=0.5"
            << "avpOn=1;RLL=0.5" << "";
        QTest::newRow("input divider without R2")
            << "pimo" << "" << 0 << ccm << false << "R1VIn=12;R2VIn=0" << "VIN_SCALE=12" << "";
    }

    void builders()
    {
        QFETCH(QString, family);
        QFETCH(QString, deviceModel);
        QFETCH(int, index);
        QFETCH(int, kind);
        QFETCH(bool, calculate);
        QFETCH(QString, settings);
        QFETCH(QString, expected);
        QFETCH(QString, warning);

        Fixture f(family, deviceModel);
        f.apply(settings);
        vrctest::LogCapture log;
        const SCompensatorId id = compensatorId(index, kind);
        Matlab::CompInParams comp;
        Matlab::FreqInParams freq;
        if (kind == SCompensatorId::Frequency)
            freq = f.calculator.generateFreqInParams(id);
        else
            comp = f.calculator.generateCompInParams(id, calculate, false);

        for (const QString& item : expected.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString field = item.section(QLatin1Char('='), 0, 0);
            const double want = item.section(QLatin1Char('='), 1).toDouble();
            const double got = kind == SCompensatorId::Frequency ? freqField(freq, field)
                                                                : compField(comp, field);
            QVERIFY2(near(got, want),
                qPrintable(QStringLiteral("%1 = %2, expected %3").arg(field).arg(got).arg(want)));
        }
        const QStringList warnings = log.texts(QtWarningMsg);
        if (warning.isEmpty()) {
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        } else {
            QCOMPARE(warnings.size(), 1);
            QVERIFY2(warnings.first().contains(warning), qPrintable(warnings.first()));
        }
    }

    void requestLabels_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("calculate");
        QTest::addColumn<bool>("avp");
        QTest::addColumn<QString>("name");
        QTest::newRow("ccm analysis") << int(SCompensatorId::Ccm) << false << false
                                      << "Comp0_ccm_2_analyze_avpOff";
        QTest::newRow("ccm calculation with AVP")
            << int(SCompensatorId::Ccm) << true << true << "Comp0_ccm_2_calculate_avpOn";
        QTest::newRow("trz ignores AVP")
            << int(SCompensatorId::Trz) << true << true << "Comp0_trz_3_calculate_avpOff";
        QTest::newRow("frequency") << int(SCompensatorId::Frequency) << false << false
                                   << "Comp0_frequency_1";
    }

    void requestLabels()
    {
        QFETCH(int, kind);
        QFETCH(bool, calculate);
        QFETCH(bool, avp);
        QFETCH(QString, name);
        Fixture f("pimo");
        f.apply(QStringLiteral("C0AvpEnable=%1").arg(avp ? "true" : "false"));
        const SCompensatorId id = compensatorId(0, kind);
        const QString label = kind == SCompensatorId::Frequency
            ? Matlab::nameText(f.calculator.generateFreqInParams(id).name)
            : Matlab::nameText(f.calculator.generateCompInParams(id, calculate, false).name);
        QCOMPARE(label, name);
    }

    void frequencyResult_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("phaseCount");
        QTest::addColumn<double>("frequency");
        QTest::addColumn<double>("tuctl6");
        QTest::addColumn<double>("actualIOutMax");

        // The result holds TUCTL6 1234, ACTUAL_IOUT_MAX 120; the request IMAX 56.99.
        QTest::newRow("two phases at 800 kHz") << "pimo" << 2 << 800000.0 << 262172.0 << 100.0;
        QTest::newRow("two phases at 800.001 kHz") << "pimo" << 2 << 800001.0 << 1234.0 << 100.0;
        QTest::newRow("one phase at 800 kHz") << "pimo" << 1 << 800000.0 << 1234.0 << 100.0;
        QTest::newRow("belvanta takes the request's current")
            << "belvanta" << 1 << 600000.0 << 1234.0 << 56.99;
        QTest::newRow("belvanta two phases at 800 kHz")
            << "belvanta" << 2 << 800000.0 << 262172.0 << 56.99;
    }

    void frequencyResult()
    {
        QFETCH(QString, family);
        QFETCH(int, phaseCount);
        QFETCH(double, frequency);
        QFETCH(double, tuctl6);
        QFETCH(double, actualIOutMax);

        Fixture f(family);
        Matlab::FreqInParams in;
        in.phaseCount = phaseCount;
        in.SWFREQ = frequency;
        in.IMAX = 56.99;
        Matlab::FreqOutParams out;
        out.MFR_TIMING_FREQ0 = 17;
        out.MFR_TIMING_TUCTL6 = 1234;
        out.MFR_TIMING_TUCTL9 = 9;
        out.ACTUAL_IOUT_MAX = 120;
        out.ILIMIT_FACTOR = 1.25;
        f.calculator.parseFreqOutParams(compensatorId(0, SCompensatorId::Frequency), in, out);

        QCOMPARE(f.number("MfrTimingFreq0"), 17.0);
        QCOMPARE(f.number("MfrTimingTuctl9"), 9.0);
        QCOMPARE(f.number("MfrTimingTuctl6"), tuctl6);
        QVERIFY(qobject_cast<DMTDouble*>(f.value("IlimitFactor"))->matches(1.25));
        QVERIFY2(qobject_cast<DMTDouble*>(f.value("MfrActualIOutMax"))->matches(actualIOutMax),
            qPrintable(QString::number(f.number("MfrActualIOutMax"))));
    }

    void compensatorResult_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("scaled");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("warning");

        const int ccm = SCompensatorId::Ccm;
        const int trz = SCompensatorId::Trz;
        // Markers that show which values a result leaves alone.
        const QString markers = "MfrPctlDcShift=1;C0MfrAvpRll=2;C1MfrAvpRll=2;C0CcmRegKP=3;"
                                "C0TrzRegKP=3;C1CcmRegKP=3;C0TrzScaledRegKP=4;C0TrzScaler=1;"
                                "CompParamFormat=0;";

        QTest::newRow("ccm of the first used compensator")
            << 0 << ccm << false << markers
            << "MfrPctlDcShift=6;C0MfrAvpRll=7;C0CcmRegKP=11;C0CcmKP=0.5;C0CcmSwFreq=500000;"
               "C1MfrAvpRll=2;C0TrzRegKP=3"
            << "";
        QTest::newRow("ccm of another compensator")
            << 1 << ccm << false << markers
            << "MfrPctlDcShift=1;C1MfrAvpRll=7;C1CcmRegKP=11;C0MfrAvpRll=2;C0CcmRegKP=3" << "";
        QTest::newRow("trz") << 0 << trz << false << markers
                             << "MfrPctlDcShift=1;C0MfrAvpRll=2;C0TrzRegKP=11;C0CcmRegKP=3" << "";
        QTest::newRow("scaled trz")
            << 0 << trz << true << markers
            << "C0TrzScaler=4;C0TrzScaledRegKP=11;C0TrzScaledRegKD_2=13;C0TrzRegKP=3;"
               "MfrPctlDcShift=1"
            << "";
        QTest::newRow("zero-pole-gain, real zeros")
            << 0 << ccm << false << markers + "CompParamFormat=1;C0CcmFZ1=9;C0CcmFZ2=9"
            << "C0CcmFNC=4;C0CcmQC=0.4;C0CcmFZ1=2;C0CcmFZ2=8" << "";
        QTest::newRow("zero-pole-gain, quality factor above 0.5")
            << 0 << ccm << false << markers + "CompParamFormat=1;C0CcmFZ1=9;C0CcmFZ2=9"
            << "C0CcmQC=0.7;C0CcmFZ1=0;C0CcmFZ2=0" << "";
        QTest::newRow("zero-pole-gain, quality factor below -0.5")
            << 0 << trz << false << markers + "CompParamFormat=1;C0TrzFZ1=9;C0TrzFZ2=9"
            << "C0TrzQC=-0.7;C0TrzFZ1=0;C0TrzFZ2=0" << "Comp0_trz_3 first set";
    }

    void compensatorResult()
    {
        QFETCH(int, index);
        QFETCH(int, kind);
        QFETCH(bool, scaled);
        QFETCH(QString, settings);
        QFETCH(QString, expected);
        QFETCH(QString, warning);

        Fixture f("pimo");
        QVERIFY(f.model->isFirstUsedComp(0));
        QVERIFY(!f.model->isFirstUsedComp(1));
        f.apply(settings);

        Matlab::CompInParams in;
        in.SWFREQ = 500000;
        in.scaled = scaled;
        in.scaleFactor = 4;
        Matlab::CompOutParams out;
        out.PCTL_DCSHIFT = 6;
        out.AVPRLL = 7;
        out.IIR_KP = 11;
        out.IIR_KD_NP = 13;
        out.IIRS_KP = 0.5;
        out.IIRS_KI = 0.25;
        const bool zeroPoleGain = f.number("CompParamFormat") == 1;
        if (zeroPoleGain) {
            out.IIRS_FNC = 4000;
            out.IIRS_QC = QString(QTest::currentDataTag()).contains("above") ? 0.7
                : QString(QTest::currentDataTag()).contains("below")         ? -0.7
                                                                              : 0.4;
            out.IIRS_K = 2;
        }
        vrctest::LogCapture log;
        f.calculator.parseCompOutParams(compensatorId(index, kind), in, out, false);

        for (const QString& item : expected.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString key = item.section(QLatin1Char('='), 0, 0);
            const double want = item.section(QLatin1Char('='), 1).toDouble();
            auto* number = qobject_cast<DMTDouble*>(f.value(key));
            QVERIFY2(number->matches(want),
                qPrintable(QStringLiteral("%1 = %2, expected %3").arg(key).arg(number->value()).arg(want)));
            QVERIFY2(!std::isnan(number->value()), qPrintable(key));
        }
        const QStringList warnings = log.texts(QtWarningMsg);
        if (warning.isEmpty()) {
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        } else {
            QCOMPARE(warnings.size(), 1);
            QVERIFY2(warnings.first().contains(warning), qPrintable(warnings.first()));
        }
    }

    void inputsDifferent_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<double>("present");
        QTest::addColumn<bool>("different");
        QTest::newRow("within 0.25 %") << "100" << 100.2 << false;
        QTest::newRow("beyond 0.25 %") << "100" << 100.3 << true;
        QTest::newRow("equal") << "100.3" << 100.3 << false;
        QTest::newRow("from 0") << "0" << 0.5 << true;
        QTest::newRow("to 0") << "0.5" << 0.0 << true;
        QTest::newRow("never saved") << "" << 100.0 << true;
        QTest::newRow("saved text no number") << "abc" << 100.0 << true;
    }

    void inputsDifferent()
    {
        QFETCH(QString, saved);
        QFETCH(double, present);
        QFETCH(bool, different);
        Fixture f("pimo");
        auto* vin = qobject_cast<DMTDouble*>(f.value("VIn"));
        QVERIFY(vin->precision() >= 1);
        vin->setValue(present);
        QMap<DMTValue*, QString> texts;
        if (!saved.isEmpty())
            texts.insert(vin, saved);
        const SCompensatorId id = compensatorId(0, SCompensatorId::Ccm);
        QCOMPARE(f.calculator.areInputsDifferent(id, { vin }, texts), different);
        // Comparing stores nothing but the empty text of an unseen value.
        QCOMPARE(texts.value(vin), saved);
    }

    void inputsDifferentSwitch()
    {
        Fixture f("belvanta");
        auto* flag = qobject_cast<DMTBoolean*>(f.value("UseR2Div"));
        flag->setValue(true);
        QMap<DMTValue*, QString> texts { { flag, MatlabCalculator::valueText(flag) } };
        const SCompensatorId id = compensatorId(0, SCompensatorId::Ccm);
        QVERIFY(!f.calculator.areInputsDifferent(id, { flag }, texts));
        flag->setValue(false);
        QVERIFY(f.calculator.areInputsDifferent(id, { flag }, texts));
    }

    void saveParamsLogsChanges()
    {
        Fixture f("pimo");
        auto* vin = qobject_cast<DMTDouble*>(f.value("VIn"));
        auto* vout = qobject_cast<DMTDouble*>(f.value("VOut"));
        vin->setValue(12);
        vout->setValue(1.5);
        const SCompensatorId id = compensatorId(1, SCompensatorId::Trz);
        QMap<DMTValue*, QString> texts;
        vrctest::LogCapture log;
        f.calculator.saveParams(id, true, { vin, vout }, texts);
        QVERIFY(log.texts().isEmpty());
        QCOMPARE(texts.value(vin), QString("12"));
        QCOMPARE(texts.value(vout), QString("1.5"));

        vin->setValue(5);
        f.calculator.saveParams(id, true, { vin, vout }, texts);
        QCOMPARE(log.texts(), QStringList { "--- Matlab Compensation Mode Calculation for "
                                            "Comp1_trz_7 ---\n  Input VIn changed from 12 to 5\n" });
        QCOMPARE(texts.value(vin), QString("5"));

        log.clear();
        f.calculator.saveParams(id, true, { vin, vout }, texts);
        QVERIFY(log.texts().isEmpty());

        auto* timing = qobject_cast<DMTDouble*>(f.value("MfrTimingFreq0"));
        texts.insert(timing, QStringLiteral("1"));
        timing->setValue(3);
        f.calculator.saveParams(
            compensatorId(0, SCompensatorId::Frequency), false, { timing }, texts);
        QCOMPARE(log.texts(),
            QStringList { "--- Matlab Frequency Configuration Mode Calculation for "
                          "Comp0_frequency_1 ---\n  Output MfrTimingFreq0 changed from 1 to 3\n" });
    }

    void inputsValid()
    {
        Fixture f("pimo");
        auto* vin = qobject_cast<DMTDouble*>(f.value("VIn"));
        auto* vout = qobject_cast<DMTDouble*>(f.value("VOut"));
        const SCompensatorId id = compensatorId(0, SCompensatorId::Ccm);
        QVERIFY(f.calculator.areInputsValid(id, { vin, vout }));
        vout->setState(DMTValue::WARN, true);
        QVERIFY(f.calculator.areInputsValid(id, { vin, vout }));
        vout->setState(DMTValue::ERROR, true);
        vrctest::LogCapture log;
        QVERIFY(!f.calculator.areInputsValid(id, { vin, vout }));
        QVERIFY(log.contains("MatlabCalculator: invalid value detected for Comp0_ccm_2 in field VOut"));
    }

    void valueLists_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("calculate");
        QTest::addColumn<int>("inputs");
        QTest::addColumn<int>("outputs");
        QTest::addColumn<QString>("firstInputs");
        // 5 + 6 capacitor totals + 17 + 3, then 15 targets, or 10 + 3 + 8 + 10 coefficients.
        QTest::newRow("frequency") << "pimo" << int(SCompensatorId::Frequency) << false << 8 << 30
                                   << "PhaseNPhaseCfg,SwitchFreq,IOutMax";
        QTest::newRow("ccm analysis") << "pimo" << int(SCompensatorId::Ccm) << false << 62 << 27
                                      << "CompParamFormat,VIn,VOut,IOut,IOutMin,C1CRP1CxTotal";
        QTest::newRow("trz calculation") << "belvanta" << int(SCompensatorId::Trz) << true << 46
                                         << 37 << "CompParamFormat,VIn,VOut,IOut,IOutMin,C1CRP1CxTotal";
    }

    void valueLists()
    {
        QFETCH(QString, family);
        QFETCH(int, kind);
        QFETCH(bool, calculate);
        QFETCH(int, inputs);
        QFETCH(int, outputs);
        QFETCH(QString, firstInputs);
        Fixture f(family);
        const SCompensatorId id = compensatorId(kind == SCompensatorId::Frequency ? 0 : 1, kind);
        const QList<DMTValue*> in = f.calculator.inputValues(id, calculate);
        const QList<DMTValue*> out = f.calculator.outputValues(id, calculate);
        QCOMPARE(in.size(), inputs);
        QCOMPARE(out.size(), outputs);
        QVERIFY(!in.contains(nullptr));
        QStringList names;
        for (int i = 0; i < firstInputs.count(',') + 1; ++i)
            names << in.at(i)->abbrev();
        if (family == QLatin1String("pimo") || kind != SCompensatorId::Frequency)
            QCOMPARE(names.join(','), firstInputs);
        if (kind != SCompensatorId::Frequency) {
            QCOMPARE(in.at(in.size() - (calculate ? 16 : 32))->abbrev(), QString("C1AvpRll"));
            QCOMPARE(out.at(26)->abbrev(), QString("C1MfrAvpRll"));
        }
        // No list for a compensator that does not exist.
        QVERIFY(
            f.calculator.inputValues(compensatorId(5, kind == 1 ? 2 : kind), calculate).isEmpty());
    }
};

VRC_TEST_MAIN(TestMatlabTranslation)

#include "tst_matlabtranslation.moc"
