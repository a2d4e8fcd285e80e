// Batch commands on the working model and the power-estimator map.

#include "BatchMode.h"

#include "CommonDataModel.h"
#include "ConfigFile.h"
#include "DMTBoolean.h"
#include "DMTDouble.h"
#include "Device.h"
#include "GlobalModelRecords.h"
#include "OtpMap.h"
#include "Settings.h"
#include "VendorManager.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>

namespace {

const QString partNumberField = QStringLiteral("QUORVANTUSERINPUT_PART_NUMBER");

// The command's words from the given one on, joined by single blanks.
QString joinArguments(const QStringList& command, int first)
{
    return command.mid(first).join(QLatin1Char(' '));
}

// The text a parameter takes from an evaluated expression: numbers and
// switches take only numbers ("true" and "false" read as 1 and 0); null when
// the parameter cannot take it.
QString parameterText(const DMTValue* value, const QString& text)
{
    if (!qobject_cast<const DMTDouble*>(value) && !qobject_cast<const DMTBoolean*>(value))
        return text;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("1");
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("0");
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok && std::isfinite(number) ? text : QString();
}

bool isTrue(const QString& text)
{
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool isFalse(const QString& text)
{
    return text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
}

} // namespace

eBatchRC BatchMode::doLoad(QStringList& command, QString& error)
{
    SGlobalModel& record = *currentGlobalModel;
    if (!configFile->load(command.at(1), *record.dataModel, *record.otpMap, *record.projectGroups,
            globalDeviceModel.toString())) {
        error = configFile->errorString();
        return RC_ERR_INPUT_FILE;
    }
    return RC_OK;
}

eBatchRC BatchMode::doSave(QStringList& command, QString& error)
{
    SGlobalModel& record = *currentGlobalModel;
    const QString fwVersion
        = device ? device->getDeviceInfo().mfrRevision : record.revision->toString();
    if (!configFile->save(
            command.at(1), *record.dataModel, *record.otpMap, *record.projectGroups, fwVersion)) {
        error = configFile->errorString();
        return RC_ERR_OUTPUT_FILE;
    }
    return RC_OK;
}

eBatchRC BatchMode::doDeviceType(QStringList& command, QString& error)
{
    const QString model = command.at(1).toUpper();
    const int type = int(globalDeviceModel.optionValue(model));
    if (device) {
        error = tr("The %1 command cannot be used when a device has already been selected")
                    .arg(QStringLiteral("device_type"));
    } else if (type == 4 || type == 5) {
        updateModel(model);
    } else {
        error = tr("Device model %1 is not a recognized device model").arg(model);
    }
    const QString current = globalDeviceModel.toString();
    qDebug().noquote() << QStringLiteral("DEVICE_TYPE current model %1, type %2")
                              .arg(
                                  current, QString::number(globalDeviceModel.optionValue(current)));
    return error.isEmpty() ? RC_OK : RC_ERR_DEVICE_TYPE_BAD;
}

eBatchRC BatchMode::doSetValue(QStringList& command, QString& error)
{
    const QString text = evaluate(joinArguments(command, 2), error);
    if (!error.isEmpty())
        return RC_ERR_SET_VALUE;

    const QString& field = command.at(1);
    DMTValue* value = field.startsWith(QLatin1String("dm_"))
        ? currentGlobalModel->dataModel->find(field.mid(3), true)
        : nullptr;
    const QString accepted = value ? parameterText(value, text) : QString();
    if (accepted.isNull()) {
        error = tr("Problem setting value of field %1 to %2").arg(field, text);
        return RC_ERR_SET_VALUE;
    }
    value->setFromString(accepted);
    return RC_OK;
}

eBatchRC BatchMode::doPrintValue(QStringList& command, QString& error)
{
    const QString text = evaluate(joinArguments(command, 1), error);
    if (!error.isEmpty())
        return RC_ERR_PRINT_VALUE;
    appendOutput(text + QLatin1Char('\n'), -1);
    return RC_OK;
}

eBatchRC BatchMode::doExpectValue(QStringList& command, QString& error)
{
    const QString expression = joinArguments(command, 1);
    const QString text = evaluate(expression, error);
    if (!error.isEmpty())
        return RC_ERR_EXPECT_VALUE;
    if (isTrue(text))
        return RC_OK;
    if (isFalse(text))
        error = tr("Expression (%1) evaluated to false").arg(expression);
    else
        error = tr("Expression (%1) did not evaluate to true (%2)").arg(expression, text);
    return RC_ERR_EXPECT_VALUE;
}

eBatchRC BatchMode::doGenOtpMap(QStringList& command, QString& error)
{
    Q_UNUSED(command)
    SGlobalModel& record = *currentGlobalModel;
    // A family's generate may answer false for a map it made: the map decides.
    record.otpMap->generate(*record.dataModel, QString(), false);
    if (record.otpMap->getOtpData().isEmpty()) {
        error = tr("OTP map generation failed");
        return RC_ERR_GEN_OTP_MAP;
    }
    return RC_OK;
}

eBatchRC BatchMode::doStopOnError(QStringList& command, QString& error)
{
    const QString& value = command.at(1);
    if (!isTrue(value) && !isFalse(value)) {
        error = tr("Invalid stopOnError value %1").arg(value);
        return RC_ERR_STOP_ON_ERROR;
    }
    stopOnError = isTrue(value);
    return RC_OK;
}

eBatchRC BatchMode::doSkipReset(QStringList& command, QString& error)
{
    const QString& value = command.at(1);
    if (!isTrue(value) && !isFalse(value)) {
        error = tr("Invalid skipReset value %1").arg(value);
        return RC_ERR_SKIP_RESET;
    }
    skipReset = isTrue(value);
    return RC_OK;
}

eBatchRC BatchMode::doLPXLoad(QStringList& command, QString& error)
{
    Q_UNUSED(error)
    lpxMap.clear();
    const QString& fileName = command.at(1);
    QFile file(fileName);
    if (fileName.isEmpty() || !file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning().noquote() << tr("Failed to open %1").arg(fileName);
        return RC_ERR_LPX_LOAD;
    }

    static const QRegularExpression entry(QStringLiteral("(\\w+),(\\w+),(.*$)"));
    QTextStream in(&file);
    in.setCodec("UTF-8");
    int lineNumber = 0;
    while (!in.atEnd()) {
        ++lineNumber;
        const QString line = in.readLine().trimmed();
        if (line.isEmpty())
            continue;
        const QRegularExpressionMatch match = entry.match(line);
        if (!match.hasMatch()) {
            qWarning().noquote() << QStringLiteral(
                "LPXLoad, line %1, unexpected format of line (%2)")
                                        .arg(QString::number(lineNumber), line);
            continue;
        }
        const QString key = QStringLiteral("%1#%2").arg(match.captured(1), match.captured(2));
        lpxMap.insert(key.toUpper(), match.captured(3));
    }
    return RC_OK;
}

eBatchRC BatchMode::findLpxValue(const QString& groupPattern, const QString& fieldPattern,
    const QString& valuePattern, QString& error)
{
    const QRegularExpression group(groupPattern);
    const QRegularExpression field(fieldPattern);
    const QRegularExpression value(valuePattern);
    const QStringList results = { QStringLiteral("LPXFOUNDGROUP"), QStringLiteral("LPXFOUNDFIELD"),
        QStringLiteral("LPXFOUNDVALUE") };
    for (const QString& name : results)
        variables[name].clear();

    bool found = false;
    for (auto it = lpxMap.constBegin(); it != lpxMap.constEnd(); ++it) {
        const int separator = it.key().indexOf(QLatin1Char('#'));
        const QString entryGroup = it.key().left(separator < 0 ? -1 : separator).trimmed();
        const QString entryField
            = separator < 0 ? QString() : it.key().mid(separator + 1).trimmed();
        const QString entryValue = it.value().trimmed();
        if (group.match(entryGroup).hasMatch() && field.match(entryField).hasMatch()
            && value.match(entryValue).hasMatch()) {
            variables[results.at(0)] = entryGroup;
            variables[results.at(1)] = entryField;
            variables[results.at(2)] = entryValue;
            found = true;
        }
    }
    if (found)
        return RC_OK;
    error = tr("Searched lpx map for group (%1) field (%2) value (%3) but it was not found")
                .arg(groupPattern, fieldPattern, valuePattern);
    return RC_ERR_LPX_FIND_VALUE;
}

eBatchRC BatchMode::doLPXFindValue(QStringList& command, QString& error)
{
    return findLpxValue(command.at(1), command.at(2), command.at(3), error);
}

eBatchRC BatchMode::doLPXUsingPart(QStringList& command, QString& error)
{
    const QString defaultGroup = QStringLiteral("LPXDEFAULTGROUP");
    const QString defaultPart = QStringLiteral("LPXDEFAULTPART");
    const QString defaultConfig = QStringLiteral("LPXDEFAULTCFG");
    variables[defaultGroup].clear();
    variables[defaultPart].clear();
    variables[defaultConfig].clear();

    if (findLpxValue(QStringLiteral(".*"), partNumberField, command.at(1), error) != RC_OK)
        return RC_ERR_LPX_USING_PART;
    const QString part = variables.value(QStringLiteral("LPXFOUNDVALUE"));
    variables[defaultGroup] = variables.value(QStringLiteral("LPXFOUNDGROUP"));
    variables[defaultPart] = part;

    const QMap<QString, SVendorModel> models = VendorManager::getModelMap();
    const auto model = models.constFind(part);
    if (model == models.constEnd())
        return RC_OK;

    QStringList deviceType = { QStringLiteral("device_type"), part };
    eBatchRC result = doDeviceType(deviceType, error);
    if (result != RC_OK)
        return result;
    const QString path = model->getProjectPath();
    if (!path.isEmpty()) {
        QStringList load = { QStringLiteral("load"), path };
        result = doLoad(load, error);
        if (result != RC_OK)
            return result;
    }
    variables[defaultConfig] = path;
    return RC_OK;
}
