// The supported firmware table of DeviceManager.

#include "DeviceManager.h"

#include "Globals.h"
#include "ModelInformation.h"
#include "Revision.h"

namespace {

struct SRevisionRange {
    const char* group;
    const char* first;
    const char* last;
};

// A leading "+" marks a released revision; entries run oldest first.
const char* const belvantaFirmware[] = {
    "+RevB 00.94.32",
    "+RevB 00.94.34",
    "+RevB 00.94.42",
    "+RevB 00.98.38",
    "+RevB 00.98.46",
    "+RevB 00.98.52",
};

const char* const pimoFirmware[] = {
    "+RevA 01.02.44",
    "+RevA 01.02.61",
    "+RevA 01.02.63",
    "+RevA 01.02.65",
    "+RevA 01.02.66",
    "+RevA 01.02.70",
};

const char* const pimoDeveloperFirmware = "+RevA 01.05.14";

const SRevisionRange rangeCG1 = { "CG1", "RevB 00.94.01", "RevB 00.94.99" };
const SRevisionRange rangeCG2 = { "CG2", "RevB 00.98.01", "RevB 00.98.99" };

} // namespace

QStringList DeviceManager::getSupportedFirmware(
    int deviceType, const QString* prefix, const QString* model)
{
    QStringList entries;
    if (deviceType == 4) {
        for (const char* entry : belvantaFirmware) {
            entries << QLatin1String(entry);
        }
    } else if (deviceType == 5) {
        for (const char* entry : pimoFirmware) {
            entries << QLatin1String(entry);
        }
        if (ModeFlags::developer) {
            entries << QLatin1String(pimoDeveloperFirmware);
        }
    }

    // Unreleased revisions only in Expert mode.
    for (int i = entries.size() - 1; i >= 0; --i) {
        if (entries.at(i).startsWith(QLatin1Char('+'))) {
            entries[i] = entries.at(i).mid(1);
        } else if (!ModeFlags::expert) {
            entries.removeAt(i);
        }
    }

    if (prefix && !prefix->isEmpty()) {
        for (int i = entries.size() - 1; i >= 0; --i) {
            if (entries.at(i).left(prefix->size()).compare(*prefix, Qt::CaseInsensitive) != 0) {
                entries.removeAt(i);
            }
        }
    }

    if (model && !model->isEmpty()) {
        const ModelInformation info(*model, true);
        const SRevisionRange* range = nullptr;
        if (info.deviceType == 4) {
            if (info.isRD51xx) {
                range = &rangeCG1;
            } else if (info.isRD52xx) {
                range = &rangeCG2;
            }
        }
        if (range) {
            const QString first = QLatin1String(range->first);
            const QString last = QLatin1String(range->last);
            for (int i = entries.size() - 1; i >= 0; --i) {
                if (compareRevisions(entries.at(i), first) < 0
                    || compareRevisions(entries.at(i), last) > 0) {
                    entries.removeAt(i);
                }
            }
        }
    }

    std::reverse(entries.begin(), entries.end());
    return entries;
}

QString DeviceManager::getLatestFirmware(
    int deviceType, const QString* prefix, const QString* model)
{
    const QStringList entries = getSupportedFirmware(deviceType, prefix, model);
    return entries.isEmpty() ? QString() : entries.first();
}

bool DeviceManager::isFirmwareSupported(const SDeviceInfo& info)
{
    if (!info.isFirmware || info.mfrModel.isEmpty() || info.mfrRevision.size() <= 4) {
        return false;
    }
    return getSupportedFirmware(info.deviceType, &info.mfrRevision, &info.mfrModel)
        .contains(info.mfrRevision);
}
