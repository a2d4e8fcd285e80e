#pragma once

#include "ModelRecords.h"

#include "DMTBoolean.h"
#include "DMTDouble.h"
#include "DMTErrorString.h"
#include "DMTHexCode.h"
#include "DMTString.h"

#include <QString>
#include <QStringList>

#include <cstddef>

// Parameter declarations as data. A table is an array of rows; each row names
// the member value it declares and gives its attributes. One engine turns a
// table into values: it names, limits and files every value into the
// context's list. Cells that are not constants are filled in by hooks of the
// model (numbered per model), and a row without a member asks the model to
// expand a loop over records at that place.

enum class DeclKind : quint8 { None, Double, Boolean, String, ErrorString, HexCode };

namespace DeclFlag {
enum : quint8 {
    RO = 0x01, // read-only
    UC = 0x02, // forced user-configurable
    RE = 0x04, // range enforced
    NameTemplate = 0x08, // the name is a translated template completed like the description
    Filter = 0x10 // skipped where the context skips filter rows
};
} // namespace DeclFlag

struct DeclOption {
    const char* text;
    double value;
};

struct DeclOptionList {
    const DeclOption* items;
    int count;
    bool translate;
    const char* arg; // completes "%1" of every text, or null
};

// One declaration, without its target.
struct DeclCells {
    const char* key; // abbreviation, or the suffix after the context's prefix
    const char* name; // display name, or the suffix after the context's name prefix
    const char* units; // UTF-8
    double def; // Double and Boolean default (Boolean: not 0 is true)
    double min;
    double max;
    qint8 sig;
    qint8 pre;
    quint8 flags; // DeclFlag bits
    quint8 hook; // 0: none
    qint8 arg; // hook argument
    const char* description; // source text, translated unless empty
    const DeclOptionList* options;
    const char* text; // String, ErrorString and HexCode default
    qint8 size; // HexCode size in digits
};

// The member of Owner that a row declares; its type gives the kind.
template<class Owner>
struct DeclMember {
    constexpr DeclMember(std::nullptr_t) : kind(DeclKind::None), d(nullptr) { }
    constexpr DeclMember(DMTDouble Owner::*p) : kind(DeclKind::Double), d(p) { }
    constexpr DeclMember(DMTBoolean Owner::*p) : kind(DeclKind::Boolean), b(p) { }
    constexpr DeclMember(DMTString Owner::*p) : kind(DeclKind::String), s(p) { }
    constexpr DeclMember(DMTErrorString Owner::*p) : kind(DeclKind::ErrorString), e(p) { }
    constexpr DeclMember(DMTHexCode Owner::*p) : kind(DeclKind::HexCode), h(p) { }

    DMTValue* of(Owner& owner) const
    {
        switch (kind) {
        case DeclKind::Double:
            return &(owner.*d);
        case DeclKind::Boolean:
            return &(owner.*b);
        case DeclKind::String:
            return &(owner.*s);
        case DeclKind::ErrorString:
            return &(owner.*e);
        case DeclKind::HexCode:
            return &(owner.*h);
        case DeclKind::None:
            break;
        }
        return nullptr;
    }

    DeclKind kind;
    union {
        DMTDouble Owner::*d;
        DMTBoolean Owner::*b;
        DMTString Owner::*s;
        DMTErrorString Owner::*e;
        DMTHexCode Owner::*h;
    };
};

template<class Owner>
struct DeclRow {
    DeclMember<Owner> member;
    DeclCells cells;
};

// A declaration in the making: what the engine passes to init, open to hooks.
struct DeclItem {
    QString key;
    QString name;
    QString description;
    QString text;
    ValueDefinition definition;
    bool readOnly = false;
};

class DeclarationHooks;

// Where and how a table is declared.
struct DeclContext {
    DMTValueList* list = nullptr;
    DeclarationHooks* hooks = nullptr;
    const char* trContext = "CommonDataModel";
    QString keyPrefix;
    QString namePrefix;
    QStringList descArgs; // complete %1, %2, ... of descriptions (and name templates)
    int index = -1; // completes %1 of keys, names and descriptions of repeated rows
    int record = -1; // which record of its kind (hooks use it)
    const void* data = nullptr; // per-record data for hooks
    quint8 skipFlags = 0; // rows with any of these flags are left out
};

// The model's side: cells that are not constants, and loops over records.
class DeclarationHooks {
public:
    // Before the init call: may change any part of the item.
    virtual void beforeDeclaration(
        int hook, const DeclCells& row, DeclContext& context, DeclItem& item, DMTValue* value)
        = 0;
    // After the init call, the flags and the table's options.
    virtual void afterDeclaration(
        int hook, const DeclCells& row, DeclContext& context, const DeclItem& item, DMTValue* value)
        = 0;
    // A row without a member: declares the records of that place.
    virtual void expandDeclarations(int hook, const DeclCells& row, DeclContext& context) = 0;

protected:
    ~DeclarationHooks() = default;
};

namespace DeclarationEngine {

// Declares one value from a row.
void declare(DMTValue* value, DeclKind kind, const DeclCells& row, DeclContext& context);

template<class Owner, std::size_t N>
void declare(Owner& owner, const DeclRow<Owner> (&rows)[N], DeclContext& context)
{
    for (const DeclRow<Owner>& row : rows)
        declare(row.member.of(owner), row.member.kind, row.cells, context);
}

// The option list of a table, translated where the table says so.
DMTOptionList options(const DeclOptionList& list, const char* trContext);

// Fills %1, %2, ... of a text in turn, while it has a placeholder left.
QString complete(QString text, const QStringList& args);

} // namespace DeclarationEngine
