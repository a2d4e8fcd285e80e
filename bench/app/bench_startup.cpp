#include "TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <algorithm>

namespace {

// Starts the program and returns the milliseconds until it printed each of
// the marks, in order; empty on failure.
QList<double> launch(const QString& program, const QStringList& args, const QStringList& marks)
{
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    QList<double> times;
    QByteArray output;
    while (times.size() < marks.size()) {
        if (!process.waitForReadyRead(30000))
            return {};
        output += process.readAllStandardOutput();
        while (times.size() < marks.size()
            && output.contains(marks.at(times.size()).toLatin1() + '\n'))
            times << clock.nsecsElapsed() / 1e6;
    }
    process.waitForFinished(30000);
    return times;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

QString project()
{
    static const QString path = [] {
        const QString file = vrctest::homeDir() + "/projects/bench.app";
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        // A project of the default model without parameters: the start-up
        // screen's "Open project" takes the model from it.
        if (f.open(QIODevice::WriteOnly))
            f.write("<HKW-VRC-1921 deviceModel=\"RD5401P01\"/>\n");
        return file;
    }();
    return path;
}

} // namespace

class BenchStartup : public QObject {
    Q_OBJECT

private slots:
    void bareWindow()
    {
        QBENCHMARK {
            QVERIFY(!launch(BENCH_BARE_WINDOW, {}, { "window" }).isEmpty());
        }
    }

    void applicationWindow()
    {
        QBENCHMARK {
            QVERIFY(!launch(BENCH_APP_WINDOW, { project() }, { "screen", "window" }).isEmpty());
        }
    }

    // Both programs alternately, same run: the medians and their ratios.
    void ratio()
    {
        const int runs = 15;
        QList<double> bare, screen, window;
        for (int i = 0; i < runs; ++i) {
            const QList<double> b = launch(BENCH_BARE_WINDOW, {}, { "window" });
            const QList<double> a = launch(BENCH_APP_WINDOW, { project() }, { "screen", "window" });
            QVERIFY(b.size() == 1 && a.size() == 2);
            bare << b.at(0);
            screen << a.at(0);
            window << a.at(1);
        }
        const double bareMs = median(bare);
        qInfo("platform %s", qgetenv("QT_QPA_PLATFORM").constData());
        qInfo("bare window mapped:            %.1f ms (median of %d)", bareMs, runs);
        qInfo("start-up screen mapped:        %.1f ms, ratio %.2f", median(screen),
            median(screen) / bareMs);
        qInfo("main window mapped (answered): %.1f ms, ratio %.2f", median(window),
            median(window) / bareMs);
    }
};

VRC_TEST_MAIN(BenchStartup)
#include "bench_startup.moc"
