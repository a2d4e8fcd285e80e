#pragma once

#include <QString>

class PmBusModelBase;
class QComboBox;
class RegisterModelBase;

// The lists of the "Control && Program" pages and the small field helpers
// their panels share: command and register lists, scan types, converter
// formats, hexadecimal fields and selection by item data.
namespace ProgramPageLists {

// Editable, typed text never inserted, 20 visible entries, emptied.
void prepareList(QComboBox* list);

// Makes the first item whose data is the value current, or none.
void selectByData(QComboBox* list, uint value);

// A field "0x..." read as unsigned hexadecimal; 0 when it does not parse.
uint hexField(const QString& text);
// True when the field holds no digit besides its "0x".
bool hexFieldEmpty(const QString& text);

// The command name of a list item: its text without the unsupported marker
// (every non-word character removed).
QString commandName(const QString& itemText);

// The model's commands in its order: the supported ones, and in the
// developer mode also the others, marked "    !". Data: the code.
void fillCommandList(QComboBox* list, const PmBusModelBase* model, bool developer);

// The model's supported registers by address, "name (description)" or the
// name alone; the first register of each block has a gray background.
// Data: the address.
void fillRegisterList(QComboBox* list, const RegisterModelBase* model);

// The fixed lists fill without signals: the caller recalculates once.
// "Loops" (0) and "Seconds" (1), not editable.
void fillScanTypes(QComboBox* list);

// The linear formats (L11, L16, L16S) and the two's complement, not
// editable; the data is the converter's format code.
void fillLinearFormats(QComboBox* list);
void fillComplementFormats(QComboBox* list);

} // namespace ProgramPageLists
