#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// One inclusive range of OTP word addresses, and lists of them.
using OtpRange = QPair<int, int>;
using OtpRangeList = QList<OtpRange>;

// The patch marker: one word whose value at this address lets a ROM file be
// programmed without the usual restrictions. The same for both families; the
// address lies in the firmware ranges of every layout.
namespace PatchMarker {
constexpr int address = 0x000F;
constexpr int value = 0x5AA5;
} // namespace PatchMarker

// How the OTP memory of one device model and firmware revision is divided.
// A plain value class; copies are independent.
class RomFileLayout {
public:
    explicit RomFileLayout(const QString& model = QString(), const QString& revision = QString());
    RomFileLayout(const RomFileLayout& other);
    RomFileLayout& operator=(const RomFileLayout& other);

    void init(const QString& model, const QString& revision);
    void reset();

    int getDeviceType() const { return deviceType; }
    const QString& getDeviceModel() const { return deviceModel; }
    const QString& getMfrRevision() const { return mfrRevision; }
    int getPatchMarkerAddress() const { return patchMarkerAddress; }
    int getPatchMarkerValue() const { return patchMarkerValue; }
    int getConfigIdAddress() const { return configIdAddress; }
    int getParamStatusAddress() const { return paramStatusAddress; }
    int getBootloaderJumpAddress() const { return bootloaderJumpAddress; }
    int getApplicationJumpAddress() const { return applicationJumpAddress; }
    int getVotpJumpAddress() const { return votpJumpAddress; }
    int getVotpBaseAddress() const { return votpBaseAddress; }
    int getFwConfigAddress() const { return fwConfigAddress; }
    int getFwPatchAddress() const { return fwPatchAddress; }
    bool getFwInvertsNonFw() const { return fwInvertsNonFw; }

    bool isFirmwareAddress(int address) const;
    int getBlankValue(int address) const;

    static int findRange(int address, const OtpRangeList& ranges);
    static QList<int> expandRange(const OtpRange& range);
    static QList<int> rangesToAddresses(const OtpRangeList& ranges);
    static OtpRangeList addressesToRanges(const QList<int>& addresses);
    static QString rangesToText(const OtpRangeList& ranges, const QString& format,
        const QString& separator, bool normalise);

    QList<int> getOtpAddresses() const;
    int getOtpStartAddress() const;
    int getOtpEndAddress() const;
    static QList<int> getAddressesInRange(const OtpRangeList& ranges, int from, int to);
    OtpRangeList getAllRanges() const;
    bool requiresUnrestrictedAccess(const QList<int>& addresses) const;
    void filterData(QMap<int, int>& data, OtpRangeList& ranges, bool paramStatusFlag) const;

    // Reconfiguration headers and chains.
    void encodeReconfigHeader(
        int& word0, int& word1, int length, int offset, bool isProg, bool isInvl) const;
    void decodeReconfigHeader(
        int word0, int word1, int& length, int& offset, bool& isProg, bool& isInvl) const;
    bool isBlankReconfigHeader(int word0, int word1) const;
    static void packReconfigWord(int& packed, int value, bool isProg, bool isInvl);
    static void unpackReconfigWord(int packed, int& value, bool& isProg, bool& isInvl);
    bool createReconfigChain(const QMap<int, int>& otpData, int reconfigStart, int reconfigEnd,
        int freeAddress, QList<int>& dataAddresses, QList<int>& otpAddresses, QList<int>& otpValues,
        int& freePctBefore, int& freePctAfter) const;
    static void applyReconfigChain(
        QMap<int, int>& otpData, const QList<int>& otpAddresses, const QList<int>& otpValues);
    void printReconfigChain(const QList<int>& otpAddresses, const QList<int>& otpValues) const;

    // The nine range lists below in the order firmware, waferInfo, trimming,
    // configuration, bootloader, mayConfigure, mayReconfigure, reconfiguration,
    // freeAccess.
    QList<OtpRangeList*> listIndex;

    OtpRangeList allOtp;
    OtpRangeList bootloader;
    OtpRangeList firmware;
    OtpRangeList configuration;
    OtpRangeList waferInfo;
    OtpRangeList trimming;
    OtpRangeList mayConfigure;
    OtpRangeList mayReconfigure;
    OtpRangeList reconfiguration;
    OtpRangeList freeAccess;

private:
    void buildIndex();
    void initPimo();
    void initBelvanta(bool isRD51xx, bool isRD52xx);
    void deriveCommon();
    int reconfigBlankValue() const;

    QString mfrRevision;
    QString deviceModel;
    int deviceType = 0;
    int patchMarkerAddress = -1;
    int patchMarkerValue = -1;
    int configIdAddress = -1;
    int paramStatusAddress = -1;
    int bootloaderJumpAddress = -1;
    int applicationJumpAddress = -1;
    int votpJumpAddress = -1;
    int votpBaseAddress = -1;
    int fwConfigAddress = -1;
    int fwPatchAddress = -1;
    bool fwInvertsNonFw = false;
};
