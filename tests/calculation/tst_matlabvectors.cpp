#include "Globals.h"
#include "MatlabVectors.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "VendorManager.h"

#include <QtTest>

#include <cmath>
#include <limits>

// The input vectors the library receives and the records read back from its
// output, against the real device-model catalogue.
namespace {

using Vector = std::vector<double>;

Vector frequencyInput(const Matlab::FreqInParams& in)
{
    Vector input(MatlabVectors::inputSize, -1.0);
    MatlabVectors::fillInput(in, input.data());
    return input;
}

Vector compensatorInput(const Matlab::CompInParams& in)
{
    Vector input(MatlabVectors::inputSize, -1.0);
    MatlabVectors::fillInput(in, input.data());
    return input;
}

// The first catalogue model of a device type.
QString modelOfType(int deviceType)
{
    for (const DMTOption& option : VendorManager::getDeviceModelOptions()) {
        if (int(option.second) == deviceType)
            return option.first;
    }
    return QString();
}

} // namespace

class TestMatlabVectors : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        globalDeviceModel.setOptions(VendorManager::getDeviceModelOptions());
        globalDeviceModel.setValue(modelOfType(5));
    }
    void cleanup() { ModeFlags::expert = false; }

    void frequencyOptions_data()
    {
        QTest::addColumn<bool>("imonEnabled");
        QTest::addColumn<bool>("expert");
        QTest::addColumn<double>("imonDevice");
        QTest::addColumn<double>("options");

        QTest::newRow("no monitor") << false << false << 0.0 << double(0x4000);
        QTest::newRow("monitor") << true << false << 2.0 << double(0x804000);
        QTest::newRow("expert") << false << true << 0.0 << double(0x6000);
    }
    void frequencyOptions()
    {
        QFETCH(bool, imonEnabled);
        QFETCH(bool, expert);
        QFETCH(double, imonDevice);
        QFETCH(double, options);

        ModeFlags::expert = expert;
        Matlab::FreqInParams in;
        in.imonEnabled = imonEnabled;
        in.currentSenseType = 3;
        in.SWFREQ = 600;
        in.IMAX = 40;
        in.DCR = 0.2;
        in.NPHASE = 3;
        in.phaseCount = 4;
        const Vector input = frequencyInput(in);
        QCOMPARE(input[0], options);
        QCOMPARE(input[66], imonDevice);
        QCOMPARE(input[1], 600.0);
        QCOMPARE(input[2], 40.0);
        QCOMPARE(input[3], 0.2);
        QCOMPARE(input[46], 3.0);
        QCOMPARE(input[38], 4.0);
        // Everything else is 0.
        QCOMPARE(std::count(input.begin(), input.end(), 0.0), long(67 - 6 - (imonEnabled ? 1 : 0)));
    }

    void compensatorOptions_data()
    {
        QTest::addColumn<Matlab::CompInParams>("in");
        QTest::addColumn<double>("options");

        Matlab::CompInParams in;
        QTest::newRow("analysis") << in << double(0x8000);
        in.calculate = true;
        QTest::newRow("calculation") << in << double(0x8008);
        Matlab::CompInParams graphs = in;
        graphs.phaseCount = 2;
        graphs.zeroPoleGain = true;
        graphs.showGraphs = true;
        QTest::newRow("two phases, zpg, graphs") << graphs << double(0x468008);
        Matlab::CompInParams all = graphs;
        for (bool& diagram : all.diagrams)
            diagram = true;
        all.avpEnable = all.avpOn = all.regTypeRobust = all.errorCheckers = true;
        all.calcCbcCoeff = all.imonEnabled = all.fourPhaseCcm = true;
        QTest::newRow("every flag") << all << double(0x1FF8DF8);
    }
    void compensatorOptions()
    {
        QFETCH(Matlab::CompInParams, in);
        QFETCH(double, options);
        QCOMPARE(compensatorInput(in)[0], options);
    }

    void compensatorElements_data()
    {
        QTest::addColumn<double>("dvoutMaxCot");
        QTest::addColumn<double>("pwmCotNs");
        QTest::addColumn<double>("dcmOffset");
        QTest::addColumn<double>("element40");
        QTest::addColumn<double>("element41");
        QTest::addColumn<double>("element42");

        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("slope set") << 20.0 << 250.0 << 0.0 << 0.02 << 0.0 << 1.55;
        QTest::newRow("slope 0") << 0.0 << 250.0 << nan << 0.0 << 2.5e-7 << 1.55;
        QTest::newRow("offset kept") << 0.0 << 0.0 << 0.7 << 0.0 << 0.0 << 0.7;
    }
    void compensatorElements()
    {
        QFETCH(double, dvoutMaxCot);
        QFETCH(double, pwmCotNs);
        QFETCH(double, dcmOffset);
        QFETCH(double, element40);
        QFETCH(double, element41);
        QFETCH(double, element42);

        Matlab::CompInParams in;
        in.DVOUT_MAX_COT = dvoutMaxCot;
        in.PWM_COT_NS = pwmCotNs;
        in.DCM_OFFSET = dcmOffset;
        const Vector input = compensatorInput(in);
        QCOMPARE(input[40], element40);
        QCOMPARE(input[41], element41);
        QCOMPARE(input[42], element42);
        QCOMPARE(input[39], 5.0);
        QCOMPARE(input[31], 0.0);
    }

    void coefficientForms()
    {
        Matlab::CompInParams in;
        in.IIRS_KP = 1, in.IIRS_KI = 2, in.IIRS_KD = 3;
        in.IIRS_FNC = 11, in.IIRS_QC = 12, in.IIRS_K = 13;
        in.IIRS_KP_NP = 21, in.IIRS_KI_NP = 22, in.IIRS_KD_NP = 23;
        in.IIRS_FNC_NP = 31, in.IIRS_QC_NP = 32, in.IIRS_K_NP = 33;
        in.IIRS_FD1 = 4, in.IIRS_FD2_NP = 5, in.IIRS_KPNL3_TH = 6, in.DCRE = 7;
        in.COUT3 = 8, in.PM_MIN = 9, in.VOUT_RAMP = 10;
        Vector input = compensatorInput(in);
        QCOMPARE((Vector { input[33], input[34], input[35], input[55], input[56], input[57] }),
            (Vector { 1, 2, 3, 21, 22, 23 }));
        QCOMPARE(
            (Vector { input[36], input[59], input[54], input[65], input[6], input[27], input[32] }),
            (Vector { 4, 5, 6, 7, 8, 9, 10 }));
        in.zeroPoleGain = true;
        input = compensatorInput(in);
        QCOMPARE((Vector { input[33], input[34], input[35], input[55], input[56], input[57] }),
            (Vector { 11, 12, 13, 31, 32, 33 }));
        for (int unused : { 24, 25, 26 })
            QCOMPARE(input[size_t(unused)], 0.0);

        const auto names = MatlabVectors::inputElements(in);
        QCOMPARE(names.size(), size_t(64));
        QCOMPARE(QString(names[30].name), QStringLiteral("IIRS_FNC"));
        QCOMPARE(QString(names[52].name), QStringLiteral("IIRS_FNC_NP"));
        const auto outputs = MatlabVectors::outputElements(Matlab::CompInParams());
        QCOMPARE(outputs.size(), size_t(49));
        QCOMPARE(QString(outputs[8].name), QStringLiteral("IIRS_KP"));
        QCOMPARE(QString(outputs[30].name), QStringLiteral("IIRS_KP_NP"));
    }

    void siliconId_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<double>("siliconId");
        QTest::newRow("Pimo") << 5 << 4.0;
        QTest::newRow("Belvanta") << 4 << 2.0;
        // Other makers' controllers are not offered: any other value gives 0.
        QTest::newRow("not offered") << 6 << 0.0;
    }
    void siliconId()
    {
        QFETCH(int, deviceType);
        QFETCH(double, siliconId);
        const QString model = modelOfType(deviceType);
        QCOMPARE(model.isEmpty(), deviceType == 6);
        globalDeviceModel.setValue(model.isEmpty() ? QStringLiteral("XP9999") : model);
        QCOMPARE(compensatorInput(Matlab::CompInParams())[38], siliconId);
        QCOMPARE(frequencyInput(Matlab::FreqInParams())[38], siliconId);
        globalDeviceModel.setValue(modelOfType(5));
    }

    void frequencyOutput_data()
    {
        QTest::addColumn<int>("nphase");
        QTest::addColumn<QList<int>>("tuctl");
        QTest::newRow("one phase") << 1 << QList<int> { 0, 0, 0 };
        QTest::newRow("two phases") << 2 << QList<int> { 23, 0, 0 };
        QTest::newRow("four phases") << 4 << QList<int> { 23, 26, 27 };
    }
    void frequencyOutput()
    {
        QFETCH(int, nphase);
        QFETCH(QList<int>, tuctl);
        Vector output(31);
        for (int i = 0; i < 31; ++i)
            output[size_t(i)] = i + 0.9;
        output[13] = -2.9;
        Matlab::FreqInParams in;
        in.NPHASE = nphase;
        Matlab::setName(in.name, QStringLiteral("Comp0_frequency_1"));
        Matlab::FreqOutParams out;
        MatlabVectors::readOutput(output.data(), in, out);
        QCOMPARE(
            (QList<int> { out.MFR_TIMING_TUCTL7, out.MFR_TIMING_TUCTL8, out.MFR_TIMING_TUCTL9 }),
            tuctl);
        QCOMPARE(out.MFR_TIMING_FREQ0, 1);
        QCOMPARE(out.MFR_TIMING_TUCTL6, 12);
        QCOMPARE(out.MFR_AFE_CFG_ACTL_OSR, -2);
        QCOMPARE(out.MFR_IOUT_RD_FACTOR, 19);
        QCOMPARE(out.ILIMIT_FACTOR, 20.9);
        QCOMPARE(out.RESTART_FACTOR, 22.9);
        QCOMPARE(out.PWM_RESTART_MASK1, 25);
        QCOMPARE(out.ACTUAL_IOUT_MAX, 30);
        QCOMPARE(Matlab::nameText(out.name), QStringLiteral("Comp0_frequency_1"));
    }

    void compensatorOutput()
    {
        Vector output(50);
        for (int i = 0; i < 50; ++i)
            output[size_t(i)] = i + 0.25;
        output[1] = 2.9;
        output[2] = -2.9;
        output[25] = 12.5;
        output[24] = 2.5e-7;
        output[44] = std::numeric_limits<double>::quiet_NaN();
        output[45] = 1e300;
        Matlab::CompInParams in;
        Matlab::setName(in.name, QString(60, QLatin1Char('x')));
        QCOMPARE(Matlab::nameText(in.name), QString(50, QLatin1Char('x')));
        Matlab::CompOutParams out;
        out.MFR_ADCM_DCM_OFFSET = 9;
        MatlabVectors::readOutput(output.data(), in, out);
        QCOMPARE(out.IIR_KP, 2);
        QCOMPARE(out.IIR_KI, -2);
        QCOMPARE(out.MFR_DCM_PWM_COT, 12);
        QCOMPARE(out.MFR_DCM_DCOT_BLK, 75);
        QCOMPARE(out.MFR_ADCM_DCM_OFFSET, 0);
        QCOMPARE(out.PWM_COT_NS, 250.0);
        QCOMPARE(out.GAINMARGIN, 5.25);
        QCOMPARE(out.IIRS_KP, 9.25);
        QCOMPARE(out.IIRS_FNC, 0.0);
        QCOMPARE(out.IIRS_KD_NP, 33.25);
        QCOMPARE(out.IIR_TD2_NP, 19);
        QCOMPARE(out.IIR_KPNL3_NP, 43);
        QCOMPARE(out.AVPRLL, 49);
        // Values an int cannot hold.
        QCOMPARE(out.CBCGC, 0);
        QCOMPARE(out.CBKA1, std::numeric_limits<int>::max());
        QCOMPARE(Matlab::nameText(out.name), QString(50, QLatin1Char('x')));

        in.zeroPoleGain = true;
        Matlab::CompOutParams zpg;
        MatlabVectors::readOutput(output.data(), in, zpg);
        QCOMPARE(zpg.IIRS_FNC, 9.25);
        QCOMPARE(zpg.IIRS_K_NP, 33.25);
        QCOMPARE(zpg.IIRS_KP, 0.0);
    }
};

VRC_TEST_MAIN(TestMatlabVectors)

#include "tst_matlabvectors.moc"
