#pragma once

#include <QString>

class OtpMapBase;
class QComboBox;
class QLineEdit;
class RomFileLayout;

// The list of named OTP word addresses beside a program page's memory
// address field, and the link between the two.
namespace MemoryWordList {

// Rebuilds the list: the layout's firmware configuration and patch words when
// it has them, then every value of the map by ascending address, each with its
// absolute word address as data. The first entry of every section is grey.
// Emits no index change while filling.
void fill(QComboBox* list, const RomFileLayout& layout, const OtpMapBase* map);

// After a choice in the list: the field shows the entry's address.
void showAddress(const QComboBox* list, QLineEdit* address);

// After an edit of the field: the first entry at the typed address becomes
// current, or none; the field keeps its text.
void selectAddress(QComboBox* list, const QLineEdit* address);

// A field "0x..." read as unsigned hexadecimal; ok false when it does not
// parse (an empty field, a bare "0x", a non-hexadecimal text).
uint hexField(const QString& text, bool* ok = nullptr);

} // namespace MemoryWordList
