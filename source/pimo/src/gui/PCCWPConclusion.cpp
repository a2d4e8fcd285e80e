#include "PCCWPConclusion.h"

#include "DMTDouble.h"
#include "Device.h"
#include "Globals.h"
#include "PimoCalibrateCurrent.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double maxGain = 1.99;
constexpr double maxOffset = 100.0;

bool reportsScaledSum(int deviceType)
{
    return deviceType == 4 || deviceType == 5;
}

double round3(double x)
{
    return QString::number(x, 'f', 3).toDouble();
}

QString fixed3(double x)
{
    return QString::number(x, 'f', 3);
}

} // namespace

PCCWPConclusion::PCCWPConclusion(QWidget* parent)
    : QWizardPage(parent), m_wizard(qobject_cast<PimoCalibrateCurrent*>(parent))
{
    Q_ASSERT(m_wizard);
    setTitle(tr("Conclusion"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lConclusion"));
    m_label->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
}

bool PCCWPConclusion::isComplete() const
{
    return true;
}

SCurrentCalResult PCCWPConclusion::calibrate(
    double lo, double hi, double mLo, double mHi, int deviceType)
{
    SCurrentCalResult result;
    if (!(hi > lo)) {
        result.problem = tr("the high current is not above the low current");
        return result;
    }
    if (!std::isfinite(mLo) || !std::isfinite(mHi) || !(mHi > mLo)) {
        result.problem = tr("the readings do not rise from the low to the high current");
        return result;
    }
    const double gain = (hi - lo) / (mHi - mLo);
    const double offset
        = reportsScaledSum(deviceType) ? (lo - mLo * gain) / gain : lo - mLo * gain;
    result.gain = round3(gain);
    result.offset = round3(offset);
    if (!(result.gain > 0 && result.gain <= maxGain)) {
        result.problem = tr("gain %1 is outside 0..%2").arg(fixed3(gain)).arg(maxGain);
        return result;
    }
    if (!(std::fabs(result.offset) <= maxOffset)) {
        result.problem = tr("offset %1 A is outside -%2..%2").arg(fixed3(offset)).arg(maxOffset);
        return result;
    }
    result.calibrated = true;
    return result;
}

double PCCWPConclusion::corrected(double measured, const SCurrentCalResult& result, int deviceType)
{
    return reportsScaledSum(deviceType) ? (measured + result.offset) * result.gain
                                        : measured * result.gain + result.offset;
}

void PCCWPConclusion::initializePage()
{
    PimoCalibrateCurrent* wiz = m_wizard;
    const Device* device = wiz->device();
    if (!device) {
        m_label->setText(tr("No device available to calibrate..."));
        return;
    }
    const int type = device->getDeviceInfo().deviceType;

    struct Line {
        int v;
        int p;
        double mLo;
        double mHi;
        double lo;
        double hi;
    };
    QList<Line> lines;
    for (int v = wiz->twoInputVoltages ? 0 : 1; v < 2; ++v) {
        // The loads the steps were measured at, not what the fields hold now.
        const double lo = wiz->measuredLoads[0][v];
        const double hi = wiz->measuredLoads[1][v];
        for (int p = 0; p < wiz->phaseCount; ++p) {
            const double mLo = wiz->measurements[0][v][p].value[SCurrentCalStatistics::IOut];
            const double mHi = wiz->measurements[1][v][p].value[SCurrentCalStatistics::IOut];
            SCurrentCalResult& result = wiz->gainOffsets[v][p];
            if (std::isnan(lo) || std::isnan(hi))
                result = SCurrentCalResult { 1.0, 0.0, false, tr("not measured") };
            else if (wiz->measuredCompensated[0][v] != wiz->measuredCompensated[1][v])
                result = SCurrentCalResult { 1.0, 0.0, false,
                    tr("the low and high currents were measured with different temperature "
                       "compensation settings") };
            else
                result = calibrate(lo, hi, mLo, mHi, type);
            lines.append({ v, p, mLo, mHi, lo, hi });
        }
    }

    const auto heading = [wiz](const Line& line, int number) {
        return QStringLiteral("<b>%1)</b> %2%3")
            .arg(number)
            .arg(wiz->twoInputVoltages
                    ? tr("[VIn = %1]").arg(line.v == 0 ? tr("Low") : tr("High"))
                    : QString(),
                wiz->phaseCount > 1 ? tr("[Phase = %1]").arg(line.p) : QString());
    };

    QString text = tr("Following are the calculations based on the previous measurements.<br><br>");
    for (int i = 0; i < lines.size(); ++i) {
        const SCurrentCalResult& result = wiz->gainOffsets[lines.at(i).v][lines.at(i).p];
        text += heading(lines.at(i), i + 1) + QStringLiteral("<br>&nbsp;&nbsp;&nbsp;&nbsp; ");
        text += result.calibrated ? tr("Gain=%1, Offset=%2").arg(fixed3(result.gain), fixed3(result.offset))
                                  : tr("Not calibrated: %1").arg(result.problem);
        text += QStringLiteral("<br>");
    }
    if (!lines.isEmpty()) {
        text += QStringLiteral("<br>");
        if (wiz->resultsComplete())
            text += tr("Press <b>'Finish'</b> to incorporate these results into your "
                       "configuration.<br>");
        else
            text += tr("Not every phase could be calibrated: <b>'Finish'</b> will store "
                       "nothing. Go back and measure again.<br>");
        text += QStringLiteral("<br>")
            + tr("<u>NOTE</u>: These results won't take effect until written to the device.<br>")
            + QStringLiteral("<br>");
    }

    if (ModeFlags::debug) {
        const SDeviceInfo& info = device->getDeviceInfo();
        const QString indent = QStringLiteral("<br>&nbsp;&nbsp;&nbsp;&nbsp; ");
        const double lo = wiz->measuredLoads[0][1];
        const double hi = wiz->measuredLoads[1][1];
        text += tr("<br>Following are the samples taken corrected with gain and offsets "
                   "applied.")
            + indent
            + tr("Device:      <i>%1</i>")
                  .arg(tr("model %1, firmware %2").arg(info.mfrModel, info.mfrRevision))
            + indent
            + tr("Calculation: <i>%1</i>")
                  .arg(reportsScaledSum(type) ? QStringLiteral("reported = (offset + measured) * gain")
                                              : QStringLiteral("reported = offset + (measured * gain)"))
            + indent + tr("Low measurement: <i>%1</i> Amps").arg(fixed3(lo)) + indent
            + tr("High measurement: <i>%1</i> Amps").arg(fixed3(hi)) + QStringLiteral("<br><br>");
        for (int i = 0; i < lines.size(); ++i) {
            const Line& line = lines.at(i);
            const SCurrentCalResult& result = wiz->gainOffsets[line.v][line.p];
            text += heading(line, i + 1) + indent
                + tr("LOW:  Measured=%1, Corrected=%2")
                      .arg(fixed3(line.mLo), fixed3(corrected(line.mLo, result, type)))
                + indent
                + tr("HIGH: Measured=%1, Corrected=%2")
                      .arg(fixed3(line.mHi), fixed3(corrected(line.mHi, result, type)))
                + QStringLiteral("<br>");
        }
    }
    m_label->setText(text);
}
