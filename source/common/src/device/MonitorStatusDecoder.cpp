#include "MonitorStatusDecoder.h"

#include "SDeviceMonitorData.h"

#include <QCoreApplication>

namespace {

// The tables are built before any translator is installed; their names keep
// the source words.
SStatusBit fault(int mask, const char* prefix)
{
    return { mask, QLatin1String(prefix) + MonitorStatusDecoder::fault(), StatusSeverity::Fault };
}

SStatusBit warn(int mask, const char* prefix)
{
    return { mask, QLatin1String(prefix) + MonitorStatusDecoder::warn(), StatusSeverity::Warning };
}

QString translated(const char* word)
{
    return QCoreApplication::translate("QObject", word);
}

} // namespace

const QList<SStatusBit> statusInputBits { fault(0x10, "UV "), fault(0x08, "LIV "),
    fault(0x80, "OV "), warn(0x20, "UV "), warn(0x40, "OV ") };
const QList<SStatusBit> statusVoutBits { fault(0x10, "UV "), fault(0x80, "OV "),
    fault(0x04, "TON_MAX "), warn(0x20, "UV "), warn(0x40, "OV ") };
const QList<SStatusBit> statusIoutBits { fault(0x40, "OC/LV "), fault(0x80, "OC "),
    warn(0x20, "OC ") };
const QList<SStatusBit> statusIntTempBits { fault(0x80, "OT "), warn(0x40, "OT "),
    warn(0x20, "AFE ") };
const QList<SStatusBit> statusTemperatureBits { fault(0x80, "OT "), warn(0x40, "OT ") };
const QList<SStatusBit> statusCmlBits { fault(0x02, "SMB "), fault(0x20, "PEC "),
    fault(0x40, "DATA "), fault(0x80, "CMD ") };

QString MonitorStatusDecoder::ok()
{
    return translated("OK");
}

QString MonitorStatusDecoder::on()
{
    return translated("ON");
}

QString MonitorStatusDecoder::off()
{
    return translated("OFF");
}

QString MonitorStatusDecoder::fault()
{
    return translated("Fault");
}

QString MonitorStatusDecoder::warn()
{
    return translated("Warn");
}

MonitorStatusDecoder::MonitorStatusDecoder(QList<SMfrStatusBit> manufacturerBits)
    : manufacturerBits(std::move(manufacturerBits))
{
}

MonitorStatusDecoder::Status MonitorStatusDecoder::decodeBits(
    int bits, const QList<SStatusBit>& list)
{
    for (const SStatusBit& entry : list) {
        if (entry.mask & bits)
            return { entry.name, entry.severity };
    }
    return { QStringLiteral("Other ") + fault(), StatusSeverity::Fault };
}

QString MonitorStatusDecoder::statusText(int bits, const QList<SStatusBit>& list)
{
    return decodeBits(bits, list).text;
}

MonitorStatusDecoder::Lines MonitorStatusDecoder::decode(
    const SDeviceMonitorData& sample, int phaseCount) const
{
    const int word = sample.statusWord;
    const Status okStatus { ok(), StatusSeverity::Ok };
    const auto flagged = [&](int summary, int bits, const QList<SStatusBit>& list) {
        return (word & summary) ? decodeBits(bits, list) : okStatus;
    };

    Lines lines;
    lines.line[VIn] = flagged(0x2000, sample.statusInput, statusInputBits);
    lines.line[VOut] = flagged(0x8000, sample.statusVout, statusVoutBits);
    lines.line[IOut] = flagged(0x4000, sample.statusIout, statusIoutBits);
    const int intTemp = sample.statusMfrSpecific & 0xE0;
    lines.line[IntTemp]
        = (word & 0x1000) && intTemp ? decodeBits(intTemp, statusIntTempBits) : okStatus;
    lines.line[ExtTemp] = flagged(0x0004, sample.statusTemperature, statusTemperatureBits);
    lines.line[Cml] = flagged(0x0002, sample.statusCml, statusCmlBits);
    const Status onStatus { on(), StatusSeverity::Ok };
    const Status offStatus { off(), StatusSeverity::Off };
    lines.line[Off] = (word & 0x0040) ? offStatus : onStatus;
    lines.line[PGood] = (word & 0x0800) ? offStatus : onStatus;

    for (const SMfrStatusBit& bit : manufacturerBits) {
        int value = 0;
        switch (bit.source) {
        case SMfrStatusBit::Ext1:
            value = (word & 0x0001) ? sample.mfrStatusExt1 : 0;
            break;
        case SMfrStatusBit::Ext2:
            value = (word & 0x0001) ? sample.mfrStatusExt2 : 0;
            break;
        case SMfrStatusBit::MfrSpecific:
            value = (word & 0x1000) ? sample.statusMfrSpecific : 0;
            break;
        }
        if (!(value & bit.mask) || bit.line < 0 || bit.line >= lineCount)
            continue;
        Status& line = lines.line[bit.line];
        if (bit.onlyWhileOk && !line.text.contains(ok()))
            continue;
        // A warning never hides a fault already found for the same line.
        if (bit.severity < line.severity)
            continue;
        const QString& prefix
            = phaseCount == 1 && !bit.singlePhaseName.isEmpty() ? bit.singlePhaseName : bit.name;
        line = { prefix + (bit.severity == StatusSeverity::Warning ? warn() : fault()),
            bit.severity };
    }
    return lines;
}

QList<SMfrStatusBit> MonitorStatusDecoder::pimoManufacturerBits()
{
    const auto f = [](SMfrStatusBit::Register source, int mask, Line line, const char* prefix,
                       const char* singlePhase = "", bool onlyWhileOk = false) {
        return SMfrStatusBit { source, mask, line, QLatin1String(prefix),
            QLatin1String(singlePhase), onlyWhileOk, StatusSeverity::Fault };
    };
    const auto w = [](SMfrStatusBit::Register source, int mask, Line line, const char* prefix) {
        return SMfrStatusBit { source, mask, line, QLatin1String(prefix), QString(), false,
            StatusSeverity::Warning };
    };
    using R = SMfrStatusBit;
    return {
        f(R::Ext1, 0x04, ExtTemp, "PT0 "),
        f(R::Ext1, 0x08, ExtTemp, "PT1 "),
        f(R::Ext1, 0x10, ExtTemp, "PT2 "),
        f(R::Ext1, 0x20, ExtTemp, "PT3 "),
        f(R::Ext1, 0x40, Off, "PTOK "),
        f(R::Ext1, 0x80, IOut, "CBC_LIM ", "", true),
        f(R::Ext2, 0x01, Off, "DRVNR0 "),
        f(R::Ext2, 0x02, Off, "DRVNR1 "),
        f(R::Ext2, 0x04, Off, "DRVNR2 "),
        f(R::Ext2, 0x08, Off, "DRVNR3 "),
        w(R::Ext2, 0x10, Off, "MJANOM "),
        w(R::Ext2, 0x20, Off, "MIANOM "),
        f(R::MfrSpecific, 0x01, Off, "VFBN "),
        f(R::MfrSpecific, 0x02, Off, "VFBP "),
        f(R::MfrSpecific, 0x04, Off, "PT0 ", "PT "),
        f(R::MfrSpecific, 0x08, Off, "PT1 ", "PT "),
        f(R::MfrSpecific, 0x10, VIn, "VCC ", "", true),
    };
}

QList<SMfrStatusBit> MonitorStatusDecoder::belvantaManufacturerBits()
{
    const auto f = [](int mask, Line line, const char* prefix, const char* singlePhase,
                       bool onlyWhileOk) {
        return SMfrStatusBit { SMfrStatusBit::MfrSpecific, mask, line, QLatin1String(prefix),
            QLatin1String(singlePhase), onlyWhileOk, StatusSeverity::Fault };
    };
    return {
        f(0x04, Off, "PT0 ", "PT ", false),
        f(0x08, Off, "PT1 ", "PT ", false),
        f(0x10, VIn, "VCC ", "", true),
    };
}
