#pragma once

#include "RomFileLayout.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cmath>

// Simulated Pimo devices for the anomaly dock and the eigenvector view, and
// the answers of the two eigenvector reads.
namespace anomalytest {

// Anomaly-detection firmware (from RevA 01.05.01).
const QString anomalyRevision = QStringLiteral("RevA 01.05.14");

// The two answers a device with two phases gave: the static set with the
// mask 0x003E, the dynamic one with 0x001A; eigenvalues 0.4375, 0.5625, 1,
// 1, 5.5 and 33.75; matrices that differ in elements (0, 1) and (1, 2).
const QByteArray staticAnswer = QByteArray::fromHex(
    "563e00070009001000100058001C023706DB586D355D5A14360BE783E56FCC735A80CE265A9513807ED9E7AF"
    "0E12EBA40C90B8DF4B2F0E0A050B0B9A03FF7F50FE5BFEE3699C02CE95C6FF73FF5B9677FC646ABA00F802");
const QByteArray dynamicAnswer = QByteArray::fromHex(
    "561a00070009001000100058001C023706DC586D355D5A14360BE783E56FCC935A80CE265A9513807ED9E7AF"
    "0E12EBA40C90B8DF4B2F0E0A050B0B9A03FF7F50FE5BFEE3699C02CE95C6FF73FF5B9677FC646ABA00F802");

inline int componentCount(int phaseCount)
{
    return 2 * phaseCount + 2;
}

inline int answerLength(int phaseCount)
{
    const int d = componentCount(phaseCount);
    return 2 * d * (d + 1) + 3;
}

// The raw eigenvector word of a value.
inline int q15(double value)
{
    return int(std::lround(value * 32768));
}

inline void appendWord(QByteArray& bytes, int word)
{
    bytes.append(char(word & 0xFF)).append(char((word >> 8) & 0xFF));
}

// An eigenvector read's answer for the phase count, length byte first: the
// mask, the raw eigenvalues and the raw matrix row by row (missing words 0).
inline QByteArray pcaAnswer(
    int phaseCount, int mask, const QVector<int>& eigenvalues, const QVector<int>& matrix)
{
    const int d = componentCount(phaseCount);
    QByteArray bytes(1, char(answerLength(phaseCount) - 1));
    appendWord(bytes, mask);
    for (int c = 0; c < d; ++c)
        appendWord(bytes, eigenvalues.value(c));
    for (int k = 0; k < d * d; ++k)
        appendWord(bytes, matrix.value(k));
    return bytes;
}

// A block command of the scenario's "commands".
inline QByteArray blockCommand(int code, const QByteArray& answer)
{
    return QStringLiteral(R"("0x%1": { "type": "block", "bytes": "%2" })")
        .arg(code, 2, 16, QLatin1Char('0'))
        .arg(QString::fromLatin1(answer.toHex()))
        .toLatin1();
}

// Scenario fields of a pre-configured Pimo at the revision: telemetry, the
// anomaly buffer given, the two eigenvector answers and a writable
// MFR_FAULT_MODE.
inline QByteArray pimoFields(const QString& revision, const QByteArray& anomaly,
    const QByteArray& staticBytes = staticAnswer, const QByteArray& dynamicBytes = dynamicAnswer)
{
    const int paramStatus
        = RomFileLayout(QStringLiteral("RD5401P01"), revision).getParamStatusAddress();
    return QStringLiteral(R"("revision": "%1", "otp": { "0x%2": "0xFFFD" },
        "registers": { "VRC_FGFREQ2": "0x190", "VRC_PHCTL": "0x100" },
        "telemetry": { "vin": 1707, "vout": 1422, "iout": 8200 },
        "anomaly": %3,
        "commands": { %4, %5, "0xDC": { "type": "byte", "writable": true } })")
        .arg(revision)
        .arg(paramStatus, 4, 16, QLatin1Char('0'))
        .arg(QString::fromLatin1(anomaly))
        .arg(QString::fromLatin1(blockCommand(0xB5, staticBytes)))
        .arg(QString::fromLatin1(blockCommand(0xB6, dynamicBytes)))
        .toLatin1();
}

} // namespace anomalytest
