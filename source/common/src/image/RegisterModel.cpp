#include "RegisterModel.h"

#include "Helpers.h"
#include "ImageServices.h"

#include <QDebug>
#include <QHash>
#include <QMutexLocker>

#include <algorithm>

namespace {

// Register names match with blanks read as underscores, ignoring case.
QString registerKey(QString name)
{
    return name.replace(QLatin1Char(' '), QLatin1Char('_')).toUpper();
}

bool isAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// registerKey(name) == key, without building the key for plain ASCII names.
bool matchesKey(const QString& name, const QString& key)
{
    if (!isAscii(name))
        return registerKey(name) == key; // upper case may change the length
    if (name.size() != key.size())
        return false;
    for (int i = 0; i < name.size(); ++i) {
        ushort c = name.at(i).unicode();
        if (c == ' ')
            c = '_';
        else if (c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        if (c != key.at(i).unicode())
            return false;
    }
    return true;
}

} // namespace

RegisterModelBase::RegisterModelBase(QObject* parent) : DeviceValueModel(parent) { }

RegisterModelBase::~RegisterModelBase() = default;

void RegisterModelBase::setRevisionAndModel(const QString& revision, const QString& model)
{
    {
        QMutexLocker lock(&tableMutex);
        if (!rebuild(revision, model))
            return;
    }
    emit initialized();
}

bool RegisterModelBase::rebuild(const QString& revision, const QString& model)
{
    if (this->revision == revision && model.isEmpty())
        return false;
    this->revision = revision;
    aliases.clear();
    nameToAddress.clear();
    blocks.clear();
    initialize();

    for (DMTValueList* block : blocks) {
        for (auto it = block->values.begin(); it != block->values.end();) {
            auto* hex = qobject_cast<DMTHexCode*>(*it);
            if (!hex) {
                ++it;
                continue;
            }
            hex->setSupported(hex->address() != -1);
            if (hex->address() == -1)
                it = block->values.erase(it);
            else
                ++it;
        }
    }
    createRegAddressMap();
    forwardSignals(getRegisters());
    return true;
}

void RegisterModelBase::initialize() { }

QList<DMTValue*> RegisterModelBase::getRegisters() const
{
    QMutexLocker lock(&tableMutex);
    QList<DMTValue*> registers;
    for (const DMTValueList* block : blocks)
        registers.append(block->values);
    // A value that is not a register sorts after every register; registers
    // sharing an address keep their block order.
    std::stable_sort(registers.begin(), registers.end(), lessByAddress);
    return registers;
}

QStringList RegisterModelBase::getBlockNames() const
{
    QMutexLocker lock(&tableMutex);
    QStringList names;
    for (const DMTValueList* block : blocks)
        names.append(block->name());
    return names;
}

int RegisterModelBase::getRegisterAddress(const QString& name) const
{
    QMutexLocker lock(&tableMutex);
    const QString resolved = aliases.value(name, name);
    return nameToAddress.value(resolved, -1);
}

int RegisterModelBase::registerAddressAt(const QString& name, const QString&) const
{
    return getRegisterAddress(name);
}

QString RegisterModelBase::getRegisterName(int address) const
{
    QMutexLocker lock(&tableMutex);
    for (auto it = nameToAddress.cbegin(); it != nameToAddress.cend(); ++it) {
        if (it.value() == address)
            return it.key();
    }
    return QString();
}

QSet<int> RegisterModelBase::getNamedAddresses() const
{
    QMutexLocker lock(&tableMutex);
    // The first name of an address in key order is the one getRegisterName gives.
    QHash<int, QString> first;
    for (auto it = nameToAddress.cbegin(); it != nameToAddress.cend(); ++it) {
        if (!first.contains(it.value()))
            first.insert(it.value(), it.key());
    }
    QSet<int> named;
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        if (!it.value().isEmpty())
            named.insert(it.key());
    }
    return named;
}

DMTValue* RegisterModelBase::findRegister(const QString& name, bool abbreviationOnly) const
{
    QMutexLocker lock(&tableMutex);
    const QString key = registerKey(name);
    // The first match in the order of getRegisters(), found without sorting:
    // the lowest address wins, then block order; values that are not
    // registers come after every register.
    DMTValue* found = nullptr;
    bool foundRegister = false;
    int foundAddress = 0;
    for (const DMTValueList* block : blocks) {
        for (DMTValue* value : block->values) {
            if (!matchesKey(value->abbrev(), key)
                && (abbreviationOnly || !matchesKey(value->name(), key)))
                continue;
            if (auto* hex = qobject_cast<DMTHexCode*>(value)) {
                if (!foundRegister || hex->address() < foundAddress) {
                    found = value;
                    foundRegister = true;
                    foundAddress = hex->address();
                }
            } else if (!found) {
                found = value;
            }
        }
    }
    return found;
}

void RegisterModelBase::setRegisterAddress(const QString& name, int address, bool releaseOldHolder)
{
    QMutexLocker lock(&tableMutex);
    if (nameToAddress.isEmpty())
        createRegAddressMap();
    if (releaseOldHolder) {
        const QString holderName = getRegisterName(address);
        if (auto* holder = qobject_cast<DMTHexCode*>(findRegister(holderName, false))) {
            holder->setAddress(-1);
            nameToAddress.insert(holderName, -1);
        }
    }
    if (name.compare(QString(), Qt::CaseInsensitive) == 0)
        return;
    const QString resolved = aliases.value(name, name);
    if (auto* target = qobject_cast<DMTHexCode*>(findRegister(resolved, false))) {
        target->setAddress(address);
        nameToAddress.insert(resolved, address);
    }
}

void RegisterModelBase::addRegisterAlias(const QString& alias, const QString& target)
{
    QMutexLocker lock(&tableMutex);
    aliases.insert(alias, target);
}

void RegisterModelBase::createRegAddressMap()
{
    QMutexLocker lock(&tableMutex);
    nameToAddress.clear();
    for (DMTValue* value : getRegisters()) {
        auto* hex = qobject_cast<DMTHexCode*>(value);
        if (!hex)
            continue;
        if (nameToAddress.contains(hex->name()))
            qWarning().noquote() << QStringLiteral(
                "Attempting to insert duplicate object name into "
                "register map (register name '%1')")
                                        .arg(hex->name());
        nameToAddress.insert(hex->name(), hex->address());
    }
}

QMap<int, int> RegisterModelBase::getRegisterData() const
{
    QMap<int, int> data;
    for (DMTValue* value : getRegisters()) {
        auto* hex = qobject_cast<DMTHexCode*>(value);
        if (!hex)
            continue;
        // Read as unsigned 32 bits, so that values with bit 31 set survive.
        bool ok = false;
        const quint32 number = hex->value().trimmed().toUInt(&ok, 16);
        data.insert(hex->address(), ok ? int(number) : 0);
    }
    return data;
}

QList<QPair<DMTValue*, DMTValue*>> RegisterModelBase::pairRegisters(
    const RegisterModelBase& a, const RegisterModelBase& b)
{
    QList<QPair<DMTValue*, DMTValue*>> pairs;
    const QList<DMTValue*> left = a.getRegisters();
    if (a.revision == b.revision) {
        const QList<DMTValue*> right = b.getRegisters();
        if (left.size() == right.size() && !left.isEmpty()) {
            for (int i = 0; i < left.size(); ++i)
                pairs.append(qMakePair(left[i], right[i]));
        }
    }
    if (pairs.isEmpty()) {
        for (DMTValue* value : left) {
            if (DMTValue* match = b.findRegister(value->abbrev(), true))
                pairs.append(qMakePair(value, match));
        }
    }
    return pairs;
}

bool RegisterModelBase::copyValues(const RegisterModelBase& other)
{
    return copyByPosition(getRegisters(), other.getRegisters(), "RegisterModelBase", "registers");
}

void RegisterModelBase::clearFoundFlags()
{
    clearFoundFlagsOf(getRegisters());
}

void RegisterModelBase::printRegAddressMap() const
{
    QMutexLocker lock(&tableMutex);
    QString text
        = QStringLiteral("Register address map contains %1 entries\n").arg(nameToAddress.size());
    for (auto it = nameToAddress.cbegin(); it != nameToAddress.cend(); ++it)
        text += QStringLiteral("  %1 = %2\n")
                    .arg(it.key().leftJustified(30, QLatin1Char(' ')),
                        toHexString(getRegisterAddress(it.key()), 4, true));
    qDebug().noquote() << text;
}

bool RegisterModelBase::generateFromRegisterImage(const QMap<int, int>& registerImage)
{
    for (DMTValue* value : getRegisters()) {
        auto* hex = qobject_cast<DMTHexCode*>(value);
        if (!hex)
            continue;
        const auto it = registerImage.constFind(hex->address());
        if (it == registerImage.constEnd())
            continue;
        const QString digits = QString::number(quint32(it.value()), 16);
        hex->setValue(digits);
        hex->setDefaultValue(digits);
        hex->setState(DMTValue::OK, false);
    }
    return true;
}

bool RegisterModelBase::generate(const SDeviceInfo& info)
{
    return generateFromRegisterImage(ImageServices::instance().registerImage(info));
}
