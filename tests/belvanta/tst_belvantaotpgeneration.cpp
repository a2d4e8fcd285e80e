#include "ConversionFixture.h"
#include "LogCapture.h"
#include "TestEnvironment.h"

#include <QtTest>

using namespace vrctest;

namespace {

// Compensator k in use with coefficients in both register groups.
void fillCompensator(BelvantaDataModel& m, int k)
{
    SCompComp& comp = *m.compensatorList.at(k);
    comp.ccmRecord.KP.setValue(1.5);
    int n = 100;
    for (CompensatorRecord* r : { &comp.ccmRecord, &comp.trzRecord }) {
        for (DMTDouble* v : { &r->RegKP, &r->RegKI, &r->RegKD, &r->RegTD1, &r->RegTD2, &r->RegKP_2,
                 &r->RegKI_2, &r->RegKD_2, &r->RegTD1_2, &r->RegTD2_2 })
            v->setValue(n++);
    }
    if (k > 0) {
        m.CompPinConfig.setValue(2);
        m.CompPinRows.setValue(2);
        m.compSelectionList.at(1)->setValue(k);
    }
    m.updateCompIsUsedList();
}

} // namespace

// OTP values computed from a Belvanta parameter model, checked against the
// words the device expects.
class TestBelvantaOtpGeneration : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useDeviceCatalogue(); }

    void startCondition_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("word");
        QTest::newRow("0") << 0 << 0x00;
        QTest::newRow("1") << 1 << 0x18;
        QTest::newRow("2") << 2 << 0x16;
        QTest::newRow("3") << 3 << 0x14;
        QTest::newRow("4") << 4 << 0x1E;
        QTest::newRow("5") << 5 << 0x1C;
    }

    void startCondition()
    {
        QFETCH(int, start);
        QFETCH(int, word);
        ConversionFixture f(singlePhaseModel, newestRevision);
        f.model->StartCond.setValue(start);
        f.map.generate(*f.model, QString(), false);
        QCOMPARE(f.map.PMB_ON_OFF_CFG.value(), word);
    }

    void outputOffsetInMillivolts_data()
    {
        QTest::addColumn<double>("millivolts");
        QTest::addColumn<int>("word");
        QTest::newRow("1 mV") << 1.0 << 8;
        QTest::newRow("10 mV") << 10.0 << 82;
        QTest::newRow("999 mV") << 999.0 << 0x1FF8;
        QTest::newRow("-999 mV") << -999.0 << 0xE008;
        QTest::newRow("lowest") << -4000.0 << 0x8000;
        QTest::newRow("highest") << 3999.8779296875 << 0x7FFF;
        QTest::newRow("beyond the field") << 5000.0 << 0x7FFF;
    }

    // The offset is entered in millivolts and written in volts (1/8192 V
    // steps); a word read back gives millivolts again.
    void outputOffsetInMillivolts()
    {
        QFETCH(double, millivolts);
        QFETCH(int, word);
        ConversionFixture f(singlePhaseModel, newestRevision);
        f.model->VOutCalOffset.setValue(millivolts);
        f.map.generate(*f.model, QString(), false);
        QCOMPARE(f.map.PMB_VOUT_CAL_OFFSET.value() & 0xFFFF, word);

        auto readBack = f.freshModel();
        QString name = singlePhaseModel;
        f.map.interpret(*readBack, newestRevision, name, InterpretDeviceRead);
        QCOMPARE(readBack->VOutCalOffset.value(), qint16(word) * 1000.0 / 8192);
    }

    void outputCommandAndSequencer()
    {
        ConversionFixture f(singlePhaseModel, newestRevision);
        BelvantaDataModel& m = *f.model;
        m.VOutFbDiv.setValue(1);
        m.VOutOn.setValue(1.0);
        m.VOutOff.setValue(1.0);
        m.TmRsltn.setValue(7.8125);
        m.TmOnDelay.setValue(1.0);
        QCOMPARE(f.map.generate(m, QString(), false), false);

        QCOMPARE(f.map.PMB_VOUT_CMD.value(), 0x2000);
        // 1.0 V in 1.40625 mV steps.
        QCOMPARE(f.map.MFR_VOUT_OFF_CODE.value(), 711);
        // Resolution 7.8125 us is 25 ticks of 15 clocks: prescaler 24.
        QCOMPARE(f.map.MFR_SEQ_SPRE.value(), 24 | 14 << 16);
        QCOMPARE(f.map.PMB_TON_DELAY.value(), 128);
        QCOMPARE(f.map.MFR_SEQ_DLYR_SCALE.value(), 1);
        QVERIFY(f.map.MFR_SEQ_SCTL0.value() & 1);
        // Equal on and off codes: no fall slope.
        QCOMPARE(f.map.PMB_TOFF_FALL.value(), 0);
    }

    void temperatureLimits()
    {
        ConversionFixture f(singlePhaseModel, newestRevision);
        BelvantaDataModel& m = *f.model;
        m.ExtTempSen.setValue(0);
        m.IntTempSen.setValue(0);
        eventOf(m, CommonDataModel::ExtTOTEvent).Fault.setValue(125);
        eventOf(m, CommonDataModel::IntTOTEvent).Fault.setValue(125);
        f.map.generate(m, QString(), false);
        // -142 as a 12-bit code, widened: a zero sensitivity falls back to
        // -0.703125 (external) and 0.703125 (internal).
        QCOMPARE(f.map.PMB_OT_FAULT_LIMIT.value(), 0xFF72);
        QCOMPARE(f.map.MFR_IOT_FAULT_LIMIT.value(), 142);
    }

    void externalSensorOff_data()
    {
        QTest::addColumn<double>("enable");
        QTest::addColumn<int>("reference");
        QTest::addColumn<int>("sensorBits");
        QTest::newRow("no sensor") << 0.0 << 1 << 0;
        QTest::newRow("sensor") << 1.0 << 0x400 << 3;
    }

    void externalSensorOff()
    {
        QFETCH(double, enable);
        QFETCH(int, reference);
        QFETCH(int, sensorBits);
        ConversionFixture f(dualPhaseModel, newestRevision);
        f.model->ExtTempSenEnable.setValue(enable);
        f.model->extTempOffsets[0].setValue(720);
        f.model->extTempOffsets[1].setValue(720);
        f.map.generate(*f.model, QString(), false);
        QCOMPARE(f.map.MFR_TSENSE_EXT_REFV.value(), reference);
        QCOMPARE(f.map.MFR_TSENSE_EXT_REFV_1.value(), reference);
        QCOMPARE((f.map.MFR_AMODCNTL.value() >> 22) & 3, sensorBits);
    }

    void pinConfiguration_data()
    {
        QTest::addColumn<double>("sync");
        QTest::addColumn<bool>("noPinSelection");
        QTest::addColumn<int>("pinBits");
        QTest::addColumn<int>("syncBits");
        // Bits 4 and 5 (pin-selected compensator and output), 9 to 11 (sync).
        QTest::newRow("sync -1") << -1.0 << false << (0x30 | 0xE00) << 0;
        QTest::newRow("sync 4") << 4.0 << false << (0x30 | 0xA00) << 4;
        QTest::newRow("writing to a device") << 0.0 << true << 0 << 0;
    }

    void pinConfiguration()
    {
        QFETCH(double, sync);
        QFETCH(bool, noPinSelection);
        QFETCH(int, pinBits);
        QFETCH(int, syncBits);
        ConversionFixture f(singlePhaseModel, newestRevision);
        BelvantaDataModel& m = *f.model;
        m.SyncControl.setValue(sync);
        m.CompPinConfig.setValue(2);
        m.VOutPinConfig.setValue(1);
        f.map.generate(m, QString(), noPinSelection);
        QCOMPARE(f.map.MFR_PIN_CONFIG.value() & 0xE30, pinBits);
        QCOMPARE(f.map.MFR_SYNC_SCCTL.value() & 7, syncBits);
    }

    void outputVoltageRows()
    {
        ConversionFixture f(singlePhaseModel, newestRevision);
        BelvantaDataModel& m = *f.model;
        for (int i = 0; i < m.vOutCmdList.size(); ++i)
            m.vOutCmdList.at(i)->setValue(0.5 + 0.01 * i);
        m.vOutCmdList.at(1)->setValue(0);
        m.VOutPinRows.setValue(3);
        f.map.generate(m, QString(), false);
        QCOMPARE(f.map.voutCmdList.at(0)->value(), 0x1000);
        QCOMPARE(f.map.voutCmdList.at(1)->value(), 0);
        QVERIFY(f.map.voutCmdList.at(2)->value() != 0);
        for (int i = 3; i < f.map.voutCmdList.size(); ++i)
            QCOMPARE(f.map.voutCmdList.at(i)->value(), 0);
        // A row that encodes to 0 leaves its bit clear.
        QCOMPARE(f.map.VOUT_CMD_HDR_0.value(), 0x0005);
        QCOMPARE(f.map.VOUT_CMD_HDR_1.value(), 0);
    }

    void compensatorInUse()
    {
        ConversionFixture f(singlePhaseModel, newestRevision);
        BelvantaDataModel& m = *f.model;
        fillCompensator(m, 0);
        m.IOutRvrsOCEnable.setValue(false);
        m.compensatorList.at(0)->BrkEnable.setValue(false);
        m.compensatorList.at(0)->ATREnable.setValue(false);
        m.MfrDelmtLseSync.setValue(0);
        m.MfrDelmtLseSign.setValue(0);
        QVERIFY(m.isCompUsed(0) && !m.isCompEmpty(0));
        f.map.generate(m, QString(), false);

        const SBelvantaCompOtp& c = *f.map.compensatorList.at(0);
        QCOMPARE(c.IIR_COEFF_KP_S1.value(), 100);
        QCOMPARE(c.IIR_COEFF_TD2_T1.value(), 114);
        QCOMPARE(c.IIR_COEFF_KP_S2.value(), 105);
        // Both limits off.
        QCOMPARE(c.DELMT.value(), 0x1FFF2000);
        QCOMPARE(c.PWM_RESTART.value(), 0xFFFF);
        QCOMPARE(c.PWM_RESTART_1.value(), 0xFFFF);
        QCOMPARE(c.PCTL.value() & (1 << 24), 0);
        // Compensator 0 has no header word in the image.
        QCOMPARE(c.HEADER.value(), 1);
        QVERIFY(!f.map.findValue(QStringLiteral("C0_HEADER")));
        // The unused compensators end as 0, header included.
        for (int k = 1; k < f.map.compensatorList.size(); ++k) {
            for (const OtpValue* v : f.map.compensatorList.at(k)->section.values())
                QVERIFY2(v->isSet() && v->value() == 0, qPrintable(v->name()));
        }
    }

    void activeBreakFromCalculatedDefault()
    {
        ConversionFixture f(singlePhaseModel, newestRevision);
        BelvantaDataModel& m = *f.model;
        fillCompensator(m, 0);
        SCompComp& comp = *m.compensatorList.at(0);
        m.IlimitFactor.setValue(1);
        comp.BrkEnable.setValue(true);
        comp.BrkForced.setValue(0);
        comp.BrkCalcDef.setValue(-1);
        f.map.generate(m, QString(), false);
        // -1 A in Q6.7 over 14 bits.
        QCOMPARE((f.map.compensatorList.at(0)->DELMT.value() >> 16) & 0x3FFF, 0x3F80);
    }

    void nonLinearGainByRevision_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<int>("thresholdShift");
        QTest::addColumn<int>("kpnl3Flags");
        QTest::addColumn<int>("td2Flags");
        QTest::newRow("RevB 0.9.6.0") << "RevB 0.9.6.0" << 8 << 0 << 0xC000;
        QTest::newRow("RevB 0.9.4.0") << "RevB 0.9.4.0" << 20 << 0xC00 << 0;
        QTest::newRow("RevB 0.9.3.0") << "RevB 0.9.3.0" << 20 << 0xC00 << 0;
        QTest::newRow("RevB 00.92.10") << "RevB 00.92.10" << 20 << 0 << 0;
    }

    void nonLinearGainByRevision()
    {
        QFETCH(QString, revision);
        QFETCH(int, thresholdShift);
        QFETCH(int, kpnl3Flags);
        QFETCH(int, td2Flags);
        ConversionFixture f(singlePhaseModel, revision);
        BelvantaDataModel& m = *f.model;
        fillCompensator(m, 0);
        SCompComp& comp = *m.compensatorList.at(0);
        comp.SSScaling.setValue(true);
        comp.NLPEnable.setValue(true);
        comp.trzRecord.RegKP.setValue(40);
        m.PhasePhmodeCfg.setValue(0);
        for (int i = 0; i < 4; ++i) {
            m.kpnlGainFactorList.at(i)->setValue(1 + 0.5 * i);
            m.kpnlThresholdList.at(i)->setValue(10 * (i + 1));
        }
        f.map.generate(m, QString(), false);

        const SBelvantaCompOtp& c = *f.map.compensatorList.at(0);
        for (int i = 0; i < 4; ++i) {
            const int word = c.kpnlValues.at(i)->value() & ~(i == 3 ? kpnl3Flags : 0);
            QCOMPARE(word, int(40 * (1 + 0.5 * i)) | 10 * (i + 1) << thresholdShift);
        }
        // With 16-bit steps bits 10 and 11 belong to the threshold.
        if (thresholdShift == 20)
            QCOMPARE(c.IIR_COEFF_KPNL_3.value() & 0xC00, kpnl3Flags);
        QCOMPARE(c.IIR_COEFF_TD2_S2.value() & 0xC000, td2Flags);
    }

    void nonLinearGainOff()
    {
        ConversionFixture f(dualPhaseModel, newestRevision);
        BelvantaDataModel& m = *f.model;
        fillCompensator(m, 0);
        SCompComp& comp = *m.compensatorList.at(0);
        comp.NLPEnable.setValue(false);
        comp.trzRecord.RegKP.setValue(40);
        comp.trzRecord.RegKP_2.setValue(60);
        // Phase mode 5 takes the second group's KP.
        m.PhasePhmodeCfg.setValue(5);
        f.map.generate(m, QString(), false);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(f.map.compensatorList.at(0)->kpnlValues.at(i)->value() & 0xFF, 60);
        }
    }

    void singlePhaseLeavesPhaseWordsZero()
    {
        ConversionFixture f(singlePhaseModel, newestRevision);
        BelvantaDataModel& m = *f.model;
        m.CurrentBalanceLmtNeg.setValue(-100);
        m.CurrentBalanceLmtPos.setValue(100);
        m.PhasePhenTew.setValue(9);
        m.PhaseLpfEn.setValue(true);
        f.map.generate(m, QString(), false);
        for (const OtpValue* v : { &f.map.MFR_CBC_CBCL, &f.map.MFR_CBC_CBCGC, &f.map.MFR_VRC_PHCTL,
                 &f.map.MFR_VRC_PHEVTEN, &f.map.MFR_VRC_PHBLNK, &f.map.MFR_CBC_EN })
            QCOMPARE(v->value(), 0);
        QCOMPARE(f.map.MFR_ISLPF.value() & 1, 1);

        ConversionFixture dual(dualPhaseModel, newestRevision);
        dual.model->CurrentBalanceLmtNeg.setValue(-100);
        dual.model->CurrentBalanceLmtPos.setValue(100);
        dual.map.generate(*dual.model, QString(), false);
        QCOMPARE(quint32(dual.map.MFR_CBC_CBCL.value()), 0x0064FF9Cu);
    }

    void modelWords_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<QString>("text");
        // Outside the four-word revisions the firmware knows a shorter name.
        QTest::newRow("outside") << "RevB 00.98.30"
                                 << "6430L1";
        QTest::newRow("four words") << "RevB 00.98.40"
                                    << "6430L01";
    }

    void modelWords()
    {
        QFETCH(QString, revision);
        QFETCH(QString, text);
        ConversionFixture f(singlePhaseModel, revision);
        f.map.generate(*f.model, QString(), false);
        QByteArray expected = text.toLatin1();
        expected.append(QByteArray(8 - expected.size(), '\0'));
        for (int i = 0; i < 4; ++i) {
            const int word = uchar(expected[2 * i]) | uchar(expected[2 * i + 1]) << 8;
            QCOMPARE(f.map.modelList.at(i)->value(), word);
        }
    }

    void hexTexts_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("word");
        QTest::newRow("bit 31 kept") << "WaferLot1"
                                     << "0x80000001"
                                     << "WAFER_LOT1" << int(0x80000001);
        QTest::newRow("not hexadecimal") << "TrimPsu2"
                                         << "XYZ"
                                         << "TRIM_PSU2" << 0;
        QTest::newRow("too wide for 16 bits") << "TrimPsu3"
                                              << "12345"
                                              << "TRIM_PSU3" << 0xFFFF;
        QTest::newRow("nine digits") << "C0TransCfgTsc1325_1525"
                                     << "0x123456789"
                                     << "C0_TRANS_CFG_TSC_1325_1525" << 0;
        QTest::newRow("32 bits") << "C0TransCfgTsc1525_2525"
                                 << "FFFFFFFF"
                                 << "C0_TRANS_CFG_TSC_1525_2525" << -1;
    }

    void hexTexts()
    {
        QFETCH(QString, parameter);
        QFETCH(QString, text);
        QFETCH(QString, value);
        QFETCH(int, word);
        ConversionFixture f(singlePhaseModel, newestRevision);
        auto* hex = qobject_cast<DMTHexCode*>(f.model->find(parameter, true));
        QVERIFY(hex);
        hex->setValue(text);
        f.map.generate(*f.model, QString(), false);
        QCOMPARE(f.word(value), word);
    }

    void scalingRowOfNoCompensator()
    {
        ConversionFixture f(singlePhaseModel, newestRevision);
        BelvantaDataModel& m = *f.model;
        fillCompensator(m, 0);
        m.compSelectionList.at(0)->setValue(0);
        m.compScalingList.at(0)->setValue(1.5);
        {
            // The model derives the rows from the pin rows; -1 is a legal row value.
            const QSignalBlocker blocker(m.compSelectionList.at(1));
            m.compSelectionList.at(1)->setValue(-1);
        }
        m.compScalingList.at(1)->setValue(1.5);
        f.map.generate(m, QString(), false);
        QCOMPARE(f.map.scalingList.at(0)->value(), 0x180);
        QCOMPARE(f.map.scalingList.at(1)->value(), 0);
        QCOMPARE(f.map.COMPENSATOR_SCALING_HDR_0.value() & 3, 1);
    }

    void unknownSwitchingFrequency()
    {
        ConversionFixture f(singlePhaseModel, newestRevision);
        BelvantaDataModel& m = *f.model;
        m.SwitchFreq.setValue(400001);
        m.MfrHkadcAcqdlyFast.setValue(100);
        LogCapture log;
        f.map.generate(m, QString(), false);
        QCOMPARE(log.count(QStringLiteral("failed to find switching frequency 400001")), 2);
        // The delay of the parameter stays (100 ns in 576 MHz periods).
        QCOMPARE(f.map.MFR_HKADC_ACQDLY_FAST.value(), 57);
        QCOMPARE(f.map.MFR_VINFFADV_T1_CFG.value(), 0);
        QCOMPARE(f.map.MFR_VINFFADV_DELTA.value(), 0);
        QVERIFY(f.map.MFR_VINFFADV_DELTA.isSet());

        m.SwitchFreq.setValue(400000);
        f.map.generate(m, QString(), false);
        QCOMPARE(f.map.MFR_HKADC_ACQDLY_FAST.value(), 13);
        QCOMPARE(f.map.MFR_VINFFADV_T1_CFG.value(), 64 << 8 | 36);
        QCOMPARE(f.map.MFR_VINFFADV_DELTA.value(), 10918);
    }

    void variantsFollowTheLayout()
    {
        // A caller's revision that differs from the layout must not put
        // 32-bit gain steps into 16-bit words.
        ConversionFixture f(singlePhaseModel, QStringLiteral("RevB 0.9.6.0"));
        BelvantaDataModel& m = *f.model;
        fillCompensator(m, 0);
        m.kpnlThresholdList.at(0)->setValue(10);
        m.BaseCompensator.setValue(0);
        m.BaseCompensatorScaler.setValue(1.5);
        f.map.generate(m, QStringLiteral("RevB 00.92.10"), false);
        QCOMPARE(f.map.compensatorList.at(0)->IIR_COEFF_KPNL_0.bits(), 16);
        QCOMPARE(f.map.compensatorList.at(0)->IIR_COEFF_KPNL_0.value() >> 8, 10);
        QCOMPARE(f.map.MFR_RTUNE_CONFIG.value(), 0x180 << 4);
    }

    void bodePlotTestTruncated_data()
    {
        QTest::addColumn<double>("test");
        QTest::addColumn<int>("stored");
        QTest::newRow("2.9") << 2.9 << 2;
        QTest::newRow("-0.5") << -0.5 << 0;
    }

    void bodePlotTestTruncated()
    {
        QFETCH(double, test);
        QFETCH(int, stored);
        ConversionFixture f(singlePhaseModel, newestRevision);
        f.model->BodePlotTest.setValue(test);
        f.map.generate(*f.model, QString(), false);
        QCOMPARE(f.map.bodePlotTest, stored);
    }

    void everyPlacedValueSet()
    {
        for (const QString& revision : addressPlanRevisions()) {
            ConversionFixture f(dualPhaseModel, revision);
            f.map.generate(*f.model, QString(), false);
            for (const OtpValue* v : f.map.values()) {
                QVERIFY2(v->isSet(), qPrintable(revision + ' ' + v->name()));
                if (v->isReserved())
                    QCOMPARE(v->value(), 0);
            }
            QCOMPARE(f.map.MFR_ACL_LIMIT.value(), 0x0FFF);
            QCOMPARE(f.map.MFR_CBC_EN.value(), 0);
        }
    }

    void otherModelsLeftAlone()
    {
        ConversionFixture f(singlePhaseModel, newestRevision);
        f.map.generate(*f.model, QString(), false);
        const QMap<int, int> before = f.map.getOtpData();
        CommonDataModel common(0);
        common.setup(QStringLiteral("RM6430L01"));
        QCOMPARE(f.map.generate(static_cast<CommonDataModel&>(common), QString(), false), false);
        QCOMPARE(f.map.getOtpData(), before);
    }
};

VRC_TEST_MAIN(TestBelvantaOtpGeneration)
#include "tst_belvantaotpgeneration.moc"
