#include "DataConverter.h"
#include "QFormat.h"
#include "TestEnvironment.h"

#include <QtTest>

#include <cmath>
#include <limits>

class TestNumberFormats : public QObject {
    Q_OBJECT
private slots:
    void fromLinear11_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<float>("value");
        QTest::newRow("1") << 0x0001 << 1.0f;
        QTest::newRow("largest mantissa") << 0x03FF << 1023.0f;
        QTest::newRow("-1") << 0x07FF << -1.0f;
        QTest::newRow("smallest mantissa") << 0x0400 << -1024.0f;
        QTest::newRow("N -1, Y 1") << 0xF801 << 0.5f;
        QTest::newRow("N -9, Y -1024") << 0xBC00 << -2.0f;
        QTest::newRow("N 15, Y 1023") << 0x7BFF << 1023.0f * 32768.0f;
        QTest::newRow("only the low 16 bits") << 0x1F801 << 0.5f;
    }
    void fromLinear11()
    {
        QFETCH(int, raw);
        QFETCH(float, value);
        QCOMPARE(DataConverter().fromLinearL11(raw), value);
    }

    void toLinear11_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("word");
        QTest::newRow("1.0: smallest exponent that fits") << 1.0f << 0xBA00;
        QTest::newRow("-1.0") << -1.0f << 0xB400;
        QTest::newRow("0") << 0.0f << 0x0000;
        QTest::newRow("too small for any mantissa") << 1e-9f << 0x0000;
        QTest::newRow("100000") << 100000.0f << 0x3B0D;
        QTest::newRow("largest value") << 1023.0f * 32768.0f << 0x7BFF;
        QTest::newRow("1e9 saturates") << 1e9f << 0x7BFF;
        QTest::newRow("-1e9 saturates") << -1e9f << 0x7C00;
        QTest::newRow("infinity saturates") << std::numeric_limits<float>::infinity() << 0x7BFF;
        QTest::newRow("-infinity saturates") << -std::numeric_limits<float>::infinity() << 0x7C00;
    }
    void toLinear11()
    {
        QFETCH(float, value);
        QFETCH(int, word);
        DataConverter converter;
        QCOMPARE(converter.toLinearL11(value), word);
        // Saturated words keep the sign of the value.
        const float back = converter.fromLinearL11(word);
        QVERIFY(value == 0 || back == 0 || (back > 0) == (value > 0));
    }

    // Every LINEAR11 word decodes to a value that encodes to a word of the same
    // value, and encoding keeps the sign and stays within one step of the value.
    void linear11RoundTrips()
    {
        DataConverter converter;
        for (int word = 0; word <= 0xFFFF; ++word) {
            const float value = converter.fromLinearL11(word);
            const int again = converter.toLinearL11(value);
            if (converter.fromLinearL11(again) != value)
                QFAIL(qPrintable(QString("0x%1 (%2) encodes as 0x%3")
                                     .arg(word, 4, 16, QChar('0'))
                                     .arg(double(value))
                                     .arg(again, 4, 16, QChar('0'))));
        }
        for (int exponent = -20; exponent <= 25; ++exponent) {
            for (const double mantissa : { 0.3, 0.5, 0.999, 1.0, 1.5, 1.999 }) {
                for (const int sign : { 1, -1 }) {
                    const float value = float(sign * std::ldexp(mantissa, exponent));
                    const int word = converter.toLinearL11(value);
                    const float back = converter.fromLinearL11(word);
                    int n = (word >> 11) & 0x1F;
                    if (n > 15)
                        n -= 32;
                    QVERIFY2(
                        std::fabs(back) <= std::fabs(value), qPrintable(QString::number(value)));
                    QVERIFY2(
                        back == 0 || (back > 0) == (value > 0), qPrintable(QString::number(value)));
                    if (std::fabs(value) <= 1023.0 * 32768.0)
                        QVERIFY2(std::fabs(value - back) < std::ldexp(1.0, n),
                            qPrintable(QString::number(value)));
                }
            }
        }
    }

    // Every 16-bit word survives decoding and encoding at the ends of the
    // exponent range, unsigned and signed.
    void linear16RoundTrips()
    {
        DataConverter converter;
        for (const int exponent : { -16, -12, 0, 15 }) {
            for (int word = 0; word <= 0xFFFF; ++word) {
                QCOMPARE(
                    converter.toLinearL16(converter.fromLinearL16(word, exponent), exponent), word);
                QCOMPARE(converter.toLinearL16S(converter.fromLinearL16S(word, exponent), exponent),
                    word);
            }
        }
    }

    // Every raw field up to 12 bits decodes to a value that encodes to it.
    void qformatRoundTrips()
    {
        for (int m = 0; m <= 12; ++m) {
            for (int n = 0; m + n <= 12; ++n) {
                for (const bool isSigned : { false, true }) {
                    const int bits = m + n + (isSigned ? 1 : 0);
                    for (int raw = 0; raw < (1 << bits); ++raw) {
                        const double value = QFormat::decode(raw, m, n, isSigned);
                        if (QFormat::encode(value, m, n, isSigned) != raw)
                            QFAIL(qPrintable(QString("Q%1.%2%3 raw %4")
                                                 .arg(m)
                                                 .arg(n)
                                                 .arg(isSigned ? " signed" : "")
                                                 .arg(raw)));
                    }
                }
            }
        }
    }

    void fromLinear16_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("exponent");
        QTest::addColumn<float>("unsignedValue");
        QTest::addColumn<float>("signedValue");
        QTest::newRow("0x8000 at -12") << 0x8000 << -12 << 8.0f << -8.0f;
        QTest::newRow("0xFFFF at 0") << 0xFFFF << 0 << 65535.0f << -1.0f;
        QTest::newRow("only the low 16 bits") << 0x10002 << 1 << 4.0f << 4.0f;
        QTest::newRow("exponent code 20 is -12") << 0x8000 << 20 << 8.0f << -8.0f;
        QTest::newRow("exponent low byte 0xF4 is -12") << 0x8000 << 0x1F4 << 8.0f << -8.0f;
    }
    void fromLinear16()
    {
        QFETCH(int, raw);
        QFETCH(int, exponent);
        QFETCH(float, unsignedValue);
        QFETCH(float, signedValue);
        DataConverter converter;
        QCOMPARE(converter.fromLinearL16(raw, exponent), unsignedValue);
        QCOMPARE(converter.fromLinearL16S(raw, exponent), signedValue);
    }

    void toLinear16_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("exponent");
        QTest::addColumn<int>("unsignedWord");
        QTest::addColumn<int>("signedWord");
        QTest::newRow("1.2 V at -12") << 1.2f << -12 << 4915 << 4915;
        QTest::newRow("truncates") << 1.75f << 0 << 1 << 1;
        QTest::newRow("negative") << -1.5f << -1 << 0 << 0xFFFD;
        QTest::newRow("10.0 at -12: too large for signed") << 10.0f << -12 << 40960 << 0x7FFF;
        QTest::newRow("20.0 at -12: too large for both") << 20.0f << -12 << 0xFFFF << 0x7FFF;
        QTest::newRow("-8.0 at -12: smallest signed") << -8.0f << -12 << 0 << 0x8000;
        QTest::newRow("-10.0 at -12: too small") << -10.0f << -12 << 0 << 0x8000;
        QTest::newRow("exponent low byte only") << 1.0f << 0x1FC << 16 << 16;
    }
    void toLinear16()
    {
        QFETCH(float, value);
        QFETCH(int, exponent);
        QFETCH(int, unsignedWord);
        QFETCH(int, signedWord);
        DataConverter converter;
        QCOMPARE(converter.toLinearL16(value, exponent), unsignedWord);
        QCOMPARE(converter.toLinearL16S(value, exponent), signedWord);
    }

    void qformat_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("isSigned");
        QTest::addColumn<int>("raw");
        QTest::addColumn<double>("decoded");
        QTest::newRow("signed Q1.2 1.5") << 1.5 << 1 << 2 << true << 6 << 1.5;
        QTest::newRow("signed Q1.2 -1.5") << -1.5 << 1 << 2 << true << 0xA << -1.5;
        QTest::newRow("signed Q1.2 saturates low") << -5.0 << 1 << 2 << true << 0x8 << -2.0;
        QTest::newRow("signed Q1.2 saturates high") << 5.0 << 1 << 2 << true << 0x7 << 1.75;
        QTest::newRow("unsigned Q2.0 saturates high") << 10.0 << 2 << 0 << false << 3 << 3.0;
        QTest::newRow("unsigned Q2.0 saturates low") << -1.0 << 2 << 0 << false << 0 << 0.0;
        QTest::newRow("half away from zero") << 0.125 << 2 << 2 << false << 1 << 0.25;
        QTest::newRow("negative half away from zero") << -0.125 << 2 << 2 << true << 0x1F << -0.25;
        QTest::newRow("unsigned Q8.8") << 3.3 << 8 << 8 << false << 845 << 3.30078125;
        QTest::newRow("unsigned 32-bit field")
            << 4294967295.0 << 32 << 0 << false << -1 << 4294967295.0;
        QTest::newRow("signed 32-bit field")
            << -2147483648.0 << 31 << 0 << true << std::numeric_limits<int>::min() << -2147483648.0;
    }
    void qformat()
    {
        QFETCH(double, value);
        QFETCH(int, m);
        QFETCH(int, n);
        QFETCH(bool, isSigned);
        QFETCH(int, raw);
        QFETCH(double, decoded);
        QCOMPARE(QFormat::encode(value, m, n, isSigned), raw);
        QCOMPARE(QFormat::decode(raw, m, n, isSigned), decoded);
    }

    void qformatDecodeIgnoresBitsAboveTheField()
    {
        QCOMPARE(QFormat::decode(0x12, 1, 2, true), 0.5); // bit 3 clear: masked to 3 bits
        QCOMPARE(QFormat::decode(0x1A, 1, 2, true), -1.5);
        QCOMPARE(QFormat::decode(0x1A, 1, 2, false), 0.5);
    }

    void splitFactors_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("multiplier");
        QTest::addColumn<int>("count");
        QTest::newRow("14: ties go to the smaller count") << 14 << 7 << 2;
        QTest::newRow("100") << 100 << 5 << 20;
        QTest::newRow("31") << 31 << 1 << 31;
        QTest::newRow("0") << 0 << 0 << 1;
        QTest::newRow("negative") << -5 << 0 << 1;
        QTest::newRow("232: last that fits") << 232 << 7 << 31;
        QTest::newRow("300: none fits") << 300 << 7 << 31;
        QTest::newRow("1") << 1 << 1 << 1;
    }
    void splitFactors()
    {
        QFETCH(int, value);
        QFETCH(int, multiplier);
        QFETCH(int, count);
        int m = -1;
        int c = -1;
        DataConverter().splitFactors(value, m, c);
        QCOMPARE(m, multiplier);
        QCOMPARE(c, count);
    }

    void bitFields()
    {
        DataConverter converter;
        QCOMPARE(converter.getBit(0x20, 5), 1);
        QCOMPARE(converter.getBit(0x20, 4), 0);
        QCOMPARE(converter.getBits(0xABCD, 11, 4), 0xBC);
        QCOMPARE(converter.getBits(-1, 31, 28), 0xF);
        QCOMPARE(converter.getBits(int(0x80000000), 31, 0), int(0x80000000));
        QCOMPARE(converter.unpackLow8(0xABCD), 0xCDu);
        QCOMPARE(converter.unpackHigh4(0xABCD), 0xBu);
        QCOMPARE(converter.pack8and4(0xCD, 0xB), 0xBCD);
        QCOMPARE(converter.pack8and4(300, 20), 0xFFF);
        QCOMPARE(converter.pack8and4(-3, -1), 0);
        QCOMPARE(converter.encodeTriState(false, true), 0);
        QCOMPARE(converter.encodeTriState(true, true), 1);
        QCOMPARE(converter.encodeTriState(true, false), 2);
    }

    void toolTipSections_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("integral");
        QTest::newRow("5.5") << 5.5 << false;
        QTest::newRow("5.0") << 5.0 << true;
    }
    void toolTipSections()
    {
        QFETCH(double, value);
        QFETCH(bool, integral);
        const QString tip
            = DataConverter().valueToolTip(QStringLiteral("VOUT"), value, 0, false, -9);
        QVERIFY(tip.startsWith(QStringLiteral("<center><b>VOUT</b></center>")));
        QVERIFY(!tip.contains(QStringLiteral("@")));
        QCOMPARE(tip.contains(QStringLiteral("<center>Hexadecimal</center>")), integral);
        QCOMPARE(tip.contains(QStringLiteral("<center>Decimal</center>")), integral);
        QCOMPARE(tip.contains(QStringLiteral("<center>Binary</center>")), integral);
        QVERIFY(tip.contains(QStringLiteral("<center>To Linear L11</center>")));
    }

    void toolTipContents()
    {
        DataConverter converter;
        const QString toLinear = converter.valueToolTip(QStringLiteral("R"), 5.0, 0x12, false, -9);
        QVERIFY(toLinear.contains(QStringLiteral("<center> <b>@ 0x0012</b></center>")));
        QVERIFY(toLinear.contains(
            QStringLiteral("<br><center>Hexadecimal</center><br><b>value = </b> 0x5<br>")));
        QVERIFY(toLinear.contains(
            QStringLiteral("<br><center>Decimal</center><br><b>value = </b> 5<br>")));
        QString heading = QStringLiteral("<br><center>Binary</center><br>");
        for (int i = 0; i < 19; ++i)
            heading += QStringLiteral("&nbsp;");
        heading += QStringLiteral("7 6 5 4 - 3 2 1 0<br><b> 4) 0x00 = </b>0 0 0 0 - 0 0 0 0 ");
        QVERIFY(toLinear.contains(heading));
        QVERIFY(toLinear.contains(QStringLiteral("<br><b> 1) 0x05 = </b>0 0 0 0 - 0 1 0 1 <br>")));
        QVERIFY(toLinear.endsWith(
            QStringLiteral("<br><center>To Linear L11</center><br><b>value = </b> 0xCA80"
                           "<br><center>To Linear L16</center><br><b>value = </b> 2560"
                           "<br><center>To Linear L16S</center><br><b>value = </b> 2560")));

        const QString saturated = converter.valueToolTip(QStringLiteral("R"), 100.0, 0, false, -9);
        QVERIFY(saturated.endsWith(QStringLiteral("L16</center><br><b>value = </b> 51200"
                                                  "<br><center>To Linear L16S</center>"
                                                  "<br><b>value = </b> 32767")));

        const QString fromLinear = converter.valueToolTip(QStringLiteral("R"), 2049.0, 0, true, -9);
        QVERIFY(fromLinear.endsWith(
            QStringLiteral("<br><center>From Linear L11</center><br><b>value = </b> 2"
                           "<br><center>From Linear L16</center><br><b>value = </b> 4.00195"
                           "<br><center>From Linear L16S</center><br><b>value = </b> 4.00195")));

        // Outside the signed word range the word becomes 0x8000 before decoding.
        const QString wide = converter.valueToolTip(QStringLiteral("R"), 40000.0, 0, true, 0);
        QVERIFY(wide.contains(QStringLiteral("From Linear L11</center><br><b>value = </b> 0<br>")));
        QVERIFY(
            wide.contains(QStringLiteral("From Linear L16</center><br><b>value = </b> 40000<br>")));
        QVERIFY(
            wide.endsWith(QStringLiteral("From Linear L16S</center><br><b>value = </b> -32768")));

        const QString negative = converter.valueToolTip(QStringLiteral("R"), -2.0, 0, true, 0);
        QVERIFY(negative.contains(QStringLiteral("value = </b> 0xFFFFFFFFFFFFFFFE<br>")));
        QVERIFY(negative.contains(QStringLiteral("<b> 4) 0xFF = </b>1 1 1 1 - 1 1 1 1 ")));
    }
};

VRC_TEST_MAIN(TestNumberFormats)
#include "tst_numberformats.moc"
