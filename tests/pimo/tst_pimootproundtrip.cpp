// Round trips between the Pimo parameter model and its OTP image: a model
// generated into an image and interpreted back (as a project file does) is
// the model again, and an image read into a model and generated again is the
// image again.

#include "ConfigFile.h"
#include "PimoDataModel.h"
#include "PimoOtpMap.h"
#include "PimoTestSupport.h"
#include "Revision.h"
#include "TestEnvironment.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vrctest;

namespace {

const QString modelName = QStringLiteral("RD5401P01");
// One firmware revision of each layout class and of each encoding.
const char* const encodingRevisions[] = { "RevA 01.02.44", "RevA 01.02.46", "RevA 01.02.47",
    "RevA 01.02.60", "RevA 01.02.63", "RevA 01.02.64", "RevA 01.02.66", "RevA 01.05.14" };

// Parameters that a model -> image -> model trip does not give back, and why.
// The image -> model -> image trip below holds for all of them.
const char* const modelExceptions[] = {
    // Rows beyond VOutPinRows are erased in the image and read back as 0.
    "VOutCmd",
    // The non-linear gains come back as register gains over the transient KP;
    // the second steady-state time constant carries the NLP and scaling bits.
    "GainFactor",
    "RegTD1_2",
    // The restart threshold is a count of RestartFactor steps.
    "ATRThresh",
    // Fault-response words hold no retry multiplier: it reads back as 1.
    "DelayRetryMultiplier",
    // Factors derived from the timing words rather than kept by the model.
    "DutycycleFactor",
    "RestartFactor",
    "MaxDutyCycle",
    // Currents scale by 1 / MFR_IOUT_RD_FACTOR, which the model keeps apart
    // from its own IlimitFactor.
    "IlimitFactor",
    "IOutOCFault",
    "IOutOCWarn",
    "PhasePhienTh",
    "PhasePhidisTh",
    "DcmLmt",
    // Sequencer times are whole delay counts; ramps count output-voltage steps.
    "TmOnRise",
    "TmOnMax",
    "TmOffFall",
    "TmOffMax",
    // Sensor sensitivities are S(0.11) fractions; temperatures follow them.
    "ExtTempSen",
    "TempOnInt",
    "IntTOTWarn",
    // The image holds the register-format DCM on-time (MfrDcmPwmCot); the
    // model keeps the time in nanoseconds apart from it.
    "DcmPwmCotNs",
    // A 32-bit trim text comes back with eight digits.
    "TrimPsu5",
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
    model->Config1ResistorType.setValue(1);
    model->CompPinConfig.setValue(2);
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
    // The timing word that gives the switching frequency back (500 kHz).
    model->MfrTimingFreq2.setValue(31);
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

std::unique_ptr<PimoDataModel> copyOf(PimoDataModel& model)
{
    return std::unique_ptr<PimoDataModel>(qobject_cast<PimoDataModel*>(model.clone(DEVICE_MODEL)));
}

// Words that an image -> model -> image trip does not give back, and why.
QStringList imageExceptions(const QString& revision)
{
    // Before RevA 01.02.47 MFR_VOUT_MAX and MFR_VOUT_MIN hold whole ADC steps
    // (0.7 mV): the output limits read back from them move the PMBus limits,
    // which the image holds in finer steps.
    if (compareRevisions(revision, QStringLiteral("RevA 01.02.47")) < 0)
        return { QStringLiteral("PMB_VOUT_MAX"), QStringLiteral("PMB_VOUT_MIN") };
    return {};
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

// The names of the values that differ between two models of one kind,
// sorted, without the flags that a model computes for its compensators (the
// round trips set them); each with both texts in the test's log.
QStringList changedNames(CommonDataModel& before, CommonDataModel& after)
{
    QStringList names;
    const QList<DMTValue*> a = before.values(true, true);
    const QList<DMTValue*> b = after.values(true, true);
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
        const QString name = a.at(i)->abbrev();
        if (!a.at(i)->isSupported() || name.startsWith(QLatin1String("CompIsUsed"))
            || name.startsWith(QLatin1String("CompIsEmpty"))
            || a.at(i)->toString() == b.at(i)->toString())
            continue;
        qInfo().noquote() << name << a.at(i)->toString() << "->" << b.at(i)->toString();
        names << name;
    }
    names.sort();
    return names;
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

        // The model a project is loaded into: the parameters that the image
        // does not hold come from the project's own section.
        auto target = copyOf(*source);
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
        // Within one code step: the model read back gives the same image.
        PimoOtpMap again;
        again.setRevisionAndModel(newest, modelName);
        again.generate(*target, newest, false);
        const QStringList changed = differences(map, again);
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1String("; "))));
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QLatin1String("; "))));
    }

    void imageModelImage_data()
    {
        QTest::addColumn<QString>("revision");
        for (const char* revision : encodingRevisions)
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

        auto model = copyOf(*source);
        QString name = modelName;
        first.interpret(*model, revision, name, InterpretProjectFile);
        PimoOtpMap second;
        second.setRevisionAndModel(revision, modelName);
        second.generate(*model, revision, false);
        const QStringList changed = differences(first, second, imageExceptions(revision));
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1String("; "))));

        // A second trip changes nothing more.
        auto again = copyOf(*model);
        second.interpret(*again, revision, name, InterpretProjectFile);
        PimoOtpMap third;
        third.setRevisionAndModel(revision, modelName);
        third.generate(*again, revision, false);
        const QStringList changedAgain = differences(second, third, imageExceptions(revision));
        QVERIFY2(changedAgain.isEmpty(), qPrintable(changedAgain.join(QLatin1String("; "))));
    }

    void inputLimitsReadBack_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<double>("vin");
        for (const QString& revision : { QStringLiteral("RevA 01.02.44"), newest }) {
            for (double vin : { 5.0, 7.4, 12.0 })
                QTest::addRow("%s %g V", qPrintable(revision), vin) << revision << vin;
        }
    }

    // A device read back into a fresh model gives the input limits in the
    // volts it holds, whatever the nominal input voltage.
    void inputLimitsReadBack()
    {
        QFETCH(QString, revision);
        QFETCH(double, vin);
        auto source = emptyModel();
        source->VIn.setValue(vin);
        PimoOtpMap map;
        map.setRevisionAndModel(revision, modelName);
        map.generate(*source, revision, false);

        auto readBack = emptyModel();
        QString name = modelName;
        map.interpret(*readBack, revision, name, InterpretDeviceRead);

        // Within a code step and the parameters' precision.
        const auto same = [](const DMTDouble& a, const DMTDouble& b) {
            return qAbs(a.value() - b.value()) < 0.02;
        };
        QVERIFY(same(source->VIn, readBack->VIn));
        for (auto index : { CommonDataModel::VInUVEvent, CommonDataModel::VInOVEvent }) {
            const ProtectionEvent& a = source->protectionEvents[index];
            const ProtectionEvent& b = readBack->protectionEvents[index];
            QVERIFY2(same(a.Fault, b.Fault),
                qPrintable(QStringLiteral("%1 %2").arg(a.Fault.value()).arg(b.Fault.value())));
            QVERIFY2(same(a.Warn, b.Warn),
                qPrintable(QStringLiteral("%1 %2").arg(a.Warn.value()).arg(b.Warn.value())));
        }
        QVERIFY(same(source->VInOn, readBack->VInOn));
        QVERIFY(same(source->VInOff, readBack->VInOff));
    }

    // A project saved before its compensators hold coefficients writes their
    // sections erased. Reopened, it keeps the compensator control settings,
    // so a later write gives the compensator the words the original would.
    // A word of the section that the file does not hold as a number is left
    // unset, which does not make the section programmed.
    void erasedCompensatorsKeepControlSettings_data()
    {
        QTest::addColumn<QString>("damagedWord");
        QTest::newRow("as saved") << QString();
        QTest::newRow("coefficient not a number") << QStringLiteral("C0_IIR_COEFF_KPNLS_3");
        QTest::newRow("control word not a number") << QStringLiteral("C0_PCTL1");
    }

    void erasedCompensatorsKeepControlSettings()
    {
        QFETCH(QString, damagedWord);
        auto source = emptyModel();
        QVERIFY(source->isCompEmpty(0));
        PimoOtpMap map;
        map.setRevisionAndModel(newest, modelName);
        QStringList groups;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("unset.xml"));
        QVERIFY(ConfigFile().save(file, *source, map, groups, newest));
        QCOMPARE(quint32(map.compensators.at(0)->PCTL0.value()), 0xFFFFFFFFu);
        if (!damagedWord.isEmpty()) {
            QFile project(file);
            QVERIFY(project.open(QIODevice::ReadOnly | QIODevice::Text));
            QString text = QString::fromUtf8(project.readAll());
            project.close();
            const QRegularExpression word(
                QStringLiteral("(description=\"%1 *\" value=\")0xffffffff\"").arg(damagedWord));
            QVERIFY(text.contains(word));
            text.replace(word, QStringLiteral("\\1.5\""));
            QVERIFY(project.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
            project.write(text.toUtf8());
            project.close();
        }

        auto loaded = emptyModel();
        PimoOtpMap loadedMap;
        loadedMap.setRevisionAndModel(newest, modelName);
        QVERIFY(ConfigFile().load(file, *loaded, loadedMap, groups, modelName));
        QStringList changed;
        for (DMTDouble* value : { &loaded->MfrPctlDimode, &loaded->MfrPctlTsel,
                 &loaded->MfrPctl1Dimode, &loaded->MfrIctlMode, &loaded->MfrPrebiasSlope,
                 &loaded->MfrTransCfgSsc, &loaded->MfrPwmRestartMask, &loaded->MfrAfeCfgActlOsr }) {
            const auto* before = qobject_cast<DMTDouble*>(source->find(value->abbrev(), true));
            if (before->value() != value->value())
                changed << QStringLiteral("%1 %2 %3")
                               .arg(value->abbrev())
                               .arg(before->value())
                               .arg(value->value());
        }
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1String("; "))));

        // Both given the same coefficients write the same compensator.
        for (PimoDataModel* model : { source.get(), loaded.get() }) {
            CompensatorRecord& ccm = model->compensatorList.at(0)->ccmRecord;
            ccm.KP.setValue(1000);
            ccm.RegKP.setValue(100);
            ccm.RegKI.setValue(20);
            model->compensatorList.at(0)->trzRecord.RegKP.setValue(400);
        }
        QVERIFY(!source->isCompEmpty(0));
        PimoOtpMap first;
        first.setRevisionAndModel(newest, modelName);
        first.generate(*source, newest, false);
        PimoOtpMap second;
        second.setRevisionAndModel(newest, modelName);
        second.generate(*loaded, newest, false);
        const QStringList words = differences(first, second);
        QVERIFY2(words.isEmpty(), qPrintable(words.join(QLatin1String("; "))));
    }

    void firstCompensatorComesBack_data()
    {
        QTest::addColumn<QString>("revision");
        QTest::addColumn<bool>("selected");
        for (const char* revision : classRevisions) {
            QTest::addRow("%s selected", revision) << QString::fromLatin1(revision) << true;
            QTest::addRow("%s not selected", revision) << QString::fromLatin1(revision) << false;
        }
    }

    // A workspace whose compensator 0 holds coefficients, as a device read
    // gives it, written: the device's model after the write (the written
    // one, interpreted) and a read of the device give every value back,
    // whether the pin straps select compensator 0 or not.
    void firstCompensatorComesBack()
    {
        QFETCH(QString, revision);
        QFETCH(bool, selected);
        auto source = emptyModel();
        SCompComp& first = *source->compensatorList.at(0);
        first.ccmRecord.KP.setValue(1000);
        first.ccmRecord.RegKP.setValue(100);
        first.ccmRecord.RegKI.setValue(20);
        first.ccmRecord.RegKD.setValue(300);
        first.ccmRecord.RegTD1.setValue(2048);
        first.trzRecord.RegKP.setValue(400);
        first.trzRecord.RegKI.setValue(20);
        first.trzRecord.RegKD.setValue(300);
        first.trzRecord.RegTD1.setValue(2048);
        PimoOtpMap map;
        map.setRevisionAndModel(revision, modelName);
        map.generate(*source, revision, false);
        QString name = modelName;
        auto workspace = emptyModel();
        map.interpret(*workspace, revision, name, InterpretDeviceRead);
        QVERIFY(!workspace->isCompEmpty(0));
        if (!selected) {
            // The pin straps always select compensator 0 (row 0, or no pin
            // at all): its flag is set as one that selects it nowhere.
            const QSignalBlocker quiet(workspace->compIsUsed[0]);
            workspace->compIsUsed[0].setValue(false);
        }
        QCOMPARE(workspace->isCompUsed(0), selected);
        map.generate(*workspace, revision, false);

        // After a write: the device's model is the written one, interpreted.
        // Before RevA 01.02.47 MFR_VOUT_MAX holds whole ADC steps
        // (imageExceptions): the written model's output limit comes back one
        // step off (a device read gives the step it read before).
        QStringList afterWrite;
        if (compareRevisions(revision, QStringLiteral("RevA 01.02.47")) < 0)
            afterWrite << QStringLiteral("VOutMax");
        auto cached = copyOf(*workspace);
        map.interpret(*cached, revision, name, InterpretDeviceCache);
        QCOMPARE(changedNames(*workspace, *cached), afterWrite);
        // A device read: the image into the device's fresh model.
        auto read = emptyModel();
        map.interpret(*read, revision, name, InterpretDeviceRead);
        QCOMPARE(changedNames(*workspace, *read), QStringList());
    }

    void referenceEnableStaysUnedited_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("project file") << int(InterpretProjectFile);
        QTest::newRow("device read") << int(InterpretDeviceRead);
    }

    // The default model's image read back leaves the reference enable, which
    // the image does not carry, as it was.
    void referenceEnableStaysUnedited()
    {
        QFETCH(int, type);
        auto source = emptyModel();
        PimoOtpMap map;
        map.setRevisionAndModel(newest, modelName);
        map.generate(*source, newest, false);
        QCOMPARE(quint32(map.MFR_AMODCNTL.value()), 0x00C00110u);

        auto readBack = emptyModel();
        QString name = modelName;
        map.interpret(*readBack, newest, name, eInterpretType(type));
        QVERIFY(readBack->MfrAmodcntlLVrefEn.value());
        QVERIFY(!readBack->MfrAmodcntlLVrefEn.isEdited());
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
        QDomNodeList saved = document.elementsByTagName(QStringLiteral("MfrAclSmax"));
        while (!saved.isEmpty())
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
