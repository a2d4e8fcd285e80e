#include "TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <algorithm>

namespace {

// Starts the program and returns the milliseconds until it printed each of
// the marks, in order; empty on failure.
QList<double> launch(const QString& program, const QStringList& args, const QStringList& marks,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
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

    // The programs alternately, same run: the medians and their ratios. The
    // program makes its windows without OpenGL; under X a bare window loads
    // it, so the ratios are given against a bare window that skips it too.
    void ratio()
    {
        const int runs = 15;
        QProcessEnvironment noOpenGl = QProcessEnvironment::systemEnvironment();
        noOpenGl.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
        QList<double> bare, bareNoOpenGl, screen, window;
        for (int i = 0; i < runs; ++i) {
            const QList<double> b = launch(BENCH_BARE_WINDOW, {}, { "window" });
            const QList<double> n = launch(BENCH_BARE_WINDOW, {}, { "window" }, noOpenGl);
            const QList<double> a = launch(BENCH_APP_WINDOW, { project() }, { "screen", "window" });
            QVERIFY(b.size() == 1 && n.size() == 1 && a.size() == 2);
            bare << b.at(0);
            bareNoOpenGl << n.at(0);
            screen << a.at(0);
            window << a.at(1);
        }
        const double bareMs = median(bare);
        const double bareNoOpenGlMs = median(bareNoOpenGl);
        qInfo("platform %s", qgetenv("QT_QPA_PLATFORM").constData());
        qInfo("bare window mapped:            %.1f ms (median of %d)", bareMs, runs);
        qInfo("bare window without OpenGL:    %.1f ms", bareNoOpenGlMs);
        qInfo("start-up screen mapped:        %.1f ms, ratio %.2f (%.2f without OpenGL)",
            median(screen), median(screen) / bareMs, median(screen) / bareNoOpenGlMs);
        qInfo("main window mapped (answered): %.1f ms, ratio %.2f (%.2f without OpenGL)",
            median(window), median(window) / bareMs, median(window) / bareNoOpenGlMs);
    }
};

VRC_TEST_MAIN(BenchStartup)
#include "bench_startup.moc"
