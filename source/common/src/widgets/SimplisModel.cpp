#include "Util.h"

#include "CommonDataModel.h"
#include "DMTBoolean.h"
#include "DMTDouble.h"
#include "DMTString.h"
#include "GlobalModelRecords.h"
#include "Helpers.h"
#include "OtpMap.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QSaveFile>
#include <QTextStream>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Util", text);
}

const QLatin1String parameterPrefix("dm_");
const QLatin1String otpPrefix("om_");

QString variablePlaceholder(const QString& key)
{
    return QStringLiteral("$var{%1}").arg(key);
}

QString valueField(const QString& text)
{
    return text.leftJustified(20);
}

QString variableLine(
    const QString& prefix, const QString& name, const QString& field, const QString& comment)
{
    return QStringLiteral(".VAR %1 = {%2}; * %3")
        .arg(prefix + name.leftJustified(30), field, comment);
}

// The SI prefix of a parameter's units as the simulator writes it.
QString unitLetter(const QString& units)
{
    // Parts per million (or billion) is a ratio, not a pico unit.
    if (units.isEmpty() || units.startsWith(QLatin1String("pp")))
        return QString();
    switch (units.at(0).unicode()) {
    case 'm':
        return QStringLiteral("m");
    case 'n':
        return QStringLiteral("n");
    case 'p':
        return QStringLiteral("p");
    case 0x00B5: // micro sign
        return QStringLiteral("u");
    default:
        return QString();
    }
}

// What the placeholders of one key become: the variable line and the value field.
struct Replacement {
    QString line;
    QString field;
};

// Keys compare ignoring case; of two values with one name the first counts.
using Replacements = QHash<QString, Replacement>;

void addReplacement(Replacements& replacements, const QString& key, Replacement replacement)
{
    const QString folded = key.toCaseFolded();
    if (!replacements.contains(folded))
        replacements.insert(folded, std::move(replacement));
}

// Replaces the expansion placeholder "$var{<prefix>*}" by a variable placeholder
// line per name, so that the replacements below fill them like written ones.
void expand(QString& text, const QString& prefix, const QStringList& names)
{
    const QString expansion = variablePlaceholder(prefix + QLatin1Char('*'));
    if (!text.contains(expansion, Qt::CaseInsensitive))
        return;
    QString lines;
    for (const QString& name : names)
        lines += variablePlaceholder(prefix + name) + QLatin1Char('\n');
    text.replace(expansion, lines, Qt::CaseInsensitive);
}

// Replaces every "$var{key}" and "${key}" of a known key in one pass over the
// text; the placeholders are literal text, matched ignoring case. Unknown keys
// stay as they are, and inserted text is not searched again.
void replacePlaceholders(QString& text, const Replacements& replacements)
{
    const QLatin1String variableOpening("$var{");
    const QLatin1String valueOpening("${");
    QString result;
    result.reserve(text.size());
    int copied = 0;
    int at = text.indexOf(QLatin1Char('$'));
    while (at >= 0) {
        const QStringRef rest = text.midRef(at);
        const bool variable = rest.startsWith(variableOpening, Qt::CaseInsensitive);
        const int keyStart
            = at + (variable ? variableOpening.size() : valueOpening.size());
        const int keyEnd = variable || rest.startsWith(valueOpening)
            ? text.indexOf(QLatin1Char('}'), keyStart)
            : -1;
        if (keyEnd >= 0) {
            const auto found
                = replacements.constFind(text.mid(keyStart, keyEnd - keyStart).toCaseFolded());
            if (found != replacements.constEnd()) {
                result += text.midRef(copied, at - copied);
                result += variable ? found->line : found->field;
                copied = keyEnd + 1;
                at = text.indexOf(QLatin1Char('$'), copied);
                continue;
            }
        }
        at = text.indexOf(QLatin1Char('$'), at + 1);
    }
    if (copied == 0)
        return;
    result += text.midRef(copied);
    text = result;
}

// Numbers and booleans only; text kinds keep their placeholders.
QList<DMTValue*> exportedParameters(const DataModelBase& model)
{
    QList<DMTValue*> exported;
    for (DMTValue* value : model.values(true, true)) {
        if (qobject_cast<DMTDouble*>(value) || qobject_cast<DMTBoolean*>(value))
            exported << value;
    }
    return exported;
}

void fillParameters(QString& text, const DataModelBase& model)
{
    const QList<DMTValue*> parameters = exportedParameters(model);
    QStringList names;
    Replacements replacements;
    replacements.reserve(parameters.size());
    for (const DMTValue* value : parameters) {
        names << value->abbrev();
        const QString field = valueField(value->toString() + unitLetter(value->units()));
        addReplacement(replacements, parameterPrefix + value->abbrev(),
            { variableLine(parameterPrefix, value->abbrev(), field, value->description()),
                field });
    }
    expand(text, parameterPrefix, names);
    replacePlaceholders(text, replacements);
}

void fillOtpValues(QString& text, const OtpMapBase& map)
{
    QStringList names;
    Replacements replacements;
    replacements.reserve(map.values().size());
    for (const OtpValue* value : map.values()) {
        names << value->name();
        const QString number = QString::number(value->value());
        const QString field = valueField(number);
        const QString comment
            = QStringLiteral("%1 == %2")
                  .arg(number, toHexString(value->value(), value->bits() / 4, true));
        addReplacement(replacements, otpPrefix + value->name(),
            { variableLine(otpPrefix, value->name(), field, comment), field });
    }
    expand(text, otpPrefix, names);
    replacePlaceholders(text, replacements);
}

// Asks for a file like the other export dialogs; empty when cancelled.
QString askFile(QWidget* parent, bool save, const QString& title, const QString& lastPath,
    const QString& filter)
{
    QString selected = getSelectedFilter(filter, QFileInfo(lastPath).suffix());
    const QString chosen = save
        ? QFileDialog::getSaveFileName(
            parent, title, lastPath, filter, &selected, getFileDialogOptions())
        : QFileDialog::getOpenFileName(parent, title, QFileInfo(lastPath).absoluteFilePath(),
            filter, &selected, getFileDialogOptions());
    return appendFilterExtension(chosen, selected);
}

// Reads the template, fills it and replaces the output with it; the error
// text, empty on success. The output is touched only once the template is read.
QString writeModel(const QString& templatePath, const QString& outputPath, SGlobalModel& models)
{
    QFile in(templatePath);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return tr("Failed to open SIMPLIS template (reading):\n %1").arg(templatePath);
    QTextStream input(&in);
    QString text = input.readAll();
    if (in.error() != QFileDevice::NoError) {
        return tr("Failed to read SIMPLIS template:\n %1\n%2").arg(templatePath, in.errorString());
    }
    in.close();

    if (models.dataModel && !models.dataModel->values(true, true).isEmpty())
        fillParameters(text, *models.dataModel);
    if (models.otpMap && !models.otpMap->values().isEmpty())
        fillOtpValues(text, *models.otpMap);

    QSaveFile out(outputPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return tr("Failed to open SIMPLIS output (writing):\n %1").arg(outputPath);
    QTextStream output(&out);
    output << text;
    output.flush();
    if (output.status() != QTextStream::Ok || !out.commit()) {
        return tr("Failed to write SIMPLIS output:\n %1\n%2").arg(outputPath, out.errorString());
    }
    return QString();
}

} // namespace

void generateSimplisModel(QWidget* parent, SGlobalModel* models)
{
    QString templatePath;
    QString outputPath;
    if (simplisDefaulted) {
        const QString separator(QDir::separator());
        templatePath = QStringLiteral("%1%2%3.sit")
                           .arg(QFileInfo(lastExpFile_SimplisIn).absolutePath(), separator,
                               globalDeviceModel.toString());
        outputPath = QStringLiteral("%1%2%3.txt")
                         .arg(QFileInfo(lastExpFile_SimplisOut).absolutePath(), separator,
                             globalDeviceModel.toString());
    } else {
        templatePath = askFile(parent, false, tr("Select SIMPLIS input template"),
            lastExpFile_SimplisIn, tr("Simplis input template (*.sit)"));
        if (templatePath.isEmpty())
            return;
        lastExpFile_SimplisIn = templatePath;
        outputPath = askFile(parent, true, tr("Select SIMPLIS output file"), lastExpFile_SimplisOut,
            tr("Simplis output file (*.txt)"));
        if (outputPath.isEmpty())
            return;
        lastExpFile_SimplisOut = outputPath;
    }

    if (models->otpMap && models->dataModel) {
        models->otpMap->generate(
            *models->dataModel, models->revision ? models->revision->toString() : QString(), false);
    }

    const QString error = writeModel(templatePath, outputPath, *models);
    const QString outputName = QFileInfo(outputPath).fileName();
    if (error.isEmpty()) {
        qCritical().noquote()
            << QStringLiteral("Generated SIMPLIS model filename %1").arg(outputPath);
        const auto answer = QMessageBox::question(parent, tr("SIMPLIS model generated"),
            tr("SIMPLIS model data has been generated and written to file\n %1\n\nWould you like "
               "to open this file folder?")
                .arg(outputName),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer == QMessageBox::Yes)
            launchUrl(QUrl::fromLocalFile(QFileInfo(outputPath).absolutePath()));
        return;
    }

    qWarning().noquote()
        << QStringLiteral("Failure Generating SIMPLIS model filename %1").arg(outputPath);
    QMessageBox::warning(parent, tr("SIMPLIS model generation failure"),
        tr("There was an error writing SIMPLIS model data to file\n  %1\n\n%2")
            .arg(outputName, error),
        QMessageBox::Ok);
}
