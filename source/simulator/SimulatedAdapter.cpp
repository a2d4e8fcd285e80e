#include "SimulatedAdapter.h"

#include "PmBusCommands.h"
#include "SimulatedPmBusDevice.h"

#include <QRegularExpression>

namespace {

const char ACK = 0x06;
const char NAK = 0x15;
const QByteArray CRLF("\r\n");
const int versionLength = 24;

QByteArray ackLine(const QByteArray& payload = QByteArray())
{
    return ACK + payload + CRLF;
}

QByteArray nakLine(int code)
{
    const char text[] = { NAK, char('0' + code / 100 % 10), char('0' + code / 10 % 10),
        char('0' + code % 10), '\r', '\n' };
    return QByteArray(text, sizeof text);
}

bool parseHex(const QByteArray& text, int from, int digits, int& value)
{
    if (from + digits > text.size())
        return false;
    value = 0;
    for (int i = from; i < from + digits; ++i) {
        const char c = text.at(i);
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            return false;
        value = value * 16 + v;
    }
    return true;
}

bool parseDecimal(const QByteArray& text, int from, int digits, int& value)
{
    if (from + digits > text.size())
        return false;
    value = 0;
    for (int i = from; i < from + digits; ++i) {
        const char c = text.at(i);
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool parseHexBytes(const QByteArray& text, int from, int count, QByteArray& bytes)
{
    if (text.size() != from + 2 * count)
        return false;
    bytes.clear();
    for (int i = 0; i < count; ++i) {
        int v;
        if (!parseHex(text, from + 2 * i, 2, v))
            return false;
        bytes.append(char(v));
    }
    return true;
}

QByteArray toHex(const QByteArray& bytes)
{
    return bytes.toHex().toUpper();
}

// Standard alphabet, no padding; a final group of one character is invalid.
bool decodeBase64(const QByteArray& text, QByteArray& bytes)
{
    if (text.size() % 4 == 1)
        return false;
    for (char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '+' || c == '/';
        if (!ok)
            return false;
    }
    bytes = QByteArray::fromBase64(text);
    return true;
}

QByteArray encodeBase64(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::OmitTrailingEquals);
}

// Base64 field from position `from` to a final "=" ending the line.
bool base64Field(const QByteArray& line, int from, QByteArray& bytes)
{
    if (line.size() < from + 1 || !line.endsWith('='))
        return false;
    return decodeBase64(line.mid(from, line.size() - from - 1), bytes);
}

quint32 le32(const QByteArray& bytes, int at, int width)
{
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

QByteArray leBytes(quint32 value, int width)
{
    QByteArray out;
    for (int i = 0; i < width; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

// Compares versions by their text and number runs ("1.10" after "1.2").
int compareVersions(const QByteArray& a, const QByteArray& b)
{
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = isdigit(uchar(a.at(i))), db = isdigit(uchar(b.at(j)));
        if (da && db) {
            qint64 va = 0, vb = 0;
            while (i < a.size() && isdigit(uchar(a.at(i))))
                va = va * 10 + (a.at(i++) - '0');
            while (j < b.size() && isdigit(uchar(b.at(j))))
                vb = vb * 10 + (b.at(j++) - '0');
            if (va != vb)
                return va < vb ? -1 : 1;
        } else {
            if (a.at(i) != b.at(j))
                return uchar(a.at(i)) < uchar(b.at(j)) ? -1 : 1;
            ++i;
            ++j;
        }
    }
    const bool restA = i < a.size(), restB = j < b.size();
    return restA == restB ? 0 : restA ? 1 : -1;
}

} // namespace

SimulatedAdapter::SimulatedAdapter(const SimAdapterSetup& setup, std::mt19937* random)
    : m_setup(setup), m_random(random)
{
    for (const SimFailure& failure : setup.failures) {
        if (failure.kind != SimFailure::D2xx)
            m_failures.append({ failure, 0 });
    }
    m_controlPin = setup.controlPin;
}

bool SimulatedAdapter::isCurrentVersion(const QByteArray& version)
{
    return compareVersions(version, "Tarvell-Ver-1.2.1") >= 0;
}

void SimulatedAdapter::receive(const QByteArray& bytes, qint64 nowUs)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_input += bytes;
    for (;;) {
        const int end = m_input.indexOf(CRLF);
        if (end < 0)
            break;
        const QByteArray line = m_input.left(end);
        m_input.remove(0, end + 2);
        handleLine(line, nowUs);
    }
}

int SimulatedAdapter::readyBytes(qint64 nowUs) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    int count = 0;
    for (const Chunk& chunk : m_rx) {
        if (chunk.dueUs > nowUs)
            break;
        count += chunk.bytes.size();
    }
    return count;
}

bool SimulatedAdapter::hasPending() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return !m_rx.isEmpty();
}

qint64 SimulatedAdapter::nextDueUs() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_rx.isEmpty() ? -1 : m_rx.first().dueUs;
}

QByteArray SimulatedAdapter::take(int count, qint64 nowUs)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QByteArray out;
    while (count > 0 && !m_rx.isEmpty() && m_rx.first().dueUs <= nowUs) {
        Chunk& chunk = m_rx.first();
        const int n = qMin(count, chunk.bytes.size());
        out += chunk.bytes.left(n);
        chunk.bytes.remove(0, n);
        count -= n;
        if (chunk.bytes.isEmpty())
            m_rx.removeFirst();
    }
    return out;
}

void SimulatedAdapter::purge(bool rx, bool tx)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (rx)
        m_rx.clear();
    if (tx)
        m_input.clear();
}

bool SimulatedAdapter::takeUnplugRequest()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const bool requested = m_unplugRequested;
    m_unplugRequested = false;
    return requested;
}

void SimulatedAdapter::powerUp()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_input.clear();
    m_rx.clear();
    m_usb = UsbSettings();
    m_speedCode = 0;
    m_controlPin = m_setup.controlPin;
    m_unplugRequested = false;
}

void SimulatedAdapter::updateUsbSettings(const std::function<void(UsbSettings&)>& change)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    change(m_usb);
}

SimulatedAdapter::UsbSettings SimulatedAdapter::usbSettings() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_usb;
}

QList<QByteArray> SimulatedAdapter::receivedLines() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_lines;
}

void SimulatedAdapter::clearReceivedLines()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_lines.clear();
}

int SimulatedAdapter::i2cSpeedCode() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_speedCode;
}

bool SimulatedAdapter::controlPin() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_controlPin;
}

void SimulatedAdapter::setVersion(const QByteArray& version)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_setup.version = version;
}

QByteArray SimulatedAdapter::version() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_setup.version;
}

void SimulatedAdapter::injectFailure(const SimFailure& failure)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_failures.append({ failure, 0 });
}

void SimulatedAdapter::clearFailures()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_failures.clear();
}

bool SimulatedAdapter::addDevice(const SimDeviceSetup& setup, QString& error)
{
    std::shared_ptr<SimulatedDevice> device = SimulatedDevice::create(setup, error);
    if (!device)
        return false;
    device->setRandom(m_random);
    addDevice(std::move(device));
    return true;
}

void SimulatedAdapter::addDevice(std::shared_ptr<SimulatedDevice> device)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_bus.addDevice(std::move(device));
}

void SimulatedAdapter::removeDevice(int address)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_bus.removeDevice(address);
}

std::shared_ptr<SimulatedDevice> SimulatedAdapter::device(int address) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_bus.device(address);
}

const SimFailure* SimulatedAdapter::firingFailure(const QByteArray& line)
{
    for (ActiveFailure& active : m_failures) {
        const SimFailure& f = active.failure;
        if (!f.match.isEmpty() && !line.startsWith(f.match.toLatin1()))
            continue;
        if (!f.pattern.pattern().isEmpty()
            && !f.pattern.match(QString::fromLatin1(line)).hasMatch())
            continue;
        if (++active.seen <= f.after)
            continue;
        if (f.times >= 0 && active.seen - f.after > f.times)
            continue;
        if (f.probability < 1.0 && m_random
            && std::uniform_real_distribution<double>(0.0, 1.0)(*m_random) >= f.probability)
            continue;
        return &f;
    }
    return nullptr;
}

void SimulatedAdapter::handleLine(const QByteArray& line, qint64 nowUs)
{
    m_lines.append(line);
    if (m_lines.size() > lineLogCapacity)
        m_lines.removeFirst();
    const qint64 due = nowUs + m_setup.responseDelayUs;
    const SimFailure* failure = firingFailure(line);
    if (!failure) {
        m_rx.append({ due, execute(line) });
        return;
    }

    switch (failure->kind) {
    case SimFailure::Nak:
        m_rx.append({ due, nakLine(failure->code) });
        return;
    case SimFailure::NakText: {
        QByteArray text = failure->text;
        if (!text.endsWith(CRLF))
            text += CRLF;
        m_rx.append({ due, nakLine(NakUnknownCommand) });
        m_rx.append({ due + failure->textDelayUs, text });
        return;
    }
    case SimFailure::Timeout:
        return;
    case SimFailure::BareAck:
        m_rx.append({ due, ackLine() });
        return;
    case SimFailure::Raw:
        m_rx.append({ due, failure->bytes });
        return;
    case SimFailure::Unplug:
        m_unplugRequested = true;
        return;
    default:
        break;
    }

    QByteArray answer = execute(line);
    const bool acknowledged = answer.startsWith(ACK);
    switch (failure->kind) {
    case SimFailure::BadHex:
        for (int i = acknowledged ? 1 : 0; i < answer.size() - 2; ++i) {
            if (isxdigit(uchar(answer.at(i)))) {
                answer[i] = 'G';
                break;
            }
        }
        break;
    case SimFailure::NoTerminator:
        if (answer.size() >= 3 && answer.at(answer.size() - 3) == '=')
            answer[answer.size() - 3] = 'A';
        break;
    case SimFailure::Trailing:
        answer += QByteArray(qMax(0, failure->count), 'Z');
        break;
    case SimFailure::Short:
        if (answer.endsWith(CRLF))
            answer.remove(qMax(0, answer.size() - 2 - qMax(0, failure->count)),
                qMin(answer.size() - 2, qMax(0, failure->count)));
        break;
    case SimFailure::Split: {
        const int piece = qMax(1, failure->count);
        qint64 at = due;
        for (int i = 0; i < answer.size(); i += piece, at += failure->delayUs)
            m_rx.append({ at, answer.mid(i, piece) });
        return;
    }
    case SimFailure::Delay:
        m_rx.append({ due + failure->delayUs, answer });
        return;
    default:
        break;
    }
    m_rx.append({ due, answer });
}

QByteArray SimulatedAdapter::i2cAnswer(I2cStatus status, const QByteArray& payload) const
{
    switch (status) {
    case I2cStatus::Ack:
        return ackLine(payload);
    case I2cStatus::AddressNak:
        return nakLine(NakNoDevice);
    default:
        return nakLine(NakDataRefused);
    }
}

QByteArray SimulatedAdapter::execute(const QByteArray& line)
{
    const auto unknown
        = [&line]() -> QByteArray { return nakLine(NakUnknownCommand) + line + CRLF; };

    if (line == "t11001" || line == "t_020")
        return ackLine();
    if (line == "v") {
        QByteArray version = m_setup.version.left(versionLength);
        version.append(QByteArray(versionLength - version.size(), '\0'));
        return ackLine(version);
    }
    if (line.startsWith("is_")) {
        int code;
        if (line.size() != 5 || !parseDecimal(line, 3, 2, code) || code < 4 || code > 17)
            return unknown();
        m_speedCode = code;
        return ackLine();
    }
    if (line == "ip_1" || line == "ip_0") {
        m_controlPin = line == "ip_1";
        return ackLine(m_controlPin ? "1" : "0");
    }
    if (line == "ip_q")
        return ackLine(m_controlPin ? "1" : "0");

    int address;
    if (line.size() < 5 || !parseHex(line, 3, 2, address) || address > 127)
        return unknown();

    if (line.startsWith("iw_") || line.startsWith("ir_")) {
        int count;
        if (!parseDecimal(line, 5, 3, count))
            return unknown();
        if (line.startsWith("ir_")) {
            if (line.size() != 8)
                return unknown();
            QByteArray rx;
            const I2cStatus status = m_bus.writeRead(address, QByteArray(), count, rx);
            return i2cAnswer(status, toHex(rx));
        }
        QByteArray tx;
        if (!parseHexBytes(line, 8, count, tx))
            return unknown();
        return i2cAnswer(m_bus.write(address, tx));
    }
    if (line.startsWith("iq_")) {
        int txLen, rxLen;
        QByteArray tx, rx;
        if (!parseHex(line, 5, 2, txLen) || !parseHex(line, 7, 2, rxLen)
            || !parseHexBytes(line, 9, txLen, tx))
            return unknown();
        const I2cStatus status = m_bus.writeRead(address, tx, rxLen, rx);
        return i2cAnswer(status, toHex(rx));
    }
    if (line.startsWith("icd")) {
        int command, byteCount;
        if (line.size() != 9 || !parseHex(line, 5, 2, command) || !parseHex(line, 7, 2, byteCount)
            || byteCount % 2)
            return unknown();
        const auto device = m_bus.take(address);
        if (!device)
            return nakLine(NakNoDevice);
        QByteArray bytes;
        const I2cStatus status = device->readWordBlock(quint8(command), byteCount / 2, bytes);
        return i2cAnswer(status, encodeBase64(bytes) + '=');
    }
    if (line.startsWith("ius") || line.startsWith("ics")) {
        int code;
        QByteArray bytes;
        if (!parseHex(line, 5, 2, code) || !base64Field(line, 7, bytes) || bytes.size() % 2)
            return unknown();
        QList<quint16> words;
        for (int i = 0; i < bytes.size(); i += 2)
            words.append(quint16(le32(bytes, i, 2)));
        const auto device = m_bus.take(address);
        if (!device)
            return nakLine(NakNoDevice);
        return i2cAnswer(line.startsWith("ius")
                ? device->writeDataSequence(quint8(code), words)
                : device->writeCommandSequence(quint8(code), words));
    }
    const bool current = isCurrentVersion(m_setup.version);
    if (line.startsWith("iad") || line.startsWith("ias")
        || (current && (line.startsWith("ibd") || line.startsWith("ibs"))))
        return registerSequence(line, address, line.at(1) == 'b', line.at(2) == 'd');
    return unknown();
}

QByteArray SimulatedAdapter::registerSequence(
    const QByteArray& line, int address, bool wordsShifted, bool read)
{
    const auto unknown
        = [&line]() -> QByteArray { return nakLine(NakUnknownCommand) + line + CRLF; };
    int count;
    QByteArray bytes;
    if (!parseHex(line, 5, 2, count) || !base64Field(line, 7, bytes)
        || bytes.size() != count * (read ? 2 : 6))
        return unknown();

    QByteArray values;
    const int step = read ? 2 : 6;
    for (int i = 0; i < count; ++i) {
        const quint16 word = quint16(le32(bytes, i * step, 2));
        int reg;
        if (wordsShifted)
            reg = (word & 0x8000) ? (word & 0x7FFF) : (word << 1);
        else
            reg = word;
        const bool cmc = reg < 0x80;
        const int width = cmc ? 2 : 4;
        QByteArray tx;
        tx.append(char(PmBusCommands::MFR_ACCESS_MODE))
            .append(leBytes(
                cmc ? PmBusCommands::Access16BitRegister : PmBusCommands::Access32BitRegister, 2));
        I2cStatus status = m_bus.write(address, tx);
        if (status == I2cStatus::Ack) {
            tx = QByteArray(1, char(PmBusCommands::MFR_ADDRESS_POINTER))
                + leBytes(quint32(cmc ? 2 * reg : reg), 2);
            status = m_bus.write(address, tx);
        }
        if (status == I2cStatus::Ack) {
            if (read) {
                QByteArray rx;
                status = m_bus.writeRead(
                    address, QByteArray(1, char(PmBusCommands::MFR_READ_DATA)), width, rx);
                if (status == I2cStatus::Ack)
                    values += leBytes(le32(rx, 0, width), 4);
            } else {
                const quint32 value = le32(bytes, i * step + 2, 4);
                tx = QByteArray(1, char(PmBusCommands::MFR_WRITE_DATA)) + leBytes(value, width);
                status = m_bus.write(address, tx);
            }
        }
        if (status != I2cStatus::Ack)
            return i2cAnswer(status);
    }
    return read ? ackLine(encodeBase64(values) + '=') : ackLine();
}
