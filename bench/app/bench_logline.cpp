#include "Globals.h"
#include "Logger.h"
#include "TestEnvironment.h"
#include "TextRecord.h"

#include <QtTest>

class BenchLogLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        startupValues().logFileName = (vrctest::freshDir("bench") + "/bench.log").toUtf8();
        Logger::instance()->startLogging();
    }

    void cleanupTestCase() { qInstallMessageHandler(nullptr); }

    // Format, encode and write (with its flush) one line.
    void loggedLine()
    {
        QMessageLogger logger("source/common/src/bus/PmBusManager.cpp", 412,
            "void PmBusManager::monitorDevice(void*, SDeviceId)");
        int i = 0;
        QBENCHMARK {
            logger.debug("Read telemetry of device 0x%02X, page %d", 0x5A, ++i);
        }
    }

    void formatOnly()
    {
        const QMessageLogContext context("source/common/src/bus/PmBusManager.cpp", 412,
            "void PmBusManager::monitorDevice(void*, SDeviceId)", "default");
        const QDateTime now = QDateTime::currentDateTime();
        QBENCHMARK {
            Logger::formatLogLine(now, 0, context, QStringLiteral("Read telemetry of device 0x5A"));
        }
    }

    void encodeOnly()
    {
        const QMessageLogContext context("source/common/src/bus/PmBusManager.cpp", 412,
            "void PmBusManager::monitorDevice(void*, SDeviceId)", "default");
        const QString line = Logger::formatLogLine(QDateTime::currentDateTime(), 0, context,
            QStringLiteral("Read telemetry of device 0x5A"));
        QString error;
        QBENCHMARK {
            encryptText(line, 0, error);
        }
    }
};

VRC_TEST_MAIN(BenchLogLine)
#include "bench_logline.moc"
