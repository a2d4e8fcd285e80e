// Status words of one sample into the eight status lines, with the Pimo
// manufacturer bits; and the moving average with its restart rule. No
// widgets.
#include "MonitorAveragingWindow.h"
#include "MonitorStatusDecoder.h"
#include "SDeviceMonitorData.h"

#include <QtTest>

namespace {

using D = MonitorStatusDecoder;

struct Words {
    int word = 0, input = 0, vout = 0, iout = 0, temperature = 0, cml = 0, mfr = 0, ext1 = 0,
        ext2 = 0;
};

SDeviceMonitorData sample(const Words& w)
{
    SDeviceMonitorData data;
    data.statusWord = w.word;
    data.statusInput = w.input;
    data.statusVout = w.vout;
    data.statusIout = w.iout;
    data.statusTemperature = w.temperature;
    data.statusCml = w.cml;
    data.statusMfrSpecific = w.mfr;
    data.mfrStatusExt1 = w.ext1;
    data.mfrStatusExt2 = w.ext2;
    return data;
}

} // namespace

Q_DECLARE_METATYPE(Words)
Q_DECLARE_METATYPE(StatusSeverity)

class TestMonitorStatusDecoder : public QObject {
    Q_OBJECT

private slots:
    void quietWord()
    {
        const D::Lines lines = D(D::pimoManufacturerBits()).decode(sample({}), 4);
        for (int line = D::VIn; line <= D::Cml; ++line) {
            QCOMPARE(lines.line[line].text, QStringLiteral("OK"));
            QCOMPARE(lines.line[line].severity, StatusSeverity::Ok);
        }
        for (int line : { D::Off, D::PGood }) {
            QCOMPARE(lines.line[line].text, QStringLiteral("ON"));
            QCOMPARE(lines.line[line].severity, StatusSeverity::Ok);
        }
    }

    void oneLine_data()
    {
        QTest::addColumn<Words>("words");
        QTest::addColumn<int>("phases");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<StatusSeverity>("severity");
        const auto F = StatusSeverity::Fault;
        const auto Wn = StatusSeverity::Warning;
        const auto O = StatusSeverity::Ok;
        auto row = [](const char* name, Words w, int phases, int line, const char* text,
                       StatusSeverity severity) {
            QTest::newRow(name) << w << phases << line << QString::fromLatin1(text) << severity;
        };
        Words w;
        w = {};
        w.word = 0x2000, w.input = 0x18;
        row("UV and LIV: first in list order", w, 4, D::VIn, "UV Fault", F);
        w.input = 0x90;
        row("UV before OV", w, 4, D::VIn, "UV Fault", F);
        w.input = 0;
        row("input flagged, no bit", w, 4, D::VIn, "Other Fault", F);
        w.input = 0x04;
        row("input bit of no table", w, 4, D::VIn, "Other Fault", F);
        w = {};
        w.word = 0x8000, w.vout = 0x44;
        row("TON_MAX before OV warning", w, 4, D::VOut, "TON_MAX Fault", F);
        w = {};
        w.word = 0x4000, w.iout = 0x20;
        row("OC warning", w, 4, D::IOut, "OC Warn", Wn);
        w = {};
        w.word = 0x0004, w.temperature = 0x40;
        row("external OT warning", w, 4, D::ExtTemp, "OT Warn", Wn);
        w = {};
        w.word = 0x0002, w.cml = 0xA0;
        row("PEC before CMD", w, 4, D::Cml, "PEC Fault", F);
        w = {};
        w.word = 0x0040;
        row("output off", w, 4, D::Off, "OFF", StatusSeverity::Off);
        w = {};
        w.word = 0x0800;
        row("power not good", w, 4, D::PGood, "OFF", StatusSeverity::Off);
        w = {};
        w.word = 0x1000, w.mfr = 0xA0;
        row("internal OT fault", w, 4, D::IntTemp, "OT Fault", F);
        w.mfr = 0x01;
        row("internal: no bit 7..5 stays OK", w, 4, D::IntTemp, "OK", O);
        row("VFBN", w, 4, D::Off, "VFBN Fault", F);
        w.mfr = 0x10;
        row("VCC while VIN OK", w, 4, D::VIn, "VCC Fault", F);
        w.word = 0x3000, w.input = 0x20;
        row("VCC behind an input warning", w, 4, D::VIn, "UV Warn", Wn);
        w = {};
        w.word = 0x1000, w.mfr = 0x04;
        row("PT, one phase", w, 1, D::Off, "PT Fault", F);
        row("PT0, four phases", w, 4, D::Off, "PT0 Fault", F);
        w.mfr = 0x0C;
        row("PT1 replaces PT0", w, 4, D::Off, "PT1 Fault", F);
        w = {};
        w.word = 0x0001, w.ext2 = 0x11;
        row("driver fault kept over an anomaly warning", w, 4, D::Off, "DRVNR0 Fault", F);
        w.ext2 = 0x10;
        row("anomaly warning alone", w, 4, D::Off, "MJANOM Warn", Wn);
        w.word = 0x0041;
        row("warning over OFF", w, 4, D::Off, "MJANOM Warn", Wn);
        w.word = 0, w.ext2 = 0x01;
        row("extended words need bit 0", w, 4, D::Off, "ON", O);
        w = {};
        w.word = 0x0001, w.ext1 = 0x80;
        row("CBC limit while IOUT OK", w, 4, D::IOut, "CBC_LIM Fault", F);
        w.word = 0x4001, w.iout = 0x20;
        row("CBC limit behind an IOUT warning", w, 4, D::IOut, "OC Warn", Wn);
        w = {};
        w.word = 0x0005, w.temperature = 0x40, w.ext1 = 0x04;
        row("power-stage fault over OT warning", w, 4, D::ExtTemp, "PT0 Fault", F);
        w.ext1 = 0x0C;
        row("later power-stage fault replaces", w, 4, D::ExtTemp, "PT1 Fault", F);
        w = {};
        w.word = 0x1001, w.ext2 = 0x01, w.mfr = 0x02;
        row("MFR_SPECIFIC after the extended words", w, 4, D::Off, "VFBP Fault", F);
        w = {};
        w.word = 0x0001, w.ext1 = 0x40;
        row("PTOK", w, 4, D::Off, "PTOK Fault", F);
    }

    void oneLine()
    {
        QFETCH(Words, words);
        QFETCH(int, phases);
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(StatusSeverity, severity);
        const D::Status status
            = D(D::pimoManufacturerBits()).decode(sample(words), phases).line[line];
        QCOMPARE(status.text, text);
        QCOMPARE(status.severity, severity);
    }

    // The Belvanta bits: STATUS_MFR_SPECIFIC 2 to 4 only; the extended words
    // and the other MFR bits show nothing.
    void belvantaLine_data()
    {
        QTest::addColumn<Words>("words");
        QTest::addColumn<int>("phases");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<StatusSeverity>("severity");
        const auto F = StatusSeverity::Fault;
        const auto O = StatusSeverity::Ok;
        auto row = [](const char* name, Words w, int phases, int line, const char* text,
                       StatusSeverity severity) {
            QTest::newRow(name) << w << phases << line << QString::fromLatin1(text) << severity;
        };
        Words w;
        w.word = 0x2000, w.input = 0x90;
        row("UV before OV", w, 1, D::VIn, "UV Fault", F);
        w.input = 0x04;
        row("input bit of no table", w, 1, D::VIn, "Other Fault", F);
        w = {};
        w.word = 0x8000, w.vout = 0x44;
        row("TON_MAX before OV warning", w, 1, D::VOut, "TON_MAX Fault", F);
        w = {};
        w.word = 0x1000, w.mfr = 0x10;
        row("VCC while VIN OK", w, 1, D::VIn, "VCC Fault", F);
        row("VCC leaves the internal temperature OK", w, 1, D::IntTemp, "OK", O);
        w.word = 0x3000, w.input = 0x20;
        row("VCC behind an input warning", w, 1, D::VIn, "UV Warn", StatusSeverity::Warning);
        w = {};
        w.word = 0x1000, w.mfr = 0x0C;
        row("PT, one phase", w, 1, D::Off, "PT Fault", F);
        row("PT1 over PT0, two phases", w, 2, D::Off, "PT1 Fault", F);
        w.word = 0x1040, w.mfr = 0x04;
        row("PT0 over OFF", w, 2, D::Off, "PT0 Fault", F);
        w = {};
        w.word = 0x1000, w.mfr = 0xA0;
        row("internal OT fault", w, 1, D::IntTemp, "OT Fault", F);
        w.mfr = 0x01;
        row("internal: no bit 7..5 stays OK", w, 1, D::IntTemp, "OK", O);
        w.mfr = 0x03;
        row("MFR bits 0 and 1 show nothing", w, 1, D::Off, "ON", O);
        w = {};
        w.word = 0x0040;
        row("output off", w, 1, D::Off, "OFF", StatusSeverity::Off);
        w = {};
        w.word = 0x0001, w.ext1 = 0x04, w.ext2 = 0x01;
        row("extended words ignored: ON/OFF", w, 2, D::Off, "ON", O);
        row("extended words ignored: Ext. TEMP", w, 2, D::ExtTemp, "OK", O);
    }

    void belvantaLine()
    {
        QFETCH(Words, words);
        QFETCH(int, phases);
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(StatusSeverity, severity);
        const D::Status status
            = D(D::belvantaManufacturerBits()).decode(sample(words), phases).line[line];
        QCOMPARE(status.text, text);
        QCOMPARE(status.severity, severity);
    }

    // A family without manufacturer bits shows the standard lines only.
    void noManufacturerBits()
    {
        Words w;
        w.word = 0x1001, w.ext2 = 0x01, w.mfr = 0x10;
        const D::Lines lines = D().decode(sample(w), 4);
        QCOMPARE(lines.line[D::Off].text, QStringLiteral("ON"));
        QCOMPARE(lines.line[D::VIn].text, QStringLiteral("OK"));
    }

    void statusTextFirstMatch()
    {
        QCOMPARE(D::statusText(0x18, statusInputBits), QStringLiteral("UV Fault"));
        QCOMPARE(D::statusText(0x60, statusIoutBits), QStringLiteral("OC/LV Fault"));
        QCOMPARE(D::statusText(0x60, statusIntTempBits), QStringLiteral("OT Warn"));
        QCOMPARE(D::statusText(0x01, statusCmlBits), QStringLiteral("Other Fault"));
    }

    // Averaging.

    void average_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("skip");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("kept");
        QTest::addColumn<double>("mean");
        QTest::newRow("seven equal, window 5") << QList<double> { 3, 3, 3, 3, 3, 3, 3 } << 10.0
                                               << 5 << 5 << 3.0;
        QTest::newRow("mean of the window") << QList<double> { 1, 2, 3, 4 } << 0.0 << 3 << 3
                                            << 3.0;
        QTest::newRow("no averaging") << QList<double> { 1, 2 } << 0.0 << 1 << 1 << 2.0;
        QTest::newRow("12 % jump restarts") << QList<double> { 12, 12, 12 * 1.12 } << 10.0 << 50
                                            << 1 << 12 * 1.12;
        QTest::newRow("9 % jump averages") << QList<double> { 12, 12 * 1.09 } << 10.0 << 50 << 2
                                           << 12 * 1.045;
        QTest::newRow("quarter skip: 2.6 % restarts")
            << QList<double> { 1.0, 1.026 } << 2.5 << 50 << 1 << 1.026;
        QTest::newRow("quarter skip: 2.4 % averages")
            << QList<double> { 1.0, 1.024 } << 2.5 << 50 << 2 << 1.012;
        QTest::newRow("0 after 0.2: against 1") << QList<double> { 0.2, 0 } << 10.0 << 50 << 1
                                                << 0.0;
        QTest::newRow("0 after 0.2 within 25 %") << QList<double> { 0.2, 0 } << 25.0 << 50 << 2
                                                 << 0.1;
        QTest::newRow("negative jump restarts") << QList<double> { -10, -12 } << 10.0 << 50 << 1
                                                << -12.0;
        QTest::newRow("negative within the skip") << QList<double> { -10, -10.5 } << 10.0 << 50
                                                  << 2 << -10.25;
        QTest::newRow("skip 0 never restarts") << QList<double> { 1, 100 } << 0.0 << 50 << 2
                                               << 50.5;
    }

    void average()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, skip);
        QFETCH(int, length);
        QFETCH(int, kept);
        QFETCH(double, mean);
        MonitorAveragingWindow window;
        double result = 0;
        for (double value : values)
            result = window.add(value, skip, length);
        QCOMPARE(window.size(), kept);
        QVERIFY2(qAbs(result - mean) < 1e-9, qPrintable(QString::number(result)));
        QCOMPARE(window.values().last(), values.last());
    }
};

QTEST_APPLESS_MAIN(TestMonitorStatusDecoder)
#include "tst_monitorstatusdecoder.moc"
