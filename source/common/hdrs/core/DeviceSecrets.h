#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QtGlobal>

// Values that guard device actions: the unlock keys of the Pimo firmware
// revisions, the Belvanta unlock constant, the code that lifts the firmware's
// OTP access restrictions and the software-reset trigger. None is part of the
// program: each is read from the settings group "secrets" when it is needed
// and is never logged. A missing or malformed value is an error naming the
// setting, never a default.
//
//   secrets/pimoUnlockKey_<revision>  32 hexadecimal digits (16 bytes); the
//                                     revision with '_' for ' ', e.g.
//                                     pimoUnlockKey_RevA_01.02.44
//   secrets/belvantaUnlockConstant    8 hexadecimal digits
//   secrets/otpAccessCode             4 hexadecimal digits
//   secrets/softwareResetTrigger      4 hexadecimal digits
//
// The simulated devices read the same settings, so a test or a demo sets
// them once for both sides.
//
// A simulation scenario may bring the values of its own simulated devices:
// they take the place of the settings for this run only, are kept in memory
// and never written or logged.
namespace DeviceSecrets {

// Whether `name` (without the group) is the name of one of the values above.
bool isSecretName(const QString& name);

// Replaces the values of this run; an empty map ends them.
void setRunValues(const QHash<QString, QString>& values);

// The Pimo firmware revisions that have an unlock key of their own; every
// other revision unlocks with an empty key.
bool hasPimoUnlockKey(const QString& revision);

// The unlock key of a Pimo revision: empty (and no error) for a revision
// without a key of its own; empty with an error when the setting is missing.
QByteArray pimoUnlockKey(const QString& revision, QString& error);

// The response to a Pimo unlock challenge under a key (HMAC-SHA1).
QByteArray pimoUnlockResponse(const QByteArray& challenge, const QByteArray& key);

bool belvantaUnlockConstant(quint32& constant, QString& error);

// The response to a Belvanta unlock challenge: 32 rounds of the mixing step.
quint32 belvantaUnlockResponse(quint32 challenge, quint32 constant);

bool otpAccessCode(quint16& code, QString& error);
bool softwareResetTrigger(quint16& trigger, QString& error);

// The setting key of a Pimo revision's unlock key (without the group).
QString pimoUnlockKeyName(const QString& revision);

} // namespace DeviceSecrets
