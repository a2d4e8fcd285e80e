#include "Helpers.h"
#include "LogCapture.h"
#include "TestEnvironment.h"

#include <QtTest>

#include <cmath>
#include <limits>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

class TestHelpers : public QObject {
    Q_OBJECT
private slots:
    void hexString_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<QString>("text");
        QTest::newRow("padded with prefix") << 26 << 4 << true << "0x001A";
        QTest::newRow("cut from the left") << 0x12345 << 4 << false << "2345";
        QTest::newRow("negative, 4 digits") << -1 << 4 << false << "FFFF";
        QTest::newRow("negative, 8 digits") << -2 << 8 << true << "0xFFFFFFFE";
        QTest::newRow("upper case") << 0xabcd << 2 << true << "0xCD";
    }
    void hexString()
    {
        QFETCH(int, value);
        QFETCH(int, digits);
        QFETCH(bool, prefix);
        QFETCH(QString, text);
        QCOMPARE(toHexString(value, digits, prefix), text);
    }

    void decHexString()
    {
        QCOMPARE(toDecHexString(12, 2, true), QStringLiteral("12 (0x0C)"));
        QCOMPARE(toDecHexString(12, 2, false), QStringLiteral("0x0C (12)"));
    }

    void binaryString_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<bool>("grouping");
        QTest::addColumn<QString>("text");
        QTest::newRow("8 digits grouped") << 5 << 8 << true << "0b0000 0101";
        QTest::newRow("6 digits grouped") << 5 << 6 << true << "0b0001 01";
        QTest::newRow("4 digits, no trailing blank") << 5 << 4 << true << "0b0101";
        QTest::newRow("ungrouped") << 5 << 6 << false << "0b000101";
        QTest::newRow("cut from the left") << 0x1F0 << 4 << false << "0b0000";
        QTest::newRow("negative") << -2 << 8 << true << "0b1111 1110";
    }
    void binaryString()
    {
        QFETCH(int, value);
        QFETCH(int, digits);
        QFETCH(bool, grouping);
        QFETCH(QString, text);
        QCOMPARE(toBinaryString(value, digits, grouping), text);
    }

    void twosComplement_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("value");
        QTest::newRow("0xFF width 8") << "0xFF" << 8 << -1;
        QTest::newRow("0x7F width 8") << "0x7F" << 8 << 127;
        QTest::newRow("0x10 width 5") << "0x10" << 5 << -16;
        QTest::newRow("0x0F width 5") << "0x0F" << 5 << 15;
        QTest::newRow("too wide for the field") << "0x1FF" << 8 << -1;
        QTest::newRow("decimal") << "200" << 8 << -56;
        QTest::newRow("octal") << "017" << 4 << -1;
        QTest::newRow("negative text") << "-3" << 8 << -3;
        QTest::newRow("32-bit field") << "0xFFFFFFFE" << 32 << -2;
        QTest::newRow("only the low 8 bits of the width") << "0x10" << 0x105 << -16;
        QTest::newRow("no number") << "abc" << 8 << 0;
    }
    void twosComplement()
    {
        QFETCH(QString, number);
        QFETCH(int, width);
        QFETCH(int, value);
        QCOMPARE(twosComplementToInt(number, width), value);
    }

    void linearExponent_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("exponent");
        QTest::newRow("0x17") << 0x17 << -9;
        QTest::newRow("only the low 5 bits") << 0xF7 << -9;
        QTest::newRow("0x0F") << 0x0F << 15;
        QTest::newRow("0x14") << 0x14 << -12;
    }
    void linearExponent()
    {
        QFETCH(int, mode);
        QFETCH(int, exponent);
        QCOMPARE(decodeLinearExponent(mode), exponent);
    }

    void signedByteCount_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("bytes");
        QTest::newRow("127") << 127 << 1;
        QTest::newRow("-128") << -128 << 1;
        QTest::newRow("128") << 128 << 2;
        QTest::newRow("-32769") << -32769 << 3;
        QTest::newRow("8388607") << 8388607 << 3;
        QTest::newRow("8388608") << 8388608 << 4;
        QTest::newRow("min int") << std::numeric_limits<int>::min() << 4;
    }
    void signedByteCount()
    {
        QFETCH(int, value);
        QFETCH(int, bytes);
        QCOMPARE(getSignedByteCount(value), bytes);
    }

    void eSeries_data()
    {
        QTest::addColumn<int>("series");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::newRow("E12 4.6") << 12 << 4.6 << 4.7;
        QTest::newRow("E12 9.5: next decade") << 12 << 9.5 << 10.0;
        QTest::newRow("E12 91: tie goes to the next decade") << 12 << 91.0 << 100.0;
        QTest::newRow("E12 11: tie goes to the earlier entry") << 12 << 11.0 << 10.0;
        QTest::newRow("E12 0.0047") << 12 << 0.0047 << 0.0047;
        QTest::newRow("E12 1000") << 12 << 1000.0 << 1000.0;
        QTest::newRow("E6 40: tie") << 6 << 40.0 << 33.0;
        QTest::newRow("E6 5.6") << 6 << 5.6 << 4.7;
        QTest::newRow("E24 11.5: 12 is stored before 11") << 24 << 11.5 << 12.0;
        QTest::newRow("E24 1.1") << 24 << 1.1 << 1.1;
        QTest::newRow("E48 5.0") << 48 << 5.0 << 5.11;
        QTest::newRow("E48 118: 121 is stored before 115") << 48 << 118.0 << 121.0;
        QTest::newRow("E96 4.99") << 96 << 4.99 << 4.99;
        QTest::newRow("E96 119.5: 121 is stored before 118") << 96 << 119.5 << 121.0;
        QTest::newRow("E96 975k") << 96 << 975e3 << 976e3;
        QTest::newRow("unknown series") << 7 << 4.6 << 0.0;
        QTest::newRow("zero") << 12 << 0.0 << 0.0;
        QTest::newRow("negative") << 12 << -4.7 << 0.0;
    }
    void eSeries()
    {
        QFETCH(int, series);
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(roundToESeries(series, value), rounded);
    }

    void nonZero_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("zero") << 0.0 << 7.0;
        QTest::newRow("negative zero") << -0.0 << 7.0;
        QTest::newRow("non-zero") << -2.5 << -2.5;
    }
    void nonZero()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(nonZeroOr(value, 7.0), expected);
    }
    void nonZeroKeepsNaN() { QVERIFY(std::isnan(nonZeroOr(std::nan(""), 7.0))); }

    void infinity()
    {
        const QString sign(QChar(0x221E));
        const QString number = replaceInfinity(sign, true);
        QCOMPARE(number.size(), 200);
        QVERIFY(number.startsWith(QStringLiteral("99999999999999996973")));
        QCOMPARE(number.toDouble(), 1e200);

        const QString text = QStringLiteral("-%1 .. %1").arg(sign);
        QCOMPARE(replaceInfinity(text, true), QStringLiteral("-%1 .. %1").arg(number));
        QCOMPARE(replaceInfinity(replaceInfinity(text, true), false), text);
        QCOMPARE(replaceInfinity(QStringLiteral("1e200"), false), QStringLiteral("1e200"));
    }

    void quickConversions()
    {
        QCOMPARE(getQuickConversionsToolTip(0xF801, -12),
            QStringLiteral("<h3>Quick conversions:</h3><ul><pre>"
                           "<li><b>decimal    </b> = 63489</li>"
                           "<li><b>hexadecimal</b> = 0xF801</li>"
                           "<li><b>Linear L11 </b> = 0.5</li>"
                           "<li><b>Linear L16 </b> = 15.5002</li>"
                           "<li><b>Linear L16S</b> = -0.499756</li></pre></ul>"));
    }

    void imagePath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("bare name") << "ok.png"
                                   << ":/output/images/ok.png";
        QTest::newRow("full resource path") << ":/output/images/ok.png"
                                            << ":/output/images/ok.png";
        QTest::newRow("folder inside") << "x:/output/images/a.png"
                                       << "x:/output/images/a.png";
        QTest::newRow("other case") << ":/Output/images/a.png"
                                    << ":/output/images/:/Output/images/a.png";
    }
    void imagePath()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QCOMPARE(getImagePath(name), path);
        QCOMPARE(getImageTag(name), QStringLiteral("<img src=\"%1\" />").arg(path));
    }

    void namesAndTexts()
    {
        QCOMPARE(getApplicationName(), QStringLiteral("Vexal Quorvant Pelmora"));
        QCOMPARE(getCalcModeText(2, true), QStringLiteral("Steady State calculate"));
        QCOMPARE(getCalcModeText(3, false), QStringLiteral("Transient analyze"));
        QCOMPARE(getCalcTypeText(4), QStringLiteral("unexpected-calcType"));
        QCOMPARE(int(getFileDialogOptions()), 20);
    }

    void filterExtension_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("result");
        QTest::newRow("appended") << "data"
                                  << "Project (*.app)"
                                  << "data.app";
        QTest::newRow("present in other case") << "data.APP"
                                               << "Project (*.app)"
                                               << "data.APP";
        QTest::newRow("all files") << "data"
                                   << "All Files (*)"
                                   << "data";
        QTest::newRow("two patterns") << "data"
                                      << "ROM (*.rom *.prod)"
                                      << "data";
        QTest::newRow("no pattern") << "data"
                                    << "Project"
                                    << "data";
        QTest::newRow("empty filter") << "data"
                                      << ""
                                      << "data";
        QTest::newRow("empty name") << ""
                                    << "Project (*.app)"
                                    << "";
        QTest::newRow("last pattern counts") << "log"
                                             << "Logs (v1) (*.txt)"
                                             << "log.txt";
    }
    void filterExtension()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, filter);
        QFETCH(QString, result);
        QCOMPARE(appendFilterExtension(fileName, filter), result);
    }

    void selectedFilter_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("filter");
        QTest::newRow("rom") << "rom"
                             << "ROM (*.rom)";
        QTest::newRow("empty suffix") << ""
                                      << "All Files (*)";
        QTest::newRow("no match") << "xyz"
                                  << "Project (*.app)";
    }
    void selectedFilter()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, filter);
        const QString filters = QStringLiteral(
            "  Project (*.app);;ROM  (*.rom *.prod);;ROM (*.rom);;All Files (*)\n");
        QCOMPARE(getSelectedFilter(filters, suffix), filter);
    }
    void selectedFilterOfEmptyList()
    {
        QCOMPARE(getSelectedFilter(QString(), QStringLiteral("app")), QString());
    }

    void removeFileCases()
    {
        const QString dir = vrctest::freshDir(QStringLiteral("remove"));
        QFile missing(dir + QStringLiteral("/missing.app"));
        QVERIFY(removeFile(missing));

        QFile readOnly(dir + QStringLiteral("/read-only.app"));
        QVERIFY(readOnly.open(QIODevice::WriteOnly));
        readOnly.close();
        QVERIFY(readOnly.setPermissions(QFileDevice::ReadOwner));
        QVERIFY(removeFile(readOnly));
        QVERIFY(!readOnly.exists());
    }

#ifdef Q_OS_UNIX
    // Removing one name of a file must not open the file to the world under
    // its other names.
    void removeFileKeepsModeOfLinkedFile()
    {
        const QString dir = vrctest::freshDir(QStringLiteral("link"));
        const QString original = dir + QStringLiteral("/secret.app");
        const QString link = dir + QStringLiteral("/copy.app");
        QFile file(original);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        QCOMPARE(::chmod(QFile::encodeName(original).constData(), 0600), 0);
        QCOMPARE(
            ::link(QFile::encodeName(original).constData(), QFile::encodeName(link).constData()),
            0);

        QFile linked(link);
        QVERIFY(removeFile(linked));
        QVERIFY(!QFile::exists(link));

        struct stat info { };
        QCOMPARE(::stat(QFile::encodeName(original).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0600);
    }
#endif

    void sleepIsLoggedAbove20ms()
    {
        vrctest::LogCapture capture;
        sleep_msecs(20);
        QCOMPARE(capture.messages().size(), 0);
        sleep_msecs(21);
        QCOMPARE(capture.texts(QtCriticalMsg),
            QStringList { QStringLiteral("Performing sleep for 21 miliseconds") });
        QCOMPARE(capture.messages().size(), 1);
    }

    void scopedData()
    {
        ScopedData<char> text(5);
        QCOMPARE(text.byteCount(), 5u);
        for (int i = 0; i <= 5; ++i)
            QCOMPARE(text.data()[i], '\0');

        ScopedData<int> words(3);
        QCOMPARE(words.byteCount(), 12u);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(words.data()[i], 0);
    }
};

VRC_TEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
