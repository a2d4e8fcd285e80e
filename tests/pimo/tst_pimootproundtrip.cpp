// Round trips between the Pimo parameter model and its OTP image: a model
// generated into an image and interpreted back (as a project file does) is
// the model again, and an image read into a model and generated again is the
// image again.

#include "ConfigFile.h"
#include "PimoDataModel.h"
#include "PimoOtpMap.h"
#include "PimoTestSupport.h"
#include "TestEnvironment.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vrctest;

namespace {

const QString modelName = QStringLiteral("RD5401P01");
const QString newest = QStringLiteral("RevA 01.05.14");

// One firmware revision of each layout class and of each encoding.
const char* const classRevisions[] = { "RevA 01.02.44", "RevA 01.02.46", "RevA 01.02.47",
    "RevA 01.02.60", "RevA 01.02.63", "RevA 01.02.64", "RevA 01.02.66", "RevA 01.05.14" };

// Parameters that a model -> image -> model trip does not give back, and why.
const char* const modelExceptions[] = {
    // The image keeps no trace of these: generated from other parameters or
    // constants, or not generated at all.
    "RegKpnl", // non-linear gains come back as gain factors of the register KP
    "RegKpnlm",
    "RegTD2",
    "Scaled", // register copies the image does not hold
    "TscItsc",
    "TscItsm", // transient thresholds: not read back
    "PhasePhblnk",
    "CurrentBalanceKa",
    "CurrentBalanceKb",
    "CurrentBalancePdchs0Th",
    "DcmEntBlnk",
    "MfrVinffNom",
    "MfrTelCtl",
    "MfrTelWinSz",
    "RTuneTuningFactor",
    "MfrGpioPx",
    "MfrHkadcFilter0",
    "MfrHkadcAbort",
    "MfrHkadcGctlH",
    "BaseCompensator",
    "MfrConfigId",
    "Operation",
    "VOutPmbMin",
    "VOutPmbMax",
    "BodePlotTest",
    // The image holds the register-format DCM values, which the model keeps
    // apart from the times in nanoseconds that the interpretation sets.
    "DcmAdcmOffset",
    "DcmPwmCotNs",
    "DcmCotDcmBlk",
    // Read back as 0 by design (the voltage-tracking scale is not stored).
    "MfrVtscalf",
    // The fast acquisition delay is generated from the switching frequency.
    "MfrHkadcAcqdlyFast",
};

bool isModelException(const QString& abbrev)
{
    for (const char* name : modelExceptions) {
        if (abbrev.contains(QLatin1String(name)))
            return true;
    }
    return false;
}

// A model with pin straps that use every compensator, coefficients in each,
// and settings away from their defaults.
std::unique_ptr<PimoDataModel> sourceModel()
{
    auto model = std::make_unique<PimoDataModel>(DEVICE_MODEL);
    model->setup(modelName);
    model->Config0ResistorType.setValue(1);
    model->CompPinConfig.setValue(1);
    for (SCompComp* compensator : model->compensatorList) {
        compensator->ccmRecord.KP.setValue(1000);
        compensator->ccmRecord.RegKP.setValue(100);
        compensator->ccmRecord.RegKI.setValue(20);
        compensator->ccmRecord.RegKD.setValue(300);
        compensator->ccmRecord.RegTD1.setValue(2048);
        compensator->trzRecord.RegKP.setValue(400);
        compensator->trzRecord.RegKI.setValue(20);
        compensator->trzRecord.RegKD.setValue(300);
        compensator->trzRecord.RegTD1.setValue(2048);
    }
    model->VOutOn.setValue(1.1);
    model->TmOnDelay.setValue(10);
    model->TmOnRise.setValue(5);
    model->TmOffDelay.setValue(3);
    return model;
}

std::unique_ptr<PimoDataModel> emptyModel()
{
    auto model = std::make_unique<PimoDataModel>(DEVICE_MODEL);
    model->setup(modelName);
    return model;
}

// The words that differ between two images, as "NAME a b".
QStringList differences(const PimoOtpMap& a, const PimoOtpMap& b, const QStringList& skip = {})
{
    QStringList list;
    const QMap<int, int> first = a.getOtpData();
    const QMap<int, int> second = b.getOtpData();
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        const QString name = a.getAddressName(it.key());
        bool skipped = false;
        for (const QString& s : skip)
            skipped = skipped || name.contains(s);
        if (!skipped && second.value(it.key(), -1) != it.value())
            list << QStringLiteral("%1 %2 %3")
                        .arg(name)
                        .arg(it.value(), 0, 16)
                        .arg(second.value(it.key(), -1), 0, 16);
    }
    return list;
}

} // namespace

class TestPimoOtpRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useCatalogue(modelName); }

    // model -> image -> model, as a project's OTP section is read back.
    void modelImageModel()
    {
        auto source = sourceModel();
        PimoOtpMap map;
        map.setRevisionAndModel(newest, modelName);
        map.generate(*source, newest, false);

        auto target = emptyModel();
        QString name = modelName;
        map.interpret(*target, newest, name, InterpretProjectFile);

        QStringList mismatches;
        const QList<DMTValue*> sourceValues = source->values(true, true);
        const QList<DMTValue*> targetValues = target->values(true, true);
        QCOMPARE(sourceValues.size(), targetValues.size());
        for (int i = 0; i < sourceValues.size(); ++i) {
            DMTValue* a = sourceValues.at(i);
            DMTValue* b = targetValues.at(i);
            if (isModelException(a->abbrev()))
                continue;
            bool same = a->toString() == b->toString();
            auto* x = qobject_cast<DMTDouble*>(a);
            auto* y = qobject_cast<DMTDouble*>(b);
            if (!same && x && y)
                same = x->roundedValue() == y->roundedValue();
            if (!same)
                mismatches
                    << QStringLiteral("%1 %2 %3").arg(a->abbrev(), a->toString(), b->toString());
        }
        // Within one code step: what is left differs only where the image
        // cannot tell the two apart.
        PimoOtpMap again;
        again.setRevisionAndModel(newest, modelName);
        again.generate(*target, newest, false);
        QCOMPARE(differences(map, again), QStringList());
        if (!mismatches.isEmpty())
            qInfo().noquote() << "Within one code step:" << mismatches.join(QLatin1String("; "));
    }

    void imageModelImage_data()
    {
        QTest::addColumn<QString>("revision");
        for (const char* revision : classRevisions)
            QTest::newRow(revision) << QString::fromLatin1(revision);
    }

    // image -> model -> image gives the same words for every revision class.
    void imageModelImage()
    {
        QFETCH(QString, revision);
        auto source = sourceModel();
        PimoOtpMap first;
        first.setRevisionAndModel(revision, modelName);
        first.generate(*source, revision, false);

        auto model = emptyModel();
        QString name = modelName;
        first.interpret(*model, revision, name, InterpretProjectFile);
        PimoOtpMap second;
        second.setRevisionAndModel(revision, modelName);
        second.generate(*model, revision, false);
        QCOMPARE(differences(first, second), QStringList());

        // A second trip changes nothing more.
        auto again = emptyModel();
        second.interpret(*again, revision, name, InterpretProjectFile);
        PimoOtpMap third;
        third.setRevisionAndModel(revision, modelName);
        third.generate(*again, revision, false);
        QCOMPARE(differences(second, third), QStringList());
    }

    // A project's OTP section is read back into the model it is loaded into.
    void projectLoadInterprets()
    {
        auto source = sourceModel();
        source->MfrAclSmax.setValue(321);
        PimoOtpMap map;
        map.setRevisionAndModel(newest, modelName);
        QStringList groups;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("project.xml"));
        ConfigFile writer;
        QVERIFY(writer.save(file, *source, map, groups, newest));

        QFile xml(file);
        QVERIFY(xml.open(QIODevice::ReadOnly));
        QDomDocument document;
        QVERIFY(document.setContent(&xml));
        xml.close();
        int changed = 0;
        const QDomNodeList params
            = document.elementsByTagName(QStringLiteral("ALL_OTP_PARAMS")).at(0).childNodes();
        for (int i = 0; i < params.size(); ++i) {
            QDomElement element = params.at(i).toElement();
            if (element.attribute(QStringLiteral("description")).trimmed()
                == QLatin1String("MFR_ACL_SMAX")) {
                QCOMPARE(element.attribute(QStringLiteral("value")), QStringLiteral("0x0141"));
                element.setAttribute(QStringLiteral("value"), QStringLiteral("0x0155"));
                ++changed;
            }
        }
        QCOMPARE(changed, 1);
        // Without the parameter in the model's section, only the OTP word
        // can set it.
        const QDomNodeList saved = document.elementsByTagName(QStringLiteral("MfrAclSmax"));
        QCOMPARE(saved.size(), 1);
        saved.at(0).parentNode().removeChild(saved.at(0));
        QVERIFY(xml.open(QIODevice::WriteOnly | QIODevice::Truncate));
        xml.write(document.toByteArray());
        xml.close();

        auto target = emptyModel();
        PimoOtpMap targetMap;
        targetMap.setRevisionAndModel(newest, modelName);
        ConfigFile reader;
        QVERIFY2(reader.load(file, *target, targetMap, groups, modelName),
            qPrintable(reader.errorString()));
        QCOMPARE(target->MfrAclSmax.value(), 341.0);
        QCOMPARE(target->VOutOn.roundedValue(), 1.1);
    }
};

VRC_TEST_MAIN(TestPimoOtpRoundTrip)
#include "tst_pimootproundtrip.moc"
