#include "DeviceValueModel.h"

#include "DMTDouble.h"
#include "DMTHexCode.h"

#include <QDebug>

DeviceValueModel::DeviceValueModel(QObject* parent)
    : QObject(parent), revision(QStringLiteral("uninitialized"))
{ }

DeviceValueModel::~DeviceValueModel() = default;

void DeviceValueModel::forwardSignals(const QList<DMTValue*>& values)
{
    for (DMTValue* value : values) {
        connect(value, &DMTValue::signalSet, this, &DeviceValueModel::whenSignalSet,
            Qt::UniqueConnection);
        connect(value, &DMTValue::signalState, this, &DeviceValueModel::whenSignalState,
            Qt::UniqueConnection);
    }
}

bool DeviceValueModel::copyByPosition(const QList<DMTValue*>& mine, const QList<DMTValue*>& theirs,
    const char* caller, const char* noun)
{
    if (mine.size() != theirs.size()) {
        qWarning().noquote() << QStringLiteral(
            "%1::copyValues: %2 %3 cannot take the %4 %3 of another model")
                                    .arg(QLatin1String(caller))
                                    .arg(mine.size())
                                    .arg(QLatin1String(noun))
                                    .arg(theirs.size());
        return false;
    }
    for (int i = 0; i < theirs.size(); ++i) {
        auto* target = qobject_cast<DMTDouble*>(mine[i]);
        auto* source = qobject_cast<DMTDouble*>(theirs[i]);
        if (target && source)
            target->setPrecision(source->precision());
        mine[i]->setFromString(theirs[i]->toString());
    }
    return true;
}

void DeviceValueModel::clearFoundFlagsOf(const QList<DMTValue*>& values)
{
    for (DMTValue* value : values) {
        value->setFF(false);
        value->setFoundAux(false);
    }
}

bool DeviceValueModel::lessByAddress(DMTValue* a, DMTValue* b)
{
    auto* ha = qobject_cast<DMTHexCode*>(a);
    auto* hb = qobject_cast<DMTHexCode*>(b);
    if (!ha)
        return false;
    if (!hb)
        return true;
    return ha->address() < hb->address();
}

void DeviceValueModel::whenSignalSet()
{
    if (auto* value = qobject_cast<DMTValue*>(sender()))
        emit signalSet(value);
}

void DeviceValueModel::whenSignalState()
{
    if (auto* value = qobject_cast<DMTValue*>(sender()))
        emit signalState(value);
}
