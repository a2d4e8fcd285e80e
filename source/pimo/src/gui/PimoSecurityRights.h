#pragma once

#include <QString>
#include <QStringList>

// The access-rights and presence words of the security page, without widgets.
namespace PimoSecurityRights {

// The four rights in bit order (bits 0-3 of a rights word as read; bits 8-11
// of the word that writes them).
enum Right { WriteAccess, StoreAccess, RemoteAccess, PasswordDisabled, RightCount };

// "Y" for a set right, "N" for a clear one.
QString flagText(int rights, Right right);
// The rights of four "Y"/"N" texts (case ignored); any other text is clear.
int rightsOfTexts(const QStringList& texts);

// The word that writes new rights for a command: the code (held to 0..255)
// in bits 0-7, the rights in bits 8-11.
int writeWord(int code, int rights);

// The rights set in `before` and clear in `after`, by name.
QStringList removedRights(int before, int after);
QString rightName(Right right);

// The data size shown in the test buttons: "*" for a variable length, else
// the byte count of a size in hex digits.
QString sizeText(int hexDigits);

// The two presence counters of a status word in whole seconds (2000 counts a
// second): waiting for the button press, and local presence active.
struct PresenceSeconds {
    int pre = 0;
    int post = 0;
};
PresenceSeconds presenceSeconds(quint32 status);

} // namespace PimoSecurityRights
