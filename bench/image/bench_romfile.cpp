#include "ImageServices.h"
#include "RomFile.h"
#include "RomFileLayout.h"
#include "TestEnvironment.h"

#include <QtTest>

namespace {

// The catalogue facts the benchmark needs: one Pimo model.
class BenchServices : public ImageServices {
public:
    SImageModelFacts modelFacts(const QString& model) const override
    {
        SImageModelFacts facts;
        facts.model = model;
        if (model == QLatin1String("RD5401P01")) {
            facts.deviceType = 5;
            facts.revision = QStringLiteral("RevA 01.05.05");
        }
        return facts;
    }
    int deviceTypeOfModel(const QString& model) const override
    {
        return modelFacts(model).deviceType;
    }
};

// The log dumps of the file text go nowhere: the logger's cost is not measured here.
void silent(QtMsgType, const QMessageLogContext&, const QString&) { }

const QString model = QStringLiteral("RD5401P01");
const QString revision = QStringLiteral("RevA 01.05.05");

} // namespace

// Reading and writing a ROM file with a full Pimo image (every range of its
// layout) in each kind, and filtering that image.
class BenchRomFile : public QObject {
    Q_OBJECT
    BenchServices services;
    QMap<int, int> image;
    QString folder;
    QtMessageHandler previous = nullptr;

private slots:
    void initTestCase()
    {
        ImageServices::install(&services);
        previous = qInstallMessageHandler(silent);
        const RomFileLayout layout(model, revision);
        quint32 seed = 12345;
        for (int address : RomFileLayout::rangesToAddresses(layout.getAllRanges())) {
            seed = seed * 1103515245u + 12345u;
            image.insert(address, int((seed >> 8) & 0xFFFF));
        }
        QCOMPARE(image.size(), 0x3000);
        folder = vrctest::freshDir(QStringLiteral("bench"));
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(previous);
        ImageServices::install(nullptr);
    }

    void kinds_data()
    {
        QTest::addColumn<QString>("suffix");
        for (const char* suffix : { "rom", "prod", "i8hex", "i8hexc", "srec", "srecc" })
            QTest::newRow(suffix) << QString::fromLatin1(suffix);
    }

    void write_data() { kinds_data(); }
    void write()
    {
        QFETCH(QString, suffix);
        const QString file = folder + QStringLiteral("/write.") + suffix;
        RomFile rom;
        QBENCHMARK {
            rom.save(file, image, model, revision, QStringLiteral("Memory dump"));
        }
    }

    void read_data() { kinds_data(); }
    void read()
    {
        QFETCH(QString, suffix);
        const QString file = folder + QStringLiteral("/read.") + suffix;
        RomFile writer;
        QVERIFY(writer.save(file, image, model, revision, QStringLiteral("Memory dump")));
        RomFile rom;
        QMap<int, int> back;
        QBENCHMARK {
            rom.load(file, back);
        }
        QCOMPARE(back, image);
    }

    void filterData()
    {
        const RomFileLayout layout(model, revision);
        OtpRangeList ranges = layout.mayConfigure;
        QMap<int, int> data;
        QBENCHMARK {
            data = image;
            layout.filterData(data, ranges, false);
        }
        QCOMPARE(data.size(), 0x1000 - 0x0C13 + 0x800);
    }
};

VRC_TEST_MAIN(BenchRomFile)
#include "bench_romfile.moc"
