// Expressions of the batch interpreter: reference expansion and computation.

#include "BatchMode.h"

#include "CommonDataModel.h"
#include "DMTValue.h"
#include "GlobalModelRecords.h"

#include <QDebug>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QScriptEngine>
#include <QTimer>

namespace {

// Events are processed this often during a long computation, so that the
// watchdog can stop it.
constexpr int processEventsIntervalMs = 50;

// A reference's value enters a computation as a number when it is a numeric
// literal (decimal or "0x" hexadecimal), else as a string: never as code.
QScriptValue scriptValue(const QString& text)
{
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    static const QRegularExpression hexadecimal(QStringLiteral("^0[xX][0-9A-Fa-f]+$"));
    if (decimal.match(text).hasMatch())
        return QScriptValue(text.toDouble());
    if (hexadecimal.match(text).hasMatch())
        return QScriptValue(double(text.mid(2).toULongLong(nullptr, 16)));
    return QScriptValue(text);
}

} // namespace

// The engine of a run. Each computation gets a fresh global object whose
// prototype is the engine's own: the built-ins stay, nothing a computation
// assigns survives into the next.
struct BatchMode::SScript {
    QScriptEngine engine;
    QScriptValue builtIns;
    QTimer watchdog;
    bool stopped = false;

    SScript()
    {
        builtIns = engine.globalObject();
        engine.setProcessEventsInterval(processEventsIntervalMs);
        watchdog.setSingleShot(true);
        watchdog.setTimerType(Qt::PreciseTimer);
        QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [this] {
            stopped = true;
            engine.abortEvaluation();
        });
    }
};

void BatchMode::SScriptDeleter::operator()(SScript* script) const
{
    delete script;
}

void BatchMode::dropScript()
{
    script.reset();
}

QString BatchMode::resolveReference(const QString& name, bool& found) const
{
    found = false;
    if (name.startsWith(QLatin1String("my_"), Qt::CaseInsensitive)) {
        const auto it = variables.constFind(name.mid(3).toUpper());
        found = it != variables.constEnd();
        return found ? *it : QString();
    }
    if (name.startsWith(QLatin1String("dm_"), Qt::CaseInsensitive)) {
        SGlobalModel* record = currentGlobalModel;
        DMTValue* value
            = record && record->dataModel ? record->dataModel->find(name.mid(3), true) : nullptr;
        found = value != nullptr;
        return found ? value->toString() : QString();
    }
    if (name.startsWith(QLatin1String("lpx_"), Qt::CaseInsensitive)) {
        QString key = name.mid(4).toUpper();
        if (key.startsWith(QLatin1Char('#')))
            key.prepend(variables.value(QStringLiteral("LPXDEFAULTGROUP")));
        const auto it = lpxMap.constFind(key);
        found = it != lpxMap.constEnd();
        return found ? *it : QString();
    }
    return QString();
}

QString BatchMode::evaluate(const QString& expression, QString& error)
{
    static const QRegularExpression operators(QStringLiteral("[\\+\\-\\*\\/\\%\\(\\)]"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression reference(QStringLiteral("\\$\\{(.*)\\}"));
    static const QRegularExpression drivePath(QStringLiteral("\\:\\/"));

    // The result shows the references' values in place; the program to be
    // computed names them instead, bound as values of the global object.
    QString result = expression;
    QString program = expression;
    QList<QPair<QString, QString>> bindings;

    QString tokens = expression;
    tokens.replace(operators, QStringLiteral(" "));
    for (const QString& token : tokens.split(blanks)) {
        const QRegularExpressionMatch match = reference.match(token);
        if (!match.hasMatch())
            continue;
        const QString name = match.captured(1);
        bool found = false;
        const QString value = resolveReference(name, found);
        if (!found)
            continue;
        const QString text = QStringLiteral("${%1}").arg(name);
        result.replace(text, value, Qt::CaseInsensitive);
        if (program.contains(text, Qt::CaseInsensitive)) {
            const QString bound = QStringLiteral("__batchReference%1").arg(bindings.size());
            program.replace(text, bound, Qt::CaseInsensitive);
            bindings.append({ bound, value });
        }
    }

    if (result.isEmpty() || result.contains(drivePath) || !result.contains(operators))
        return result;
    if (QScriptEngine::checkSyntax(program).state() != QScriptSyntaxCheckResult::Valid)
        return expression;

    if (!script)
        script.reset(new SScript());
    QScriptEngine& engine = script->engine;
    QScriptValue global = engine.newObject();
    global.setPrototype(script->builtIns);
    for (const auto& binding : bindings)
        global.setProperty(binding.first, scriptValue(binding.second));
    engine.setGlobalObject(global);

    script->stopped = false;
    script->watchdog.start(evaluationLimitMs);
    const QScriptValue value = engine.evaluate(program, QString(), 1);
    script->watchdog.stop();

    if (script->stopped) {
        engine.clearExceptions();
        error = tr("Evaluation of (%1) stopped after %2 ms")
                    .arg(expression, QString::number(evaluationLimitMs));
        return result;
    }
    if (engine.hasUncaughtException()) {
        qWarning().noquote() << QStringLiteral(
            "Evaluating expression (%1), fullExpression (%2), caused an exception")
                                    .arg(expression, result);
        engine.clearExceptions();
        return result;
    }
    return value.toString();
}
