// The PmBus manager's device identification: what answers at an address
// (firmware or bootloader), its identity texts, the PMBus values, register and
// OTP images and the OTP reconfiguration figures of its record.

#include "PmBusManager.h"

#include "DeviceManager.h"
#include "Ftdi_i2c.h"
#include "Globals.h"
#include "Helpers.h"
#include "PmBusDeviceSupport.h"
#include "Revision.h"
#include "SDeviceInfo.h"
#include "VendorManager.h"

#include <QDebug>
#include <QVector>

using namespace PmBusCommands;
using namespace PmBusDevice;

namespace {

const QByteArray bootloaderMfrId = QByteArray::fromHex("8000000080");

QString reversed(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (auto it = text.crbegin(); it != text.crend(); ++it) {
        result.append(*it);
    }
    return result;
}

bool isOneRepeatedCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c != text.at(0)) {
            return false;
        }
    }
    return true;
}

// Makes the record being filled visible to the steps that look the device up.
void storeRecord(const SDeviceId& deviceId, const SDeviceInfo& info, QString& error)
{
    if (!DeviceManager::instance()->storeIdentification(deviceId, info)) {
        error = notListed(deviceId);
    }
}

QString hexWords(const QList<int>& words)
{
    QStringList texts;
    for (int word : words) {
        texts << toHexString(word, 4, false);
    }
    return texts.join(QLatin1Char('-'));
}

} // namespace

void PmBusManager::discoverDevice(void* correlator, const SDeviceId& deviceId)
{
    SDeviceInfo deviceInfo;
    QString error;
    initializeDevice(correlator, deviceId, deviceInfo, error, false);
    logError(QStringLiteral("Discover device"), error);
    emit discoverDeviceDone(correlator, deviceId, deviceInfo, error);
}

void PmBusManager::checkFirmware(const SDeviceId& deviceId, bool& isFirmware, QString& error)
{
    isFirmware = false;
    QByteArray answer;
    readBlock(deviceId, MFR_ID, answer, error);
    if (!error.isEmpty() || answer == bootloaderMfrId) {
        return;
    }
    const QMap<QString, QString> prefixes = VendorManager::getMfrIdPrefixMap();
    QString text = blockText(answer).trimmed();
    if (prefixes.contains(text)) {
        isFirmware = true;
    } else if (isOneRepeatedCharacter(text)) {
        QByteArray deviceIdAnswer;
        readBlock(deviceId, IC_DEVICE_ID, deviceIdAnswer, error);
        if (!error.isEmpty()) {
            return;
        }
        const int pm = deviceIdAnswer.indexOf("PM");
        if (!deviceIdAnswer.isEmpty() && pm > 0) {
            text = QString::fromLatin1(deviceIdAnswer.mid(1, pm - 1)).trimmed();
            isFirmware = prefixes.contains(text);
        }
    }
    if (!isFirmware) {
        error = QStringLiteral("Unrecognised device: MFR_ID returned '%1'").arg(text);
    }
}

void PmBusManager::identifyDevice(const SDeviceId& deviceId, int& deviceType, QString& mfrId,
    QString& mfrModel, QString& mfrRevision, QString& mfrSerial, QString& error)
{
    QByteArray answer;
    readBlock(deviceId, MFR_REVISION, answer, error);
    if (!error.isEmpty()) {
        return;
    }
    const bool standardFormat = answer.size() == 9;
    bool reverseTexts = false;
    bool icDeviceIdentity = false;
    if (standardFormat) {
        mfrRevision = QStringLiteral("RevB %1").arg(QString::fromLatin1(answer.mid(1, 8)));
        if (compareRevisions(mfrRevision, QStringLiteral("RevB 00.98.00")) >= 0) {
            QByteArray revisionAnswer;
            readBlock(deviceId, IC_DEVICE_REV, revisionAnswer, error);
            if (!error.isEmpty()) {
                return;
            }
            const int letter = revisionAnswer.size() >= 2 ? quint8(revisionAnswer.at(1)) : 0;
            const QChar revisionLetter(QLatin1Char(char(letter + 0x11)));
            mfrRevision.replace(
                QLatin1String("RevB "), QStringLiteral("Rev%1 ").arg(revisionLetter));
        }
    } else if (ModeFlags::advanced) {
        // Texts as they are; other makers' controllers that answer with a
        // placeholder identify through IC_DEVICE_ID.
        mfrRevision = blockText(answer);
        icDeviceIdentity = true;
    } else {
        reverseTexts = true;
    }

    readBlock(deviceId, MFR_ID, answer, error);
    if (!error.isEmpty()) {
        return;
    }
    const QString idText = blockText(answer);
    mfrId = (reverseTexts ? reversed(idText) : idText).trimmed();

    readBlock(deviceId, MFR_MODEL, answer, error);
    if (!error.isEmpty()) {
        return;
    }
    const QString modelText = blockText(answer);
    mfrModel = (reverseTexts ? reversed(modelText) : modelText).trimmed();

    if (icDeviceIdentity
        && (mfrId.startsWith(QLatin1String("VVVV")) || mfrId.startsWith(QLatin1String("8888")))) {
        readBlock(deviceId, IC_DEVICE_ID, answer, error);
        if (!error.isEmpty()) {
            return;
        }
        const QString deviceText = blockText(answer);
        QByteArray revisionAnswer;
        readBlock(deviceId, IC_DEVICE_REV, revisionAnswer, error);
        if (!error.isEmpty()) {
            return;
        }
        if (deviceText.startsWith(QLatin1String("STPM"))
            || deviceText.startsWith(QLatin1String("ST PM"))) {
            const int pm = deviceText.indexOf(QLatin1String("PM"));
            mfrId = deviceText.left(pm);
            mfrModel = deviceText.mid(pm);
            mfrRevision = blockText(revisionAnswer);
        }
    }

    if (standardFormat) {
        readBlock(deviceId, MFR_SERIAL, answer, error);
        if (!error.isEmpty()) {
            return;
        }
        if (answer.size() == 13) {
            const auto d = [&answer](int i) { return uint(quint8(answer.at(i))); };
            mfrSerial = QString::asprintf("%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X",
                d(4), d(3), d(2), d(1), d(6), d(5), d(8), d(7), d(10), d(9), d(12), d(11));
        }
    }

    const QString key = mfrId + mfrModel;
    mfrModel = VendorManager::getFwModelMap().value(key, key);
    deviceType = VendorManager::getOfferedModelMap().value(mfrModel, 1);
    if (deviceType == 1) {
        error = QStringLiteral("Device %1 is not supported by this GUI").arg(mfrModel);
    }
}

namespace {

// The fields of the record that a bootloader's registers and OTP words give.
struct SBootloaderIdentity {
    int deviceType = 1;
    QString mfrModel;
    QString mfrRevision;
};

QString latestRevision(int deviceType, const QString& prefix, const QString* model)
{
    return DeviceManager::getLatestFirmware(deviceType, &prefix, model);
}

} // namespace

void PmBusManager::initializeDevice(void* correlator, const SDeviceId& deviceId,
    SDeviceInfo& deviceInfo, QString& error, bool reuseIdentity)
{
    checkFirmware(deviceId, deviceInfo.isFirmware, error);
    if (!error.isEmpty()) {
        return;
    }
    deviceInfo.deviceType = 1;
    deviceInfo.initializeForDeviceType();

    if (!deviceInfo.isFirmware) {
        // Identification from the bootloader.
        int hardwareRevision = 0;
        readRegisterValue(deviceId,
            registerAddress(deviceId.deviceType, "GLUE_HWREV", QString()), hardwareRevision,
            error);
        if (!error.isEmpty()) {
            return;
        }
        const uint family = uint(hardwareRevision) >> 16;
        const int silicon = hardwareRevision & 0xFFFF;
        const QString letterA = QString(QChar(ushort('A' + silicon)));
        if (family == 2) {
            deviceInfo.deviceType = 5;
            deviceInfo.mfrModel = QStringLiteral("VXAL5401");
        } else if (family == 1) {
            deviceInfo.deviceType = 4;
            const bool rd5102 = DeviceManager::instance()->currentDeviceModelText().compare(
                                    QLatin1String("VXAL5102"), Qt::CaseInsensitive)
                == 0;
            deviceInfo.mfrModel
                = rd5102 ? QStringLiteral("VXAL5102") : QStringLiteral("VXAL5201");
        } else if (family == 0) {
            deviceInfo.deviceType = 1;
            deviceInfo.mfrModel = QStringLiteral("UNKNOWN");
        }
        if (family <= 2) {
            const QString prefix = QStringLiteral("Rev")
                + (family == 0 ? QString(QChar(ushort('B' + silicon))) : letterA);
            deviceInfo.mfrRevision = latestRevision(
                deviceInfo.deviceType, prefix, family == 0 ? nullptr : &deviceInfo.mfrModel);
        }

        if (deviceInfo.deviceType != 1) {
            // The OTP reads below take the layout of the device's family.
            deviceInfo.romFileLayout.init(deviceInfo.mfrModel, deviceInfo.mfrRevision);
            storeRecord(deviceId, deviceInfo, error);
            if (!error.isEmpty()) {
                return;
            }
            QList<int> words;
            readOtpInBootloader(correlator, deviceId, { 0x10, 0x11 }, words, error, false, -1, -1);
            if (!error.isEmpty()) {
                return;
            }
            const int word10 = words.value(0);
            QString modelDigits;
            modelDigits += QChar(ushort(word10 & 0xFF));
            modelDigits += QChar(ushort((word10 >> 8) & 0xFF));
            if (modelDigits == QLatin1String("51")) {
                deviceInfo.mfrModel = QStringLiteral("VXAL5102");
                deviceInfo.mfrRevision = latestRevision(
                    deviceInfo.deviceType, QStringLiteral("Rev") + letterA, &deviceInfo.mfrModel);
            }

            words.clear();
            readOtpInBootloader(
                correlator, deviceId, { 9, 10, 11, 12, 13 }, words, error, false, -1, -1);
            if (!error.isEmpty()) {
                return;
            }
            QString text = QStringLiteral("Rev");
            text += 'A' + silicon <= 0xFF ? QChar(ushort('A' + silicon)) : QChar(0);
            text += QLatin1Char(' ');
            for (int i = 0; i < 4; ++i) {
                text += QChar(ushort(words.value(i) & 0xFF));
                text += QChar(ushort((words.value(i) >> 8) & 0xFF));
            }
            if (text.contains(QLatin1Char('.'))) {
                deviceInfo.mfrRevision = text;
            }
            deviceInfo.initializeForDeviceType();
            storeRecord(deviceId, deviceInfo, error);
            if (!error.isEmpty()) {
                return;
            }
        }
        deviceInfo.initializeForDeviceType();
        storeRecord(deviceId, deviceInfo, error);
        if (!error.isEmpty()) {
            return;
        }
        if (deviceInfo.deviceType == 4 || deviceInfo.deviceType == 5) {
            qDebug("Initializing Belvanta Bootloader device: setting CMC clock to 8.0 MHz");
            writeRegisterValue(deviceId,
                registerAddress(deviceInfo.deviceType, "GLUE_CLKCNTL", deviceInfo.mfrRevision),
                3, error);
            if (!error.isEmpty()) {
                return;
            }
        }
        isOtpTimingWritable(deviceId, deviceInfo.isOtp, error);
        if (!error.isEmpty()) {
            return;
        }
    } else {
        // Identification from the firmware.
        if (reuseIdentity) {
            SDeviceInfo current;
            if (!lookupDevice(deviceId, current)) {
                error = notListed(deviceId);
                return;
            }
            deviceInfo.deviceType = current.deviceType;
            deviceInfo.mfrId = current.mfrId;
            deviceInfo.mfrModel = current.mfrModel;
            deviceInfo.mfrRevision = current.mfrRevision;
            deviceInfo.mfrSerial = current.mfrSerial;
        } else {
            identifyDevice(deviceId, deviceInfo.deviceType, deviceInfo.mfrId, deviceInfo.mfrModel,
                deviceInfo.mfrRevision, deviceInfo.mfrSerial, error);
            if (!error.isEmpty()) {
                return;
            }
        }
        deviceInfo.initializeForDeviceType();
        storeRecord(deviceId, deviceInfo, error);
        if (!error.isEmpty()) {
            return;
        }

        if (deviceInfo.deviceType == 6) {
            if (deviceInfo.mfrSerial.isEmpty()) {
                deviceInfo.mfrSerial
                    = QStringLiteral("FAB0-%1").arg(toHexString(quint8(deviceId.address), 2, true));
            }
            for (auto it = deviceInfo.pmBusValues.begin(); it != deviceInfo.pmBusValues.end();
                 ++it) {
                char value = 0;
                ftdiI2cPmBusReadByte(
                    deviceId.serialNumber, deviceId.address, it.key(), value, error, true);
                if (!error.isEmpty()) {
                    return;
                }
                it.value() = quint8(value);
            }
            return;
        }

        unlockDevice(deviceId, deviceInfo.mfrModel, deviceInfo.mfrRevision, error, true);
        if (!error.isEmpty()) {
            return;
        }
        isOtpTimingWritable(deviceId, deviceInfo.isOtp, error);
        if (!error.isEmpty()) {
            return;
        }
        writeRegister(deviceId,
            registerAddress(deviceInfo.deviceType, "CMC_VOTPCS", deviceInfo.mfrRevision), 2, 2,
            error);
        if (!error.isEmpty()) {
            return;
        }
        for (auto it = deviceInfo.pmBusValues.begin(); it != deviceInfo.pmBusValues.end(); ++it) {
            char value = 0;
            ftdiI2cPmBusReadByte(
                deviceId.serialNumber, deviceId.address, it.key(), value, error, true);
            if (!error.isEmpty()) {
                return;
            }
            it.value() = quint8(value);
        }
        for (auto it = deviceInfo.pmBusWordValues.begin(); it != deviceInfo.pmBusWordValues.end();
             ++it) {
            int value = 0;
            ftdiI2cPmBusReadWord(
                deviceId.serialNumber, deviceId.address, it.key(), value, error, true);
            if (!error.isEmpty()) {
                return;
            }
            it.value() = value;
        }
        const QVector<int> addresses = deviceInfo.registers.keys().toVector();
        for (int start = 0; start < addresses.size(); start += registerRunLength) {
            const int count = qMin(registerRunLength, addresses.size() - start);
            int values[registerRunLength] = {};
            ftdiI2cPmBusReadRegisterSequenceInternal(deviceId.serialNumber, deviceId.address,
                addresses.constData() + start, values, count, error, true);
            if (!error.isEmpty()) {
                return;
            }
            for (int i = 0; i < count; ++i) {
                deviceInfo.registers.insert(addresses.at(start + i), values[i]);
            }
        }
        if (deviceInfo.deviceType == 4 || deviceInfo.deviceType == 5) {
            const int startup = registerAddress(
                deviceInfo.deviceType, "GLUE_STARTUP", deviceInfo.mfrRevision);
            if (deviceInfo.registers.contains(startup)) {
                qCritical("Register GLUE_STARTUP value is %s",
                    qPrintable(toHexString(deviceInfo.registers.value(startup), 8, true)));
            }
        }
    }

    // Start-up fixes. The register image keeps what a fix writes, so that it
    // still holds what the device holds.
    const auto writeFix = [&](int address, int value) {
        writeRegisterValue(deviceId, address, value, error);
        if (error.isEmpty() && deviceInfo.registers.contains(address)) {
            deviceInfo.registers.insert(address, value);
        }
        return error.isEmpty();
    };
    if (deviceInfo.deviceType == 4 || deviceInfo.deviceType == 5) {
        const int trimAddress
            = registerAddress(deviceInfo.deviceType, "GLUE_TRIM_PSU3", deviceInfo.mfrRevision);
        int trim = 0;
        readRegisterValue(deviceId, trimAddress, trim, error);
        if (!error.isEmpty()) {
            return;
        }
        if (trim == 0x18CF) {
            qDebug("Initializing Belvanta device: setting RC_OSC frequency trim");
            if (!writeFix(trimAddress, 0x0DFF)) {
                return;
            }
        }
        if (deviceInfo.deviceType == 5
            && compareRevisions(deviceInfo.mfrRevision, QStringLiteral("RevA 01.02.44")) == 0
            && !ModeFlags::expert) {
            const int statusAddress
                = registerAddress(5, "CMC_FLT_STATUS_EXT", deviceInfo.mfrRevision);
            int status = 0;
            readRegisterValue(deviceId, statusAddress, status, error);
            if (!error.isEmpty()) {
                return;
            }
            if (status & 0x0F00) {
                qDebug("Initializing Pimo 01.02.44 device, CMC_FLT_STATUS_EXT has value %s, "
                       "clearing DRVNR bits",
                    qPrintable(toHexString(status, 4, true)));
                if (!writeFix(statusAddress, status & 0xF0FF)) {
                    return;
                }
            }
        }
    }

    // OTP configuration and image.
    const SDeviceId otpId(deviceId.serialNumber, deviceId.address, deviceInfo.deviceType);
    const QList<int> keys = deviceInfo.otp.keys();
    deviceInfo.otp.clear();
    QList<int> chainAddresses;
    QList<int> chainValues;
    readOtpConfig(correlator, otpId, deviceInfo.romFileLayout, false, deviceInfo.otpCfg0,
        deviceInfo.otpCfg1, deviceInfo.otpCfg2, deviceInfo.otpCfgFreePct, chainAddresses,
        chainValues, error);
    if (!error.isEmpty()) {
        return;
    }
    RomFileLayout::applyReconfigChain(deviceInfo.otp, chainAddresses, chainValues);
    QList<int> remaining;
    for (int key : keys) {
        if (!chainAddresses.contains(key)) {
            remaining << key;
        }
    }
    std::sort(remaining.begin(), remaining.end());
    if (!remaining.isEmpty()) {
        QList<int> values;
        readOtpInFirmwareOrBootloader(correlator, otpId, deviceInfo.isFirmware, remaining, values,
            error, false, -1, -1);
        if (!error.isEmpty()) {
            return;
        }
        for (int i = 0; i < values.size() && i < remaining.size(); ++i) {
            deviceInfo.otp.insert(remaining.at(i), values.at(i));
        }
    }

    // Serial number.
    const RomFileLayout& layout = deviceInfo.romFileLayout;
    if (!deviceInfo.isFirmware && deviceInfo.mfrSerial.isEmpty() && !layout.waferInfo.isEmpty()) {
        const int s = layout.waferInfo.first().first;
        const int e = layout.waferInfo.first().second;
        if (deviceInfo.otp.contains(s) && deviceInfo.otp.contains(e)) {
            const auto w = [&deviceInfo](int address) {
                return toHexString(deviceInfo.otp.value(address), 4, false);
            };
            deviceInfo.mfrSerial = QStringLiteral("%1%2-%3-%4-%5-%6")
                                       .arg(w(s + 1), w(s), w(s + 2), w(s + 3), w(s + 4), w(s + 5));
        }
    }
    if ((deviceInfo.mfrSerial == QLatin1String("00000000-0000-0000-0000-0000")
            || deviceInfo.mfrSerial == QLatin1String("FFFFFFFF-FFFF-FFFF-FFFF-FFFF"))
        && !layout.trimming.isEmpty()) {
        const int t = layout.trimming.first().first;
        QList<int> trimWords;
        bool blank = true;
        for (int address = t; address < t + 5; ++address) {
            const int word = deviceInfo.otp[address];
            trimWords << word;
            blank = blank && (word == 0x0000 || word == 0xFFFF);
        }
        deviceInfo.mfrSerial = blank
            ? QStringLiteral("FAB20000-1111-2222-3333-%1")
                  .arg(toHexString(quint8(deviceId.address), 4, false))
            : QStringLiteral("FAB1") + hexWords(trimWords);
    }
}
