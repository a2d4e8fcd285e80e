#include "BodeChart.h"
#include "BodeEasyReadValueAxis.h"
#include "BodeFixtures.h"

#include <QtCharts/QChart>
#include <QtCharts/QXYSeries>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace QtCharts;

namespace {

// Three curves of 2000 points each, log-spaced from 100 Hz to 500 kHz.
QByteArray seriesText()
{
    QByteArray text;
    const char* names[] = { "Open Loop", "Compensator", "Plant" };
    for (int curve = 0; curve < 3; ++curve) {
        text += names[curve];
        text += "\nFrequency Magnitude Phase\n";
        for (int i = 0; i < 2000; ++i) {
            const double frequency = 100 * std::pow(5000.0, i / 1999.0);
            const double magnitude = 60 - 20 * std::log10(frequency / 100) - curve;
            const double phase = -90 - 80 * i / 1999.0;
            // Separate appends: an appended concatenation reserves exactly.
            text += QByteArray::number(frequency, 'g', 10);
            text += ' ';
            text += QByteArray::number(magnitude);
            text += ' ';
            text += QByteArray::number(phase);
            text += '\n';
        }
        text += '\n';
    }
    return text;
}

} // namespace

class BenchBodeChart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_folder = bodetest::resultFolder(QStringLiteral("bench"));
        bodetest::writeFile(m_folder, QStringLiteral("SinglePhaseGraphs.txt"), seriesText());
        bodetest::writeFile(m_folder, QStringLiteral("ZeroPoleLocations_SinglePhase.txt"),
            "Compensator Poles\n1000 20000 300000\n\nPlant Zeros\n5000 50000\n\n");
        bodetest::writeFile(m_folder, QStringLiteral("GainPhaseMargins_SinglePhase.txt"),
            "Gain & Phase Margin Values\nGm Fgm Pm Fpm\n12.5 1.2E5 60 3.4E4\n");
    }

    void newBodeChart()
    {
        std::unique_ptr<BodeChart> chart;
        QBENCHMARK {
            chart.reset(BodeChart::newBodeChart(QStringLiteral("Steady State"),
                QStringLiteral("Single Phase"), QStringLiteral("SinglePhaseGraphs.txt"),
                QStringLiteral("ZeroPoleLocations_SinglePhase.txt"),
                QStringLiteral("GainPhaseMargins_SinglePhase.txt"),
                BodeResults::GainPhaseMarginFile, m_folder));
        }
        QVERIFY(chart);
        QChart* magnitude = chart->charts().first();
        int points = 0;
        QStringList names;
        for (QAbstractSeries* series : magnitude->series()) {
            points += qobject_cast<QXYSeries*>(series)->count();
            names << series->name();
        }
        QVERIFY(points >= 6000);
        QVERIFY(names.contains(QStringLiteral("Compensator Poles")));
        QVERIFY(names.contains(QStringLiteral("Gain Margin")));
        QVERIFY(!chart->headerText().isEmpty());
    }

    void layoutLabels()
    {
        BodeEasyReadValueAxis axis;
        axis.setLabelFormat(QStringLiteral("%.0f"));
        axis.setTickCount(6);
        axis.setRange(-81, 41);
        QBENCHMARK {
            axis.layoutLabels();
        }
        QCOMPARE(axis.count(), 5);
    }

private:
    QString m_folder;
};

VRC_TEST_MAIN(BenchBodeChart)
#include "bench_bodechart.moc"
