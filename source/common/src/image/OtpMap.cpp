#include "OtpMap.h"

#include "Helpers.h"
#include "ImageServices.h"

#include <QDebug>

#include <climits>
#include <cmath>

// ---------------------------------------------------------------------------
// OtpValue

OtpValue::OtpValue(QObject* parent) : QObject(parent) { }

int OtpValue::startAddress() const
{
    return m_section ? m_section->base() + m_offset : m_offset;
}

int OtpValue::addToOtpData(QMap<int, int>& image) const
{
    const int words = wordCount();
    const int start = startAddress();
    const quint32 bitsOfValue = quint32(m_value);
    for (int j = 0; j < words; ++j)
        image[start + j] = j < 2 ? int((bitsOfValue >> (16 * j)) & 0xFFFF) : 0;
    return qMax(words, 0);
}

bool OtpValue::setFromOtpData(const QMap<int, int>& image, bool unsetIfMissing)
{
    const int start = startAddress();
    quint32 composed = 0;
    for (int j = 0; j < wordCount(); ++j) {
        const auto it = image.constFind(start + j);
        if (it == image.constEnd()) {
            if (unsetIfMissing)
                unset();
            return false;
        }
        if (j < 2)
            composed |= quint32(it.value() & 0xFFFF) << (16 * j);
    }
    setValue(int(composed));
    return true;
}

void OtpValue::setValue(int v)
{
    if (m_isSet && m_value == v)
        return;
    m_value = v;
    m_isSet = true;
    emit valueSet(v);
}

void OtpValue::setValue(double x)
{
    setValue(nearest(x));
}

int OtpValue::nearest(double x)
{
    if (std::isnan(x))
        return 0;
    const double rounded = std::trunc(x >= 0 ? x + 0.5 : x - 0.5);
    return int(qBound(double(INT_MIN), rounded, double(INT_MAX)));
}

void OtpValue::unset()
{
    if (!m_isSet)
        return;
    m_value = 0;
    m_isSet = false;
    emit valueUnset();
}

bool OtpValue::isReserved() const
{
    return m_name.left(8).compare(QLatin1String("Reserved"), Qt::CaseInsensitive) == 0;
}

void OtpValue::markReserved()
{
    if (m_name.contains(QLatin1String("Reserved"), Qt::CaseInsensitive))
        return;
    m_name = QStringLiteral("%1 (was %2)").arg(QStringLiteral("Reserved"), m_name);
}

// ---------------------------------------------------------------------------
// OtpSection

OtpSection::OtpSection(QObject* parent) : QObject(parent) { }

int OtpSection::lastAddress() const
{
    int last = m_base;
    for (const OtpValue* value : m_values)
        last = qMax(last, value->startAddress() + value->wordCount() - 1);
    return last;
}

// ---------------------------------------------------------------------------
// OtpMapBase

OtpMapBase::OtpMapBase(QObject* parent)
    : QObject(parent), m_revision(QStringLiteral("uninitialized"))
{ }

OtpMapBase::~OtpMapBase() = default;

void OtpMapBase::setRevisionAndModel(QString revision, QString model)
{
    const ImageServices& services = ImageServices::instance();
    const SImageModelFacts facts = services.modelFacts(services.currentDeviceModel());
    if (model.isEmpty())
        model = facts.model;
    if (revision.isEmpty())
        revision = facts.revision;
    if (m_revision == revision && model.isEmpty())
        return;
    m_revision = revision;
    m_model = model;
    m_sections.clear();
    m_values.clear();
    m_maxWords = 0;
    initialize();
    emit initialized();
}

void OtpMapBase::init(OtpSection& section, const QString& text, const QString& name, int base)
{
    if (base < 0)
        base = m_sections.isEmpty() ? 0 : lastAddress() + 1;
    section.m_text = text;
    section.m_name = name;
    section.m_base = base;
    section.m_values.clear();
    if (OtpSection* registered = m_sections.value(base))
        qWarning().noquote() << QStringLiteral("Overwriting OTP section %1 with section %2")
                                    .arg(registered->name(), name);
    m_sections.insert(base, &section);
}

void OtpMapBase::init(
    OtpValue& value, const QString& name, OtpSection& section, int bits, bool votp, int offset)
{
    if (offset < 0)
        offset = section.m_values.isEmpty() ? 0 : section.lastAddress() - section.base() + 1;
    value.m_name = name;
    value.m_section = &section;
    value.m_offset = offset;
    value.m_bits = bits;
    value.m_votp = votp;

    const int start = section.base() + offset;
    const int end = start + bits / 16;
    for (int a = start - 1; a <= end - 1; ++a) {
        const OtpValue* other = m_values.value(a);
        if (other && other->startAddress() + other->wordCount() > start)
            qWarning().noquote() << QStringLiteral("Overwriting OTP value %1 with value %2")
                                        .arg(other->name(), name);
    }
    m_values.insert(start, &value);
    section.m_values.append(&value);
    m_maxWords = qMax(m_maxWords, value.wordCount());

    // Relays that know their value: the sender() of the relay slots walks
    // every connection of the map, hundreds per change. A value placed again
    // by a new layout keeps one relay of each.
    disconnect(&value, &OtpValue::valueSet, this, nullptr);
    disconnect(&value, &OtpValue::valueUnset, this, nullptr);
    OtpValue* relayed = &value;
    connect(&value, &OtpValue::valueSet, this, [this, relayed] { emit valueSet(*relayed); });
    connect(&value, &OtpValue::valueUnset, this, [this, relayed] { emit valueUnset(*relayed); });
}

QStringList OtpMapBase::getSectionTexts() const
{
    QStringList names;
    for (const OtpSection* section : m_sections)
        names.append(section->name());
    return names;
}

OtpValue* OtpMapBase::findValue(const QString& name) const
{
    for (OtpValue* value : m_values) {
        if (value->name().compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return nullptr;
}

OtpValue* OtpMapBase::findValueAt(int address) const
{
    return m_values.value(address, nullptr);
}

QString OtpMapBase::getAddressName(int address) const
{
    // Only values starting at most m_maxWords - 1 words below can cover the address.
    const int from = address - qMax(m_maxWords, 1) + 1;
    for (auto it = m_values.lowerBound(from); it != m_values.end() && it.key() <= address; ++it) {
        const OtpValue* value = it.value();
        const int start = value->startAddress();
        if (start <= address && address < start + value->wordCount()) {
            if (value->bits() >= 16 && value->bits() < 32)
                return value->name();
            return QStringLiteral("%1[%2]").arg(value->name()).arg(address - start);
        }
    }
    return QStringLiteral("ADDRESS_%1").arg(toHexString(address, 4, true));
}

int OtpMapBase::firstAddress() const
{
    return m_sections.isEmpty() ? 0 : m_sections.firstKey();
}

int OtpMapBase::lastAddress() const
{
    if (m_sections.isEmpty())
        return 0;
    int last = m_sections.first()->lastAddress();
    for (const OtpSection* section : m_sections)
        last = qMax(last, section->lastAddress());
    return last;
}

QList<QPair<OtpValue*, OtpValue*>> OtpMapBase::pairValues(const OtpMapBase& a, const OtpMapBase& b)
{
    QList<QPair<OtpValue*, OtpValue*>> pairs;
    if (a.m_revision == b.m_revision && a.m_values.size() == b.m_values.size()
        && !a.m_values.isEmpty()) {
        const QList<OtpValue*> left = a.m_values.values();
        const QList<OtpValue*> right = b.m_values.values();
        for (int i = 0; i < left.size(); ++i)
            pairs.append(qMakePair(left[i], right[i]));
    }
    if (pairs.isEmpty()) {
        for (OtpValue* value : a.m_values) {
            if (OtpValue* match = b.findValue(value->name()))
                pairs.append(qMakePair(value, match));
        }
    }
    return pairs;
}

QMap<int, int> OtpMapBase::getOtpData() const
{
    QMap<int, int> image;
    for (const OtpValue* value : m_values) {
        if (value->bits() >= 16)
            value->addToOtpData(image);
    }
    return image;
}

void OtpMapBase::unsetValues()
{
    for (OtpValue* value : m_values)
        value->unset();
}

bool OtpMapBase::copyValues(const OtpMapBase& other)
{
    if (other.m_values.size() != m_values.size()) {
        qWarning().noquote() << QStringLiteral("OtpMapBase::copyValues: %1 values cannot take the "
                                               "%2 values of another layout")
                                    .arg(m_values.size())
                                    .arg(other.m_values.size());
        return false;
    }
    auto mine = m_values.begin();
    for (auto it = other.m_values.cbegin(); it != other.m_values.cend(); ++it, ++mine)
        mine.value()->setValue(it.value()->value());
    return true;
}

void OtpMapBase::removeRange(int from, int to)
{
    for (auto it = m_values.lowerBound(from); it != m_values.end() && it.key() <= to;)
        it = m_values.erase(it);
    for (auto it = m_sections.lowerBound(from); it != m_sections.end() && it.key() <= to;)
        it = m_sections.erase(it);
}

void OtpMapBase::addRegisterUpdate(
    QList<OtpMapBase::RegisterUpdate>& list, int value, int address, int mask, int shift)
{
    RegisterUpdate update;
    update.address = address;
    update.value = int(quint32(value) << shift) & mask;
    update.mask = mask;
    list.append(update);
}

void OtpMapBase::show(QString text) const
{
    for (const OtpValue* value : m_values) {
        text += QStringLiteral("\n   @0x%2 %1 = 0x%3")
                    .arg(value->name().leftJustified(30, QLatin1Char(' ')))
                    .arg(QString::number(value->startAddress(), 16)
                             .toUpper()
                             .rightJustified(4, QLatin1Char('0')))
                    .arg(QString::number(quint32(value->value()), 16)
                             .toUpper()
                             .rightJustified(value->bits() / 4, QLatin1Char('0')));
    }
    qDebug().noquote() << text;
}

bool OtpMapBase::generate(CommonDataModel&, const QString&, bool)
{
    qWarning("OtpMapBase::generate from datamodel being called");
    return true;
}

bool OtpMapBase::generate(const SDeviceInfo&)
{
    qWarning("OtpMapBase::generate from registers being called");
    return true;
}

bool OtpMapBase::interpret(CommonDataModel&, const QString&, QString&, eInterpretType)
{
    qWarning("OtpMapBase::interpret being called");
    return true;
}

QList<OtpMapBase::RegisterUpdate> OtpMapBase::createOnTheFlyRegisterUpdates(const SDeviceInfo&)
{
    return {};
}

void OtpMapBase::initialize() { }

void OtpMapBase::valueSet()
{
    if (auto* value = qobject_cast<OtpValue*>(sender()))
        emit valueSet(*value);
}

void OtpMapBase::valueUnset()
{
    if (auto* value = qobject_cast<OtpValue*>(sender()))
        emit valueUnset(*value);
}
