#include "TestEnvironment.h"

#include "Globals.h"
#include "LogCapture.h"
#include "PimoDataModel.h"
#include "PimoModelSupport.h"

#include <QtTest>

#include <cmath>
#include <memory>

// Fault-response words of the Pimo model: delay quantisation, encoding,
// description, decoding and the round trip of a word read back.
class TestPimoFaultResponse : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void encoding_data();
    void encoding();
    void decoding_data();
    void decoding();
    void roundTrip_data();
    void roundTrip();
    void decodedChoiceYieldsToABetterRetry();
    void editedDelaysGiveTheWordOfAFreshModel_data();
    void editedDelaysGiveTheWordOfAFreshModel();
    void onlyTheSendersGroupIsRecalculated();
    void description();
    void badInput();
    void zeroPrescalerKeepsTheUnits();
};

using pimomodeltest::makeModel;

namespace {

ProtectionEvent& group(PimoDataModel& model, const QString& prefix)
{
    for (ProtectionEvent* e : model.protectionEventList) {
        if (e->Fault.abbrev() == prefix + QLatin1String("Fault"))
            return *e;
    }
    qFatal("no protection group %s", qPrintable(prefix));
}

} // namespace

void TestPimoFaultResponse::cleanup()
{
    ModeFlags::expert = false;
}

void TestPimoFaultResponse::encoding_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<double>("delay");
    QTest::addColumn<double>("retryDelay");
    QTest::addColumn<int>("retries");
    QTest::addColumn<int>("response");
    QTest::addColumn<bool>("hiz");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("faultUnit");
    QTest::addColumn<int>("retryUnit");
    QTest::addColumn<double>("faultMs");
    QTest::addColumn<double>("retryMs");
    QTest::addColumn<QString>("text");

    // 2 x 1 ms and 4 x 0.5 ms are exact; the later wins and the retry search
    // stays in row 4 (4, 40, 400, 4000 ms).
    QTest::newRow("2 ms, retry 100 ms")
        << "VoutOV" << 2.0 << 100.0 << 0 << 1 << false << 4 << 5 << 1 << 2.0 << 40.0 << "0x5544";
    QTest::newRow("same in a Pimo-only group")
        << "Temp2" << 2.0 << 100.0 << 0 << 1 << false << 4 << 5 << 1 << 2.0 << 40.0 << "0x5544";
    // 1 x 1000 ms and 2 x 500 ms: count 2, unit 5; bit 14 only.
    QTest::newRow("ExtTOT 1000 ms")
        << "ExtTOT" << 1000.0 << 0.0 << 0 << 2 << false << 2 << 5 << 0 << 1000.0 << 0.0 << "0x5442";
    QTest::newRow("IntTOT ignores HiZ")
        << "IntTOT" << 1000.0 << 0.0 << 0 << 2 << true << 2 << 5 << 0 << 1000.0 << 0.0 << "0x5442";
    QTest::newRow("IOutOC without response")
        << "IOutOC" << 0.0 << 0.0 << 0 << 0 << false << 0 << 0 << 0 << 0.0 << 0.0 << "0x0040";
    QTest::newRow("IOutOC delayed")
        << "IOutOC" << 2.0 << 100.0 << 0 << 1 << false << 4 << 5 << 1 << 2.0 << 40.0 << "0x5584";
    QTest::newRow("IOutOC at once")
        << "IOutOC" << 0.0 << 0.0 << 0 << 2 << false << 0 << 0 << 0 << 0.0 << 0.0 << "0x20C0";
    // No delay: the word still carries retries, the response and HiZ.
    QTest::newRow("no delays") << "VoutOV" << 0.0 << 0.0 << 3 << 2 << true << 0 << 0 << 0 << 0.0
                               << 0.0 << "0xA098";
    // Closer to a count of 0 than to 1 us: responds at once.
    QTest::newRow("below half a unit")
        << "VoutOV" << 0.0004 << 0.0 << 0 << 1 << false << 0 << 7 << 0 << 0.0 << 0.0 << "0x5C80";
    // Without a fault delay the retry search chooses the count.
    QTest::newRow("retry only") << "VoutOV" << 0.0 << 300.0 << 0 << 1 << false << 3 << 0 << 2 << 0.0
                                << 300.0 << "0x4283";
    QTest::newRow("retries without end")
        << "VInOV" << 0.0 << 0.0 << 7 << 1 << false << 0 << 0 << 0 << 0.0 << 0.0 << "0x40B8";
    QTest::newRow("retries beyond the field")
        << "VInOV" << 0.0 << 0.0 << 9 << 1 << false << 0 << 0 << 0 << 0.0 << 0.0 << "0x40B8";
    QTest::newRow("delay beyond the longest") << "VoutOV" << 20.0 << 8000.0 << 0 << 2 << false << 7
                                              << 7 << 3 << 17.5 << 7000.0 << "0x3F47";
}

void TestPimoFaultResponse::encoding()
{
    QFETCH(QString, prefix);
    QFETCH(double, delay);
    QFETCH(double, retryDelay);
    QFETCH(int, retries);
    QFETCH(int, response);
    QFETCH(bool, hiz);

    auto model = makeModel();
    ProtectionEvent& e = group(*model, prefix);
    e.hasEvent.setValue(true);
    e.hasHiz.setValue(hiz);
    e.Retries.setValue(retries);
    e.Response.setValue(response);
    e.Delay.setValue(delay);
    e.DelayRetry.setValue(retryDelay);

    QTEST(int(e.CalcDelayScaled.value()), "count");
    QTEST(int(e.CalcDelayFltScaler.value()), "faultUnit");
    QTEST(int(e.CalcDelayRtyScaler.value()), "retryUnit");
    QTEST(e.CalcDelayFltMsF.value(), "faultMs");
    QTEST(e.CalcDelayRtyMsF.value(), "retryMs");
    QTEST(e.CalcFaultResponse.value(), "text");

    // A full recalculation gives the same.
    const QString text = e.CalcFaultResponse.value();
    model->recalculate();
    QCOMPARE(e.CalcFaultResponse.value(), text);
}

void TestPimoFaultResponse::decoding_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("word");
    QTest::addColumn<bool>("hizBefore");
    QTest::addColumn<bool>("event");
    QTest::addColumn<double>("delay");
    QTest::addColumn<double>("retryDelay");
    QTest::addColumn<int>("retries");
    QTest::addColumn<int>("response");
    QTest::addColumn<bool>("hiz");

    QTest::newRow("0x5544") << "VoutOV" << 0x5544 << true << true << 2.0 << 40.0 << 0 << 1 << false;
    QTest::newRow("IOutOC code 1 is off")
        << "IOutOC" << 0x5544 << true << false << 0.0 << 0.0 << 0 << 0 << true;
    QTest::newRow("IOutOC code 2 is delayed")
        << "IOutOC" << 0x5584 << false << true << 2.0 << 40.0 << 0 << 1 << false;
    QTest::newRow("code 3 responds at once")
        << "VInUV" << 0x20C4 << false << true << 0.0 << 4.0 << 0 << 2 << false;
    QTest::newRow("off keeps HiZ on")
        << "VInUV" << 0x0000 << true << false << 0.0 << 0.0 << 0 << 0 << true;
    QTest::newRow("off keeps HiZ off")
        << "VInUV" << 0x8000 << false << false << 0.0 << 0.0 << 0 << 0 << false;
    QTest::newRow("retries without end")
        << "CbcLim" << 0xC07B << false << true << 0.003 << 3.0 << 7 << 1 << true;
    QTest::newRow("ExtTOT in milliseconds")
        << "ExtTOT" << 0x5442 << false << true << 1000.0 << 2.0 << 0 << 2 << false;
    QTest::newRow("only the low 16 bits")
        << "VoutOV" << 0x7FFF5544 << true << true << 2.0 << 40.0 << 0 << 1 << false;
}

void TestPimoFaultResponse::decoding()
{
    QFETCH(QString, prefix);
    QFETCH(int, word);
    QFETCH(bool, hizBefore);

    auto model = makeModel();
    ProtectionEvent& e = group(*model, prefix);
    e.hasHiz.setValue(hizBefore);
    e.Delay.setValue(5);
    e.DelayRetryMultiplier.setValue(3);
    model->decodeFaultResponse(e, word);

    QTEST(e.hasEvent.value(), "event");
    QTEST(e.Delay.value(), "delay");
    QTEST(e.DelayRetry.value(), "retryDelay");
    QTEST(int(e.Retries.value()), "retries");
    QTEST(int(e.Response.value()), "response");
    QTEST(e.hasHiz.value(), "hiz");
    QCOMPARE(e.DelayRetryMultiplier.value(), 1.0);
}

void TestPimoFaultResponse::roundTrip_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("word");
    QTest::addColumn<bool>("hiz");

    QTest::newRow("0x5544") << "VoutOV" << 0x5544 << false;
    // 2 x 1 ms with a 20 ms retry: the later 4 x 0.5 ms would make 0x5444.
    QTest::newRow("0x5942") << "VoutOV" << 0x5942 << false;
    QTest::newRow("0x5942 in Temp1") << "Temp1" << 0x5942 << false;
    QTest::newRow("ExtTOT 0x5442") << "ExtTOT" << 0x5442 << false;
    // 2 x 500 ms, written by another tool as 1 x 1000 ms.
    QTest::newRow("IntTOT 0x5841") << "IntTOT" << 0x5841 << false;
    QTest::newRow("IOutOC delayed") << "IOutOC" << 0x5584 << false;
    QTest::newRow("IOutOC off") << "IOutOC" << 0x8040 << true;
    QTest::newRow("IOutOC at once") << "IOutOC" << 0x20C0 << false;
    QTest::newRow("retry only") << "VoutOV" << 0x4283 << false;
    QTest::newRow("no delays") << "VoutOV" << 0xA098 << true;
    QTest::newRow("retries without end") << "AfeOVL" << 0x40B8 << false;
    QTest::newRow("longest delays") << "VOutUV" << 0x3F47 << false;
    // 2 x 25 us, where 5 x 10 us is the later candidate; 200 ms retries.
    QTest::newRow("25 us units") << "PTOk" << 0x4E42 << false;
}

void TestPimoFaultResponse::roundTrip()
{
    QFETCH(QString, prefix);
    QFETCH(int, word);
    QFETCH(bool, hiz);
    const QString text
        = QStringLiteral("0x") + QString::number(word, 16).rightJustified(4, '0').toUpper();

    // Decoded with the signals connected.
    auto model = makeModel();
    ProtectionEvent& e = group(*model, prefix);
    e.hasHiz.setValue(hiz);
    model->decodeFaultResponse(e, word);
    QCOMPARE(e.CalcFaultResponse.value(), text);
    // Recalculated again, and as read back inside a load.
    model->recalculate();
    QCOMPARE(e.CalcFaultResponse.value(), text);

    auto loaded = makeModel();
    ProtectionEvent& l = group(*loaded, prefix);
    l.hasHiz.setValue(hiz);
    loaded->startBulkOperation();
    loaded->decodeFaultResponse(l, word);
    loaded->endBulkOperation();
    QCOMPARE(l.CalcFaultResponse.value(), text);

    // A copy of the model writes the same word.
    std::unique_ptr<CommonDataModel> copy(model->clone(DEVICE_MODEL));
    QCOMPARE(
        group(*qobject_cast<PimoDataModel*>(copy.get()), prefix).CalcFaultResponse.value(), text);
}

void TestPimoFaultResponse::decodedChoiceYieldsToABetterRetry()
{
    auto model = makeModel();
    ProtectionEvent& e = group(*model, "VoutOV");
    model->decodeFaultResponse(e, 0x5942);
    QCOMPARE(e.DelayRetry.value(), 20.0);
    // Another setting keeps the word.
    e.Retries.setValue(2);
    QCOMPARE(e.CalcFaultResponse.value(), QString("0x5952"));
    // A retry delay that the held count cannot give takes the usual choice.
    e.DelayRetry.setValue(100);
    QCOMPARE(e.CalcFaultResponse.value(), QString("0x5554"));
    QCOMPARE(e.CalcDelayRtyMsF.value(), 40.0);
}

// After a delay of a decoded group is edited, its word depends on the
// settings alone: a fresh model set alike gives the same word.
void TestPimoFaultResponse::editedDelaysGiveTheWordOfAFreshModel_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("word");
    QTest::addColumn<bool>("retry"); // else the fault delay is edited
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<double>("retryMs");

    // The held 2 x 10 ms is nearer to 21 ms, but the count that the search
    // takes for 2 ms gives 4 ms.
    QTest::newRow("retry 21 ms") << "VoutOV" << 0x5942 << true << 21.0 << "0x5444" << 4.0;
    QTest::newRow("no retry delay") << "VoutOV" << 0x5942 << true << 0.0 << "0x5444" << 0.0;
    QTest::newRow("fault delay 1 ms") << "VoutOV" << 0x5942 << false << 1.0 << "0x5542" << 20.0;
    // 1 x 1000 ms held; 1.5 ms lies halfway between its 1 ms and 2 ms.
    QTest::newRow("IntTOT retry 1.5 ms") << "IntTOT" << 0x5841 << true << 1.5 << "0x5442" << 2.0;
}

void TestPimoFaultResponse::editedDelaysGiveTheWordOfAFreshModel()
{
    QFETCH(QString, prefix);
    QFETCH(int, word);
    QFETCH(bool, retry);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QFETCH(double, retryMs);

    auto model = makeModel();
    ProtectionEvent& e = group(*model, prefix);
    model->decodeFaultResponse(e, word);
    (retry ? e.DelayRetry : e.Delay).setValue(value);
    QCOMPARE(e.CalcFaultResponse.value(), expected);
    QCOMPARE(e.CalcDelayRtyMsF.value(), retryMs);
    model->recalculate();
    QCOMPARE(e.CalcFaultResponse.value(), expected);

    auto fresh = makeModel();
    ProtectionEvent& f = group(*fresh, prefix);
    f.hasEvent.setValue(e.hasEvent.value());
    f.Response.setValue(e.Response.value());
    f.Retries.setValue(e.Retries.value());
    f.hasHiz.setValue(e.hasHiz.value());
    f.Delay.setValue(e.Delay.value());
    f.DelayRetry.setValue(e.DelayRetry.value());
    QCOMPARE(f.CalcFaultResponse.value(), expected);
}

void TestPimoFaultResponse::onlyTheSendersGroupIsRecalculated()
{
    auto model = makeModel();
    ProtectionEvent& vout = group(*model, "VoutOV");
    ProtectionEvent& vin = group(*model, "VInOV");
    for (ProtectionEvent* e : { &vout, &vin }) {
        e->CalcFaultResponse.blockSignals(true);
        e->CalcFaultResponse.setValue(QStringLiteral("0x1234"));
        e->CalcFaultResponse.blockSignals(false);
    }
    // A delay unit belongs to no group.
    model->MfrDlyUnit0.setValue(30);
    QCOMPARE(vout.CalcFaultResponse.value(), QString("0x1234"));
    vout.Retries.setValue(1);
    QVERIFY(vout.CalcFaultResponse.value() != QString("0x1234"));
    QCOMPARE(vin.CalcFaultResponse.value(), QString("0x1234"));
    model->updateDelayCalculations();
    QVERIFY(vin.CalcFaultResponse.value() != QString("0x1234"));
}

void TestPimoFaultResponse::description()
{
    auto model = makeModel();
    ProtectionEvent& vout = group(*model, "VoutOV");
    vout.Filter.setValue(1);
    model->decodeFaultResponse(vout, 0x5544);
    QCOMPARE(vout.ResponseText.toString(),
        QString("Respond to Low.\nRetries None.\nFault Delay 2 ms.\nRetry Delay 40 ms.\nFilter "
                "Medium."));

    ProtectionEvent& ext = group(*model, "ExtTOT");
    model->decodeFaultResponse(ext, 0x5472);
    QCOMPARE(ext.ResponseText.toString(),
        QString("Respond to Soft-off.\nRetries 6.\nFault Delay 1000 ms.\nRetry Delay 2 ms."));

    ProtectionEvent& afe = group(*model, "AfeOVL");
    afe.Response.setValue(2);
    afe.Delay.setValue(0.025);
    QVERIFY(afe.ResponseText.toString().contains(QString("\nFault Delay 0.03 ms.")));

    ModeFlags::expert = true;
    model->decodeFaultResponse(vout, 0x5544);
    model->updateDelayCalculations();
    QVERIFY2(vout.ResponseText.toString().endsWith(
                 "\n-------------------------\nDelay encoded as follows:\n  RspCode  = 0x5544\n"
                 "     .delay   = 4\n     .retries = 0\n     .response= 1\n     .rtyScale= 1\n"
                 "     .fltScale= 5\n     .flt2    = 0\n     .flt1    = 1\n     .hiz     = 0\n"),
        qPrintable(vout.ResponseText.toString()));
}

void TestPimoFaultResponse::badInput()
{
    auto model = makeModel();
    ProtectionEvent& e = group(*model, "VInUV");
    e.Response.setValue(1);
    e.hasHiz.setValue(false);
    auto finite = [&e] {
        for (const DMTDouble* d : { &e.CalcDelayScaled, &e.CalcDelayFltScaler,
                 &e.CalcDelayRtyScaler, &e.CalcDelayFltMsF, &e.CalcDelayRtyMsF }) {
            if (!std::isfinite(d->value()))
                return false;
        }
        return true;
    };

    e.Delay.setValue(std::nan(""));
    e.DelayRetry.setValue(std::nan(""));
    QVERIFY(finite());
    QCOMPARE(e.CalcDelayScaled.value(), 0.0);
    QCOMPARE(e.CalcFaultResponse.value(), QString("0x4080"));

    e.Delay.setValue(std::numeric_limits<double>::infinity());
    e.DelayRetry.setValue(-5);
    QVERIFY(finite());
    QCOMPARE(e.CalcFaultResponse.value(), QString("0x5C47"));

    e.Response.setValue(std::nan(""));
    e.Retries.setValue(-3);
    QVERIFY(finite());
    QCOMPARE(e.CalcFaultResponse.value().size(), 6);

    // A word of garbage decodes into the fields it has.
    model->decodeFaultResponse(e, -1);
    QVERIFY(finite());
    QCOMPARE(e.Delay.value(), 0.0);
    QCOMPARE(e.DelayRetry.value(), 7000.0);
    QCOMPARE(e.Retries.value(), 7.0);
}

void TestPimoFaultResponse::zeroPrescalerKeepsTheUnits()
{
    auto model = makeModel();
    vrctest::LogCapture log;
    // Rounds to 0 at its one decimal.
    model->MfrDlyUnitPresc.setValue(0.02);
    QCOMPARE(model->MfrDlyUnit0.value(), 15.0);
    QCOMPARE(model->MfrDlyUnit1.value(), 0.0015);
    QVERIFY(log.texts(QtWarningMsg).join('\n').contains("MfrDlyUnitPresc"));
    model->MfrDlyUnitPresc.setValue(0);
    model->recalculate();
    const double firmwareUnit = model->FwTmpDlyUnit.value();
    const double longest = model->MfrDlyUnit0.maximum();
    model->MfrDlyUnitPresc.setValue(std::nan(""));
    model->FwDlyUnitPresc.setValue(std::nan(""));
    model->recalculate();
    QCOMPARE(model->FwTmpDlyUnit.value(), firmwareUnit);
    QCOMPARE(model->MfrDlyUnit0.maximum(), longest);
    // Only the prescalers hold what was typed.
    for (DMTValue* value : model->values(true, true)) {
        auto* d = qobject_cast<DMTDouble*>(value);
        if (d && d != &model->MfrDlyUnitPresc && d != &model->FwDlyUnitPresc)
            QVERIFY2(std::isfinite(d->value()), qPrintable(d->abbrev()));
    }
    QCOMPARE(model->MfrDlyUnit0.value(), 15.0);
}

VRC_TEST_MAIN(TestPimoFaultResponse)
#include "tst_pimofaultresponse.moc"
