#include "Revision.h"
#include "TestEnvironment.h"

#include <QtTest>

class TestRevision : public QObject {
    Q_OBJECT
private slots:
    void split_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("well formed")
            << "RevA 01.05.12" << QStringList { "RevA", "01", "0", "5", "1", "2" };
        QTest::newRow("trailing blank")
            << "RevA 01.05.12 " << QStringList { "RevA", "01", "05", "12", "0", "0" };
        QTest::newRow("trailing line end") << "RevA 01.05.12\n"
                                           << QStringList { "RevA", "01", "05", "12", "0", "0" };
        QTest::newRow("short numbers")
            << "RevB 0.9.3" << QStringList { "RevB", "0", "9", "3", "0", "0" };
        QTest::newRow("double separator")
            << "RevA 1..2" << QStringList { "RevA", "1", "", "2", "0", "0" };
        QTest::newRow("empty") << "" << QStringList { "", "0", "0", "0", "0", "0" };
        QTest::newRow("more than six pieces")
            << "RevA 1.2.3.4.5.6.7" << QStringList { "RevA", "1", "2", "3", "4", "5", "6", "7" };
    }
    void split()
    {
        QFETCH(QString, revision);
        QFETCH(QStringList, parts);
        QCOMPARE(splitRevision(revision), parts);
    }

    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("equal") << "RevA 01.05.01"
                               << "RevA 01.05.01" << 0;
        QTest::newRow("third number") << "RevA 01.05.01"
                                      << "RevA 01.05.12" << -1;
        QTest::newRow("second number") << "RevA 01.05.01"
                                       << "RevA 01.10.00" << -1;
        QTest::newRow("first number") << "RevA 02.00.00"
                                      << "RevA 01.99.99" << 1;
        QTest::newRow("prefix first") << "RevA 99.99.99"
                                      << "RevB 00.00.01" << -1;
        QTest::newRow("lower-case prefix") << "reva 01.05.01"
                                           << "RevA 01.05.01" << 1;
        QTest::newRow("short form against long") << "RevB 0.9.6"
                                                 << "RevB 00.94.26" << 1;
        QTest::newRow("empty sorts first") << ""
                                           << "RevA 00.00.00" << -1;
        QTest::newRow("no number reads as 0") << "RevA xx.05.01"
                                              << "RevA 0.05.01" << 0;
        QTest::newRow("extremes of int") << "x -2147483648"
                                         << "x 2147483647" << -1;
        QTest::newRow("beyond int reads as 0") << "x 99999999999"
                                               << "x 1" << -1;
    }
    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        const int result = compareRevisions(a, b);
        QCOMPARE((result > 0) - (result < 0), sign);
        const int reverse = compareRevisions(b, a);
        QCOMPARE((reverse > 0) - (reverse < 0), -sign);
    }

    void format_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<QString>("withPrefix");
        QTest::addColumn<QString>("withoutPrefix");
        QTest::addColumn<QString>("shortForm");
        QTest::newRow("well formed") << "RevA 01.05.12"
                                     << "RevA 01.05.12"
                                     << "01.05.12"
                                     << "RevA 01.0.5";
        QTest::newRow("short numbers") << "RevB 0.9.3"
                                       << "RevB 00.93.00"
                                       << "00.93.00"
                                       << "RevB 0.9.3";
        QTest::newRow("two numbers") << "RevA 1.2"
                                     << "RevA 01.20.00"
                                     << "01.20.00"
                                     << "RevA 1.2.0";
        QTest::newRow("empty") << ""
                               << " 00.00.00"
                               << "0.00"
                               << " 0.0.0";
    }
    void format()
    {
        QFETCH(QString, revision);
        QFETCH(QString, withPrefix);
        QFETCH(QString, withoutPrefix);
        QFETCH(QString, shortForm);
        QCOMPARE(formatRevision(revision, true), withPrefix);
        QCOMPARE(formatRevision(revision, false), withoutPrefix);
        QCOMPARE(formatRevision(revision, true, true), shortForm);
    }
};

VRC_TEST_MAIN(TestRevision)
#include "tst_revision.moc"
