#include "PinStrapIndex.h"

#include <QCoreApplication>

namespace {

QString seriesText(const PinStrapIndex& index)
{
    const QStringList names = PinStrapIndex::seriesNames();
    const QString series = index.series >= 0 && index.series < names.size() ? names.at(index.series)
                                                                            : QStringLiteral("?");
    return QStringLiteral("%1 (%2)").arg(index.index).arg(series);
}

} // namespace

QStringList PinStrapIndex::seriesNames()
{
    return { QStringLiteral("E12"), QStringLiteral("E96") };
}

QString PinStrapIndex::rvSetText(const PinStrapIndex& rvSet)
{
    if (rvSet.index < 0)
        return QCoreApplication::translate("PinStrapIndex", "unknown");
    if (rvSet.fromVotp)
        return QCoreApplication::translate("PinStrapIndex", "N/A (VOTP)");
    if (rvSet.valid && rvSet.known)
        return seriesText(rvSet);
    return QCoreApplication::translate("PinStrapIndex", "N/A (unknown)");
}

QString PinStrapIndex::rTuneText(const PinStrapIndex& rTune, bool tuning)
{
    if (rTune.index < 0)
        return QCoreApplication::translate("PinStrapIndex", "unknown");
    if (rTune.fromVotp) {
        return tuning ? QCoreApplication::translate("PinStrapIndex", "N/A (Tuning)")
                      : QCoreApplication::translate("PinStrapIndex", "N/A (VOTP)");
    }
    if (rTune.valid && rTune.known)
        return seriesText(rTune);
    return QCoreApplication::translate("PinStrapIndex", "N/A (unknown)");
}
