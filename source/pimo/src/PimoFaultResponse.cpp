// The fault-response words of PimoDataModel: the requested delays of each
// protection group quantised to what a word expresses, the word and its
// description, and the group's settings from a word read back.
//
// Word layout: bits 0-2 delay count, 3-5 retries, 6-7 response code, 8-9
// retry-unit index, 10-12 fault-unit index, 13 response High-Z, 14 response
// Low (always set for the over-temperature groups), 15 HiZ.

#include "PimoDataModel.h"

#include "Globals.h"
#include "Helpers.h"
#include "QFormat.h"

#include <cmath>
#include <limits>

namespace {

const int kRetryUnitsMs[] = { 1, 10, 100, 1000 };
// Microseconds; milliseconds for the over-temperature groups.
const int kFaultUnits[] = { 1, 5, 10, 25, 100, 500, 1000, 2500 };
constexpr int kRetryUnitCount = 4;
constexpr int kFaultUnitCount = 8;
constexpr int kMaxCount = 7;

bool isOverTemperature(const ProtectionEvent& group)
{
    const QString& fault = group.Fault.abbrev();
    return fault == QLatin1String("ExtTOTFault") || fault == QLatin1String("IntTOTFault");
}

bool isOutputOverCurrent(const ProtectionEvent& group)
{
    return group.Fault.abbrev() == QLatin1String("IOutOCFault");
}

// count x unit in ms; whole units first, so equal products compare equal.
double faultDelayMs(int count, int unit, bool overTemperature)
{
    const int product = count * kFaultUnits[unit];
    return overTemperature ? product : product / 1000.0;
}

double retryDelayMs(int count, int unit)
{
    return double(count * kRetryUnitsMs[unit]);
}

// A stored index as a whole number; -1 for anything that is none.
int index(const DMTDouble& value)
{
    const double x = value.value();
    return std::isfinite(x) && x >= 0 && x <= kMaxCount ? int(x) : -1;
}

int field(const DMTDouble& value, int bits)
{
    return QFormat::encode(value.value(), bits, 0, false);
}

// Count and unit indexes of a word; -1 where a delay is not chosen.
struct DelayChoice {
    int count = -1;
    int fault = -1;
    int retry = -1;
};

// The choice of a word being decoded, for its group: the delay search keeps
// it while it gives the requested delays, so a word read back encodes to
// itself.
struct DecodedChoice {
    const ProtectionEvent* group = nullptr;
    DelayChoice choice;
};
const DecodedChoice* g_decoding = nullptr;

struct DelaySearch {
    DelayChoice choice;
    bool fault = false; // the fault delay was searched
    bool retry = false; // the retry delay was searched
};

// The count and units nearest to the requested delays. Counts outer, units
// inner; on a tie the later candidate wins. Any finite request, however
// long, finds the nearest product.
DelaySearch searchDelays(double delay, double retryDelay, bool overTemperature)
{
    DelaySearch s;
    s.fault = delay > 0;
    s.retry = retryDelay > 0;
    if (s.fault) {
        double best = std::numeric_limits<double>::infinity();
        for (int n = 0; n <= kMaxCount; ++n) {
            for (int u = 0; u < kFaultUnitCount; ++u) {
                const double distance = std::fabs(delay - faultDelayMs(n, u, overTemperature));
                if (distance <= best) {
                    best = distance;
                    s.choice.count = n;
                    s.choice.fault = u;
                }
            }
        }
    }
    if (s.retry) {
        // The count is shared: only its row when the fault search chose it.
        double best = std::numeric_limits<double>::infinity();
        const int first = s.fault ? s.choice.count : 0;
        const int last = s.fault ? s.choice.count : kMaxCount;
        for (int n = first; n <= last; ++n) {
            for (int u = 0; u < kRetryUnitCount; ++u) {
                const double distance = std::fabs(retryDelay - retryDelayMs(n, u));
                if (distance <= best) {
                    best = distance;
                    s.choice.retry = u;
                    if (!s.fault)
                        s.choice.count = n;
                }
            }
        }
    }
    return s;
}

// Whether the held choice gives the group's delays exactly, as right after
// its word was decoded: then it stays where the search would take another
// count. A choice the search made gives its own delays back to the search,
// so after an edit the search decides. A count of 0 gives no delay.
bool keepsHeldChoice(const DelayChoice& held, const DelaySearch& s, const ProtectionEvent& group,
    bool overTemperature)
{
    if (held.count <= 0 || held.count > kMaxCount || held.fault < 0 || held.fault >= kFaultUnitCount
        || held.retry < 0 || held.retry >= kRetryUnitCount)
        return false;
    if (!s.retry)
        return false;
    if (s.fault && !group.Delay.matches(faultDelayMs(held.count, held.fault, overTemperature)))
        return false;
    return group.DelayRetry.matches(retryDelayMs(held.count, held.retry));
}

} // namespace

void PimoDataModel::updateDelayCalculations()
{
    // Invoked by a parameter: only its group. Inside a bulk operation the
    // recalculation at its end covers every group.
    auto* trigger = qobject_cast<DMTValue*>(sender());
    if (trigger && isBulkOperationActive())
        return;
    for (ProtectionEvent* group : qAsConst(protectionEventList)) {
        if (trigger && !group->values.contains(trigger))
            continue;
        calculateDelays(*group);
    }
}

void PimoDataModel::calculateDelays(ProtectionEvent& group)
{
    // The choice the group holds (or the word being decoded) stays while it
    // gives the requested delays exactly.
    DelayChoice held;
    if (g_decoding && g_decoding->group == &group) {
        held = g_decoding->choice;
    } else {
        held.count = index(group.CalcDelayScaled);
        held.fault = index(group.CalcDelayFltScaler);
        held.retry = index(group.CalcDelayRtyScaler);
    }

    for (DMTDouble* calculated : { &group.CalcDelayScaled, &group.CalcDelayRtyScaler,
             &group.CalcDelayFltScaler, &group.CalcDelayRtyMsF, &group.CalcDelayFltMsF })
        calculated->setValue(0);

    const bool overTemperature = isOverTemperature(group);
    const DelaySearch search
        = searchDelays(group.Delay.value(), group.DelayRetry.value(), overTemperature);
    DelayChoice chosen = search.choice;
    if (keepsHeldChoice(held, search, group, overTemperature)) {
        chosen.count = held.count;
        if (search.fault)
            chosen.fault = held.fault;
        if (search.retry)
            chosen.retry = held.retry;
    }

    group.CalcDelayScaled.setValue(qMax(0, chosen.count));
    group.CalcDelayRtyScaler.setValue(qMax(0, chosen.retry));
    group.CalcDelayFltScaler.setValue(qMax(0, chosen.fault));
    const int count = qMax(0, index(group.CalcDelayScaled));
    const int retryUnit = qBound(0, index(group.CalcDelayRtyScaler), kRetryUnitCount - 1);
    const int faultUnit = qBound(0, index(group.CalcDelayFltScaler), kFaultUnitCount - 1);
    group.CalcDelayRtyMsF.setValue(chosen.retry < 0 ? 0 : retryDelayMs(count, retryUnit));
    group.CalcDelayFltMsF.setValue(
        chosen.fault < 0 ? 0 : faultDelayMs(count, faultUnit, overTemperature));

    encodeFaultResponse(group);
}

void PimoDataModel::encodeFaultResponse(ProtectionEvent& group)
{
    const bool overTemperature = isOverTemperature(group);
    const double response = group.Response.roundedValue();
    const bool delayed = group.Delay.value() > 0 && group.CalcDelayScaled.value() > 0;

    int code;
    if (isOutputOverCurrent(group))
        code = response == 0 ? 1 : delayed ? 2 : 3;
    else
        code = response == 0 ? 0 : delayed ? 1 : 2;

    int word = field(group.CalcDelayScaled, 3) | field(group.Retries, 3) << 3 | code << 6
        | field(group.CalcDelayRtyScaler, 2) << 8 | field(group.CalcDelayFltScaler, 3) << 10;
    if (overTemperature) {
        word |= 1 << 14;
    } else {
        if (response == 2)
            word |= 1 << 13;
        if (response == 1)
            word |= 1 << 14;
        if (group.hasHiz.value())
            word |= 1 << 15;
    }
    group.CalcFaultResponse.setValue(toHexString(word, 4, true));
    group.ResponseText.setValue(faultResponseText(group));
}

QString PimoDataModel::faultResponseText(const ProtectionEvent& group) const
{
    QString text = tr("Respond to %1.").arg(group.Response.optionText(group.Response.value()));
    text += tr("\nRetries %1.").arg(group.Retries.optionText(group.Retries.value()));
    text += tr("\nFault Delay %1 ms.").arg(group.CalcDelayFltMsF.format(true, 0));
    text += tr("\nRetry Delay %1 ms.").arg(group.CalcDelayRtyMsF.format(true, 0));
    if (!isOverTemperature(group))
        text += tr("\nFilter %1.").arg(group.Filter.optionText(group.Filter.value()));
    if (ModeFlags::expert) {
        const QString hex = group.CalcFaultResponse.value();
        const int word = hex.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
            ? hex.mid(2).toInt(nullptr, 16)
            : hex.toInt();
        auto bits = [word](int lo, int width) {
            return QString::number((word >> lo) & ((1 << width) - 1));
        };
        text += QStringLiteral("\n-------------------------\nDelay encoded as follows:\n"
                               "  RspCode  = %1\n     .delay   = %2\n     .retries = %3\n"
                               "     .response= %4\n     .rtyScale= %5\n     .fltScale= %6\n"
                               "     .flt2    = %7\n     .flt1    = %8\n     .hiz     = %9")
                    .arg(hex, bits(0, 3), bits(3, 3), bits(6, 2), bits(8, 2), bits(10, 3),
                        bits(13, 1), bits(14, 1), bits(15, 1))
            + QLatin1Char('\n');
    }
    return text;
}

void PimoDataModel::decodeFaultResponse(ProtectionEvent& group, int word)
{
    const int w = word & 0xFFFF;
    DecodedChoice decoding;
    decoding.group = &group;
    decoding.choice.count = w & 7;
    decoding.choice.fault = (w >> 10) & 7;
    decoding.choice.retry = (w >> 8) & 3;
    const int retries = (w >> 3) & 7;
    const int code = (w >> 6) & 3;
    const bool flt1 = (w >> 14) & 1;
    const bool hiz = (w >> 15) & 1;

    const bool overCurrent = isOutputOverCurrent(group);
    const bool active = overCurrent ? code != 1 : code != 0;
    const bool delayed = overCurrent ? code == 2 : code == 1;
    const bool overTemperature = isOverTemperature(group);
    const int n = decoding.choice.count;

    const DecodedChoice* outer = g_decoding;
    g_decoding = &decoding;
    group.hasEvent.setValue(active);
    group.Delay.setValue(
        active && delayed ? faultDelayMs(n, decoding.choice.fault, overTemperature) : 0);
    group.DelayRetry.setValue(active ? retryDelayMs(n, decoding.choice.retry) : 0);
    group.DelayRetryMultiplier.setValue(1);
    group.Retries.setValue(retries);
    // The over-temperature groups offer only "None" and "Soft-off".
    group.Response.setValue(!active ? 0 : overTemperature ? 2 : flt1 ? 1 : 2);
    if (active)
        group.hasHiz.setValue(hiz);
    // Also when no setting changed or the signals wait for a bulk operation.
    calculateDelays(group);
    g_decoding = outer;
}
