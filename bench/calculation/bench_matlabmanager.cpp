#include "MatlabManager.h"
#include "MatlabVectors.h"
#include "SCalculationRequest.h"
#include "Settings.h"
#include "StandInMatlab.h"
#include "TestEnvironment.h"
#include "VendorManager.h"

#include <QEventLoop>
#include <QThread>
#include <QtTest>

#include <vector>

namespace {

class BenchManager : public MatlabManager { };

Matlab::CompInParams compensatorRequest()
{
    Matlab::CompInParams in;
    Matlab::setName(in.name, QStringLiteral("Comp0_ccm_2_calculate_avpOff"));
    in.calculate = true;
    in.phaseCount = 2;
    in.VIN = 12, in.VOUT = 1.8, in.IOUT = 40;
    in.COUT1 = 470, in.ESR1 = 0.005, in.LOUT = 0.22, in.SWFREQ = 500;
    in.NPHASE = 2;
    in.DVOUT_MAX_COT = 20;
    return in;
}

} // namespace

class BenchMatlabManager : public QObject {
    Q_OBJECT

private slots:
    // One compensator request to the manager's thread and its answer back on
    // this (the GUI) thread, with the stand-in engine.
    void requestRoundTrip()
    {
        BenchManager manager;
        manager.setEngine(std::make_unique<vrctest::StandInMatlab>());
        QThread thread;
        manager.moveToThread(&thread);
        thread.start();
        QVERIFY(QMetaObject::invokeMethod(
            &manager, &MatlabManager::start, Qt::BlockingQueuedConnection));

        QEventLoop loop;
        int answers = 0;
        connect(&manager,
            qOverload<void*, const Matlab::CompInParams&, const Matlab::CompOutParams&,
                const QString&>(&MatlabManager::calculateDone),
            &loop,
            [&](void*, const Matlab::CompInParams&, const Matlab::CompOutParams&,
                const QString& error) {
                if (error.isEmpty())
                    ++answers;
                loop.quit();
            });
        const Matlab::CompInParams in = compensatorRequest();
        SCalculationRequest request;
        int sent = 0;
        QBENCHMARK {
            emit manager.calculateQueue(&request, in);
            ++sent;
            loop.exec();
        }
        QCOMPARE(answers, sent);

        manager.requestStop();
        QVERIFY(thread.wait(1000));
    }

    // A compensator record into its input vector and an output vector back
    // into its record.
    void packAndRead()
    {
        // The current model last in the catalogue: the longest look-up.
        const DMTOptionList options = VendorManager::getDeviceModelOptions();
        globalDeviceModel.setOptions(options);
        globalDeviceModel.setValue(options.last().first);
        const Matlab::CompInParams in = compensatorRequest();
        std::vector<double> input(MatlabVectors::inputSize);
        std::vector<double> output(MatlabVectors::compensatorOutputSize);
        for (size_t i = 0; i < output.size(); ++i)
            output[i] = double(i) * 1.5;
        Matlab::CompOutParams out;
        QBENCHMARK {
            MatlabVectors::fillInput(in, input.data());
            MatlabVectors::readOutput(output.data(), in, out);
        }
        QCOMPARE(input[40], 0.02);
        QCOMPARE(out.MFR_DCM_DCOT_BLK, int(37.5 * 6));
    }
};

VRC_TEST_MAIN(BenchMatlabManager)

#include "bench_matlabmanager.moc"
