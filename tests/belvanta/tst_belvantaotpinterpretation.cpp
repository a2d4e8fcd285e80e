#include "ConversionFixture.h"
#include "LogCapture.h"
#include "QFormat.h"
#include "TestEnvironment.h"

#include <QtTest>

#include <cmath>

using namespace vrctest;

namespace {

// The catalogue's answers, with a device whose configuration is loaded and
// extra feature bits on request.
class TestServices : public DeviceImageServices {
public:
    SImageModelFacts modelFacts(const QString& model) const override
    {
        SImageModelFacts facts = DeviceImageServices::modelFacts(model);
        facts.generalFeatures |= extraFeatures;
        return facts;
    }
    bool isLoadedDeviceModel(const CommonDataModel& model, int) const override
    {
        return &model == loadedModel;
    }

    const CommonDataModel* loadedModel = nullptr;
    int extraFeatures = 0;
};

// Installs test services for one test function.
struct ScopedServices {
    ScopedServices() { ImageServices::install(&services); }
    ~ScopedServices() { DeviceImageServices::install(); }
    TestServices services;
};

// A map generated from the fixture's model, then the given words changed.
void generate(ConversionFixture& f)
{
    f.map.generate(*f.model, QString(), false);
}

void interpret(ConversionFixture& f, eInterpretType type = InterpretProjectFile,
    const QString& revision = newestRevision)
{
    QString modelName = globalDeviceModel.toString();
    QCOMPARE(f.map.interpret(*f.model, revision, modelName, type), false);
}

} // namespace

// A Belvanta OTP map read back into the parameter model.
class TestBelvantaOtpInterpretation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useDeviceCatalogue(); }

    void limitsAndScales()
    {
        ConversionFixture f(singlePhaseModel, newestRevision);
        // An input divider of 1.44 / 16 that keeps VIn exact (the model
        // rescales its input limits when VIn changes).
        f.model->VInFbDiv.setValue(0.09);
        f.model->VIn.setValue(12);
        generate(f);
        QCOMPARE(f.map.MFR_VIN_RD_FACTOR.value(), 16 << 10);
        f.map.MFR_IOUT_RD_FACTOR.setValue(0x40); // current scale 0.5
        f.map.PMB_IOUT_OC_FAULT_LIMIT.setValue(0x0A00);
        // The rule keeps bits 0-10: 0x0800 reads as 0 V.
        f.map.PMB_VIN_UV_FAULT_LIMIT.setValue(0x0800);
        f.map.PMB_VIN_UV_WARN_LIMIT.setValue(0x07FF);
        f.map.MFR_VOUT_RD_FACTOR.setValue(0);
        f.map.PMB_VOUT_SCALE_LOOP.setValue(0x4000); // output scale 1.0
        f.map.PMB_VOUT_OV_WARN_LIMIT.setValue(0x0A00);
        f.map.PMB_VOUT_OV_FAULT_LIMIT.setValue(40);
        interpret(f);

        BelvantaDataModel& m = *f.model;
        QCOMPARE(eventOf(m, CommonDataModel::IOutOCEvent).Fault.value(), 40.0);
        QCOMPARE(m.IlimitFactor.value(), 0.5);
        QCOMPARE(eventOf(m, CommonDataModel::VInUVEvent).Fault.value(), 0.0);
        QCOMPARE(eventOf(m, CommonDataModel::VInUVEvent).Warn.value(), 2047 * 0.000703125 / 0.09);
        QCOMPARE(m.VInFbDiv.value(), 0.09);
        QCOMPARE(m.VIn.value(), 12.0);
        QCOMPARE(eventOf(m, CommonDataModel::VoutOVEvent).Warn.value(), 0x200 * 0.000703125);
        QCOMPARE(eventOf(m, CommonDataModel::VoutOVEvent).Fault.value(), 1.0);
        QCOMPARE(m.VOutFbDiv.value(), 1.0);
    }

    void temperatureLimits_data()
    {
        QTest::addColumn<int>("reference");
        QTest::addColumn<int>("limit");
        QTest::addColumn<double>("celsius");
        QTest::newRow("125 C") << 0x400 << 0x0320 << 125.0;
        QTest::newRow("-7 C") << 0x400 << 0xFF00 << -7.0;
        QTest::newRow("no sensor") << 1 << 0x0320 << 111.0;
    }

    void temperatureLimits()
    {
        QFETCH(int, reference);
        QFETCH(int, limit);
        QFETCH(double, celsius);
        ConversionFixture f(singlePhaseModel, newestRevision);
        eventOf(*f.model, CommonDataModel::ExtTOTEvent).Fault.setValue(111);
        generate(f);
        f.map.MFR_TSENSE_EXT_REFV.setValue(reference);
        f.map.MFR_TSENSE_EXT_SEN.setValue(0x0100); // 0.125 per code
        f.map.PMB_OT_FAULT_LIMIT.setValue(limit);
        interpret(f);
        QCOMPARE(eventOf(*f.model, CommonDataModel::ExtTOTEvent).Fault.value(), celsius);
    }

    void faultResponses()
    {
        ConversionFixture f(singlePhaseModel, newestRevision);
        BelvantaDataModel& m = *f.model;
        ProtectionEvent& ioc = eventOf(m, CommonDataModel::IOutOCEvent);
        ioc.hasHiz.setValue(true);
        generate(f);
        f.map.PMB_VOUT_OV_FAULT_RESPONSE.setValue(0x4042);
        f.map.MFR_DLY_CNT_VOUT_OV.setValue(5);
        f.map.MFR_DLY_UNIT_MAP.setValue(0);
        f.map.MFR_DLY_UNIT_PRESC.setValue(47);
        f.map.MFR_DLY_UNIT0.setValue(9);
        // Code 1 turns the over-current response off.
        f.map.PMB_IOUT_OC_FAULT_RESPONSE.setValue(0x0040);
        interpret(f);

        const ProtectionEvent& ov = eventOf(m, CommonDataModel::VoutOVEvent);
        QCOMPARE(ov.Response.value(), 1.0);
        QCOMPARE(ov.hasHiz.value(), false);
        QCOMPARE(ov.Delay.value(), 0.1);
        QCOMPARE(ov.DelayRetry.value(), 0.0);
        QCOMPARE(ov.Retries.value(), 0.0);
        QCOMPARE(ioc.Response.value(), 0.0);
        QCOMPARE(ioc.hasHiz.value(), true);
    }

    void temperatureResponseSwitch_data()
    {
        QTest::addColumn<int>("word");
        QTest::addColumn<bool>("on");
        QTest::addColumn<double>("response");
        QTest::newRow("soft-off") << 0x0180 << true << 2.0;
        QTest::newRow("off") << 0x0100 << false << 0.0;
    }

    void temperatureResponseSwitch()
    {
        QFETCH(int, word);
        QFETCH(bool, on);
        QFETCH(double, response);
        ConversionFixture f(singlePhaseModel, newestRevision);
        BelvantaDataModel& m = *f.model;
        eventOf(m, CommonDataModel::ExtTOTEvent).hasEvent.setValue(!on);
        generate(f);
        f.map.PMB_OT_FAULT_RESPONSE.setValue(word);
        f.map.MFR_IOT_FAULT_RESPONSE.setValue(word);
        interpret(f);
        // The model derives a temperature response from its switch.
        for (auto group : { CommonDataModel::ExtTOTEvent, CommonDataModel::IntTOTEvent }) {
            QCOMPARE(eventOf(m, group).hasEvent.value(), on);
            QCOMPARE(eventOf(m, group).Response.value(), response);
        }
    }

    void statusAndStart_data()
    {
        QTest::addColumn<int>("onOff");
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("status");
        QTest::addColumn<double>("tcmp");
        QTest::addColumn<bool>("balance");
        QTest::newRow("0x16, internal") << 0x16 << 2.0 << 0x0427 << 2.0 << false;
        QTest::newRow("0x36 low bits, off") << 0x36 << 2.0 << 0x0007 << -1.0 << false;
        QTest::newRow("0x17 unknown, balance") << 0x17 << 0.0 << 0x006F << 1.0 << true;
    }

    void statusAndStart()
    {
        QFETCH(int, onOff);
        QFETCH(double, start);
        QFETCH(int, status);
        QFETCH(double, tcmp);
        QFETCH(bool, balance);
        ConversionFixture f(singlePhaseModel, newestRevision);
        f.model->StartCond.setValue(3);
        generate(f);
        f.map.PMB_ON_OFF_CFG.setValue(onOff);
        f.map.PARAM_STATUS.setValue(status);
        interpret(f);
        QCOMPARE(f.model->StartCond.value(), start);
        QCOMPARE(f.model->TcmpSource.value(), tcmp);
        QCOMPARE(f.model->CurrentBalanceEnable.value(), balance);
    }

    void timing_data()
    {
        QTest::addColumn<int>("freq2");
        QTest::addColumn<double>("frequency");
        QTest::newRow("39") << 39 << 400000.0;
        QTest::newRow("29") << 29 << 533300.0;
    }

    void timing()
    {
        QFETCH(int, freq2);
        QFETCH(double, frequency);
        ConversionFixture f(singlePhaseModel, newestRevision);
        generate(f);
        f.map.MFR_TIMING_FREQ2.setValue(freq2);
        f.map.MFR_TIMING_FGSLOT.setValue(0);
        f.map.MFR_SEQ_SPRE.setValue(47);
        f.map.PMB_TON_DELAY.setValue(1000);
        f.map.MFR_SEQ_DLYR_SCALE.setValue(1);
        f.map.MFR_SEQ_SCTL0.setValue(0x3);
        f.map.PMB_VOUT_CMD.setValue(0x2000);
        f.map.MFR_VOUT_RD_FACTOR.setValue(0);
        f.map.PMB_VOUT_SCALE_LOOP.setValue(0x4000);
        f.map.PMB_TON_RISE.setValue(100);
        f.map.PMB_TON_MAX_FAULT_LIMIT.setValue(500);
        interpret(f);

        BelvantaDataModel& m = *f.model;
        QCOMPARE(m.SwitchFreq.value(), frequency);
        QCOMPARE(m.DutycycleFactor.value(), double(freq2 + 1));
        QCOMPARE(m.RestartFactor.value(), 128.0 * (freq2 + 1));
        QCOMPARE(m.TmOnDelay.value(), 1.0);
        // 48 x 711 x 100 ticks of 48 MHz.
        QCOMPARE(m.TmOnRise.value(), 71.1);
        // Bit 2 clear: the maximum is the rise time.
        QCOMPARE(m.TmOnMax.value(), 71.1);
    }

    void compensatorSections()
    {
        ConversionFixture f(singlePhaseModel, QStringLiteral("RevB 0.9.5.0"));
        BelvantaDataModel& m = *f.model;
        m.compensatorList.at(1)->ccmRecord.RegKP.setValue(77);
        generate(f);
        SBelvantaCompOtp& c0 = *f.map.compensatorList.at(0);
        c0.IIR_COEFF_KP_S1.setValue(2304);
        c0.IIR_COEFF_KP_T1.setValue(0);
        // Base gain 0 with non-zero steps: the steps are on with factor 1.
        for (int k = 0; k < 4; ++k)
            c0.kpnlValues.at(k)->setValue(9 | (k + 1) << 20);
        c0.PWM_RESTART.setValue(0x0200);
        c0.DELMT.setValue(0x1FFF3F80);
        f.map.compensatorList.at(1)->HEADER.setValue(0);
        f.map.compensatorList.at(1)->IIR_COEFF_KP_S1.setValue(55);
        f.map.MFR_IOUT_RD_FACTOR.setValue(32); // current scale 1
        f.map.MFR_TIMING_FGSLOT.setValue(0);
        f.map.MFR_TIMING_FREQ2.setValue(39); // restart factor 5120
        interpret(f, InterpretProjectFile, QStringLiteral("RevB 0.9.5.0"));

        const SCompComp& comp = *m.compensatorList.at(0);
        QCOMPARE(comp.ccmRecord.RegKP.value(), 2304.0);
        QCOMPARE(comp.NLPEnable.value(), true);
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(m.kpnlGainFactorList.at(k)->value(), 1.0);
            QCOMPARE(m.kpnlThresholdList.at(k)->value(), double(k + 1));
        }
        QCOMPARE(comp.ATREnable.value(), true);
        QCOMPARE(comp.ATRThresh.value(), 10.0);
        QCOMPARE(m.IOutRvrsOCEnable.value(), true);
        QCOMPARE(m.IOutRvrsOC.value(), -1.0);
        QCOMPARE(comp.BrkEnable.value(), false);
        // A compensator without its header bit is not read.
        QCOMPARE(m.compensatorList.at(1)->ccmRecord.RegKP.value(), 77.0);
    }

    void gainFactorsWithoutTransientGain_data()
    {
        QTest::addColumn<int>("compensator");
        QTest::addColumn<bool>("kept");
        QTest::newRow("compensator 0") << 0 << true;
        QTest::newRow("compensator 1") << 1 << false;
    }

    // A transient KP of 0 with gain steps of 0 holds no gain factor. The
    // switch reads as the image keeps it; compensator 0, written whole also
    // without coefficients, leaves the model's factors, another compensator
    // sets them to 1.
    void gainFactorsWithoutTransientGain()
    {
        QFETCH(int, compensator);
        QFETCH(bool, kept);
        ConversionFixture f(singlePhaseModel, newestRevision);
        BelvantaDataModel& m = *f.model;
        generate(f);
        SBelvantaCompOtp& c = *f.map.compensatorList.at(compensator);
        c.HEADER.setValue(1);
        c.IIR_COEFF_KP_T1.setValue(0);
        for (int k = 0; k < 4; ++k)
            c.kpnlValues.at(k)->setValue((k + 1) << 8);
        c.IIR_COEFF_TD2_S2.setValue(3 << 14); // both switches on
        const double factors[] = { 1.2, 1.5, 0.5, 2.5 };
        for (int k = 0; k < 4; ++k)
            m.kpnlGainFactorList.at(k)->setValue(factors[k]);
        interpret(f, InterpretDeviceRead);

        const SCompComp& comp = *m.compensatorList.at(compensator);
        QVERIFY(comp.NLPEnable.value());
        QVERIFY(comp.SSScaling.value());
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(m.kpnlGainFactorList.at(k)->value(), kept ? factors[k] : 1.0);
            QCOMPARE(m.kpnlThresholdList.at(k)->value(), double(k + 1));
        }
    }

    // The duty-cycle word is read where the image carries it; an image
    // without it (made from a device's registers) leaves the saturation as
    // it was instead of reading 0.
    void dutyCycleSaturation()
    {
        ConversionFixture f(singlePhaseModel, newestRevision);
        BelvantaDataModel& m = *f.model;
        generate(f);
        f.map.MFR_TIMING_FGSLOT.setValue(0);
        f.map.MFR_TIMING_FREQ2.setValue(39); // duty-cycle factor 40
        f.map.compensatorList.at(0)->PWM_MDC.setValue(2 | 36 << 16);
        interpret(f);
        QCOMPARE(m.MinDutyCycle.value(), 5.0);
        QCOMPARE(m.MaxDutyCycle.value(), 90.0);

        f.map.compensatorList.at(0)->PWM_MDC.unset();
        m.MinDutyCycle.setValue(3);
        m.MaxDutyCycle.setValue(100);
        interpret(f, InterpretDeviceRead);
        QCOMPARE(m.MaxDutyCycle.value(), 100.0);
        QCOMPARE(m.MinDutyCycle.value(), 3.0);
    }

    void deviceReadBack()
    {
        ConversionFixture f(singlePhaseModel, newestRevision);
        BelvantaDataModel& m = *f.model;
        generate(f);
        f.map.MFR_TIMING_FREQ2.setValue(39); // 400 kHz: kcor 23.04
        f.map.MFR_VIN_RD_FACTOR.setValue(10240); // input scale 0.144
        SBelvantaCompOtp& c0 = *f.map.compensatorList.at(0);
        c0.IIR_COEFF_KP_S1.setValue(2304);
        c0.IIR_COEFF_TD1_S1.setValue(2048);
        SBelvantaCompOtp& c1 = *f.map.compensatorList.at(1);
        c1.IIR_COEFF_KP_S1.setValue(0);
        c1.IIR_COEFF_KP_T1.setValue(0);
        m.compensatorList.at(1)->ccmRecord.KI.setValue(3);
        m.compensatorList.at(1)->trzRecord.FNC.setValue(3);
        LogCapture log;
        interpret(f, InterpretDeviceRead);

        QCOMPARE(m.compensatorList.at(0)->ccmRecord.KP.value(), 100.0);
        // ln(2048 / 4096) x 16 MHz / 2 pi.
        QCOMPARE(m.compensatorList.at(0)->ccmRecord.FD.value(), std::log(2.0) * 2546479.0894703255);
        QCOMPARE(m.compensatorList.at(1)->ccmRecord.KI.value(), 0.0);
        QCOMPARE(m.compensatorList.at(1)->trzRecord.FNC.value(), 0.0);
        QCOMPARE(m.R2VIn.value(), 1000.0);
        QCOMPARE(std::round(m.R1VIn.value() * 100) / 100, 5944.44);
        QCOMPARE(m.VInMax.value(), 9.99);
        QCOMPARE(log.count(QStringLiteral("OTP readback, set VOut")), 1);
        QCOMPARE(
            log.count(QStringLiteral("Debugging readback calculations for Ccm compensator")), 5);
        QVERIFY(log.contains(QStringLiteral("    kcor   = 23.04\n")));
        QVERIFY(log.contains(QStringLiteral("    fs     = 1.6e+07\n")));
    }

    void projectAndWriteLeaveDividers_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("project file") << int(InterpretProjectFile);
        QTest::newRow("after a write") << int(InterpretDeviceCache);
    }

    void projectAndWriteLeaveDividers()
    {
        QFETCH(int, type);
        ConversionFixture f(singlePhaseModel, newestRevision);
        BelvantaDataModel& m = *f.model;
        generate(f);
        f.map.MFR_VIN_RD_FACTOR.setValue(10240);
        m.R1VIn.setValue(1234);
        m.R2VIn.setValue(4321);
        m.VInMax.setValue(33);
        LogCapture log;
        interpret(f, eInterpretType(type));
        QCOMPARE(m.R1VIn.value(), 1234.0);
        QCOMPARE(m.R2VIn.value(), 4321.0);
        QCOMPARE(m.VInMax.value(), 33.0);
        QVERIFY(!log.contains(QStringLiteral("OTP readback")));
        QVERIFY(!log.contains(QStringLiteral("Debugging readback")));
    }

    void outputDividers_data()
    {
        QTest::addColumn<QString>("deviceModel");
        QTest::addColumn<int>("scaleLoop");
        QTest::addColumn<bool>("useR2");
        QTest::addColumn<double>("r1");
        QTest::addColumn<double>("r2");
        QTest::newRow("RD51xx 0.5") << singlePhaseModel << 0x2000 << true << 2000.0 << 2000.0;
        QTest::newRow("other 0.5") << dualPhaseModel << 0x2000 << true << 1000.0 << 1000.0;
        QTest::newRow("other 1.005") << dualPhaseModel << 0x4014 << false << 1000.0 << 1000.0;
    }

    void outputDividers()
    {
        QFETCH(QString, deviceModel);
        QFETCH(int, scaleLoop);
        QFETCH(bool, useR2);
        QFETCH(double, r1);
        QFETCH(double, r2);
        ConversionFixture f(deviceModel, newestRevision);
        generate(f);
        f.map.MFR_VOUT_RD_FACTOR.setValue(0);
        f.map.PMB_VOUT_SCALE_LOOP.setValue(scaleLoop);
        interpret(f, InterpretDeviceRead);
        QCOMPARE(f.model->UseR2Div.value(), useR2);
        QCOMPARE(f.model->R1Div.value(), r1);
        QCOMPARE(f.model->R2Div.value(), r2);
    }

    void controlWords()
    {
        ConversionFixture f(dualPhaseModel, newestRevision);
        BelvantaDataModel& m = *f.model;
        generate(f);
        f.map.MFR_CBC_CBCL.setValue(int(0x0064FF9C));
        f.map.MFR_SPECIAL_FUNCTION.setValue(0x00CA);
        f.map.MFR_VIN_RD_FACTOR.setValue(0x0400);
        f.map.MFR_LOW_VIN_ENTER_EXIT.setValue(0x2010);
        m.LowVInOTOffset.setValue(3);
        f.map.MFR_TSENSE_EXT_REFV.setValue(0x400);
        f.map.MFR_TSENSE_EXT_REFV_1.setValue(1);
        f.map.MFR_AMODCNTL.setValue(1 << 23);
        interpret(f);

        QCOMPARE(m.CurrentBalanceLmtNeg.value(), -100.0);
        QCOMPARE(m.CurrentBalanceLmtPos.value(), 100.0);
        QCOMPARE(m.GPIO.value(), 2.0);
        QCOMPARE(m.MfrPSModeFltOtEn.value(), true);
        QCOMPARE(m.LSE.value(), 25.0);
        // Combined words: a seven-bit code of 16 comparator steps.
        QCOMPARE(m.LowVInEnter.value(), 0.125);
        QCOMPARE(m.LowVInExit.value(), 0.25);
        QCOMPARE(m.LowVInOTOffset.value(), 3.0);
        QCOMPARE(m.ExtTempSenEnable.value(), 1.0);
        QCOMPARE(m.extTempOffsets[0].value(), 720.0);
        QCOMPARE(m.extTempOffsets[1].value(), 1.0);
    }

    void externalSensor_data()
    {
        QTest::addColumn<int>("reference");
        QTest::addColumn<int>("amodcntl");
        QTest::addColumn<double>("enable");
        QTest::newRow("no sensor") << 1 << 0 << 0.0;
        QTest::newRow("sensor, bits clear") << 0x400 << 0 << 2.0;
        QTest::newRow("sensor, bit 23") << 0x400 << (1 << 23) << 1.0;
    }

    void externalSensor()
    {
        QFETCH(int, reference);
        QFETCH(int, amodcntl);
        QFETCH(double, enable);
        ConversionFixture f(singlePhaseModel, newestRevision);
        generate(f);
        f.map.MFR_TSENSE_EXT_REFV.setValue(reference);
        f.map.MFR_AMODCNTL.setValue(amodcntl);
        interpret(f);
        QCOMPARE(f.model->ExtTempSenEnable.value(), enable);
        QCOMPARE(f.model->extTempOffsets[1].value(), 1.0);
    }

    void openDividerRow_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<double>("command");
        QTest::newRow("RevB 00.94.40") << "RevB 00.94.40" << 0.0;
        QTest::newRow("RevB 00.95.00") << "RevB 00.95.00" << 5.0;
    }

    void openDividerRow()
    {
        QFETCH(QString, revision);
        QFETCH(double, command);
        ConversionFixture f(QStringLiteral("RM6420L01"), revision);
        generate(f);
        f.map.voutCmdList.at(3)->setValue(0xA000);
        interpret(f, InterpretProjectFile, revision);
        QCOMPARE(f.model->vOutCmdList.at(3)->value(), command);
        QCOMPARE(
            f.model->vOutCmdInfoList.at(3)->toString() == QLatin1String("R1Div=2000, R2Div=open"),
            command == 0);
    }

    void pinChoicesAfterAWrite_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("compPin");
        QTest::newRow("project file") << int(InterpretProjectFile) << 0.0;
        QTest::newRow("after a write") << int(InterpretDeviceCache) << 2.0;
    }

    void pinChoicesAfterAWrite()
    {
        QFETCH(int, type);
        QFETCH(double, compPin);
        ConversionFixture f(singlePhaseModel, newestRevision);
        f.model->CompPinConfig.setValue(2);
        generate(f);
        f.map.MFR_PIN_CONFIG.setValue(0);
        interpret(f, eInterpretType(type));
        QCOMPARE(f.model->CompPinConfig.value(), compPin);
    }

    void svidOnlyWithItsFeature()
    {
        ScopedServices scoped;
        ConversionFixture f(singlePhaseModel, newestRevision);
        generate(f);
        f.map.MFR_SVID_CTRL.setValue(0x0A21);
        interpret(f);
        QCOMPARE(f.model->SvidCtrlDetectCnt.value(), 0.0);

        scoped.services.extraFeatures = 0x20;
        interpret(f);
        QCOMPARE(f.model->SvidCtrlEn.value(), true);
        QCOMPARE(f.model->SvidCtrlAnyCmd.value(), true);
        QCOMPARE(f.model->SvidCtrlDetectCnt.value(), 10.0);
    }

    void outputsHeldForTheLoadedDevice_data()
    {
        QTest::addColumn<bool>("ownModel");
        QTest::newRow("the device's own model") << true;
        QTest::newRow("another device is loaded") << false;
    }

    void outputsHeldForTheLoadedDevice()
    {
        QFETCH(bool, ownModel);
        ScopedServices scoped;
        ConversionFixture f(singlePhaseModel, newestRevision);
        BelvantaDataModel& m = *f.model;
        m.VOutOn.setValue(0.9);
        generate(f);
        m.VOutOn.setValue(1.0);
        m.VOut.setValue(1.0);
        const double ovWarn = eventOf(m, CommonDataModel::VoutOVEvent).Warn.value();
        const auto other = f.freshModel();
        scoped.services.loadedModel = ownModel ? &m : other.get();
        f.map.MFR_PIN_CONFIG.setValue(1 << 5);
        f.map.PMB_VOUT_OV_WARN_LIMIT.setValue(0x123);
        interpret(f, InterpretDeviceRead);

        if (ownModel) {
            QCOMPARE(f.map.PMB_VOUT_CMD.value(), 0x2000);
            QCOMPARE(m.VOutOn.value(), 1.0);
            QCOMPARE(m.VOut.value(), 1.0);
            QCOMPARE(eventOf(m, CommonDataModel::VoutOVEvent).Warn.value(), ovWarn);
        } else {
            QCOMPARE(f.map.PMB_VOUT_CMD.value(), QFormat::encode(0.9, 3, 13, false));
            QCOMPARE(m.VOutOn.value(),
                QFormat::decode(QFormat::encode(0.9, 3, 13, false), 3, 13, false));
        }
    }

    void zeroScalesKeepValues()
    {
        ConversionFixture f(singlePhaseModel, newestRevision);
        BelvantaDataModel& m = *f.model;
        generate(f);
        f.map.MFR_VIN_RD_FACTOR.setValue(0);
        f.map.MFR_VOUT_RD_FACTOR.setValue(0);
        f.map.PMB_VOUT_SCALE_LOOP.setValue(0);
        f.map.MFR_IOUT_RD_FACTOR.setValue(0);
        f.map.MFR_TIMING_FREQ2.setValue(0x3FF);
        f.map.compensatorList.at(0)->IIR_COEFF_KP_S1.setValue(100);
        const double vinUV = eventOf(m, CommonDataModel::VInUVEvent).Fault.value();
        const double voutOV = eventOf(m, CommonDataModel::VoutOVEvent).Warn.value();
        const double iocFault = eventOf(m, CommonDataModel::IOutOCEvent).Fault.value();
        const double vinDiv = m.VInFbDiv.value();
        const double voutDiv = m.VOutFbDiv.value();
        interpret(f, InterpretDeviceRead);

        QCOMPARE(eventOf(m, CommonDataModel::VInUVEvent).Fault.value(), vinUV);
        QCOMPARE(eventOf(m, CommonDataModel::VoutOVEvent).Warn.value(), voutOV);
        QCOMPARE(eventOf(m, CommonDataModel::IOutOCEvent).Fault.value(), iocFault);
        QCOMPARE(m.VInFbDiv.value(), vinDiv);
        QCOMPARE(m.VOutFbDiv.value(), voutDiv);
        for (DMTValue* value : m.values(true, true)) {
            if (auto* number = qobject_cast<DMTDouble*>(value))
                QVERIFY2(std::isfinite(number->value()), qPrintable(value->abbrev()));
        }
    }

    void otherModelsLeftAlone()
    {
        ConversionFixture f(singlePhaseModel, newestRevision);
        generate(f);
        CommonDataModel common(0);
        common.setup(QStringLiteral("RM6430L01"));
        const double vout = common.VOut.value();
        f.map.PMB_VOUT_CMD.setValue(0x1234);
        QString name = singlePhaseModel;
        QCOMPARE(f.map.interpret(common, newestRevision, name, InterpretProjectFile), false);
        QCOMPARE(common.VOut.value(), vout);
    }
};

VRC_TEST_MAIN(TestBelvantaOtpInterpretation)
#include "tst_belvantaotpinterpretation.moc"
