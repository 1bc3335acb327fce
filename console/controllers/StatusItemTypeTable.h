#pragma once
// The status item types: for each, whether it carries an index, the value type in which the
// controller sends it and the value type in which the console presents it.

#include <cstddef>

namespace ZEL {

enum StatusValueType : int {
    kValueLong = 0,
    kValueUnsignedLong = 1,
    kValueShort = 2,
    kValueUnsignedShort = 3,
    kValueChar = 4,
    kValueUnsignedChar = 5,
    kValueBool = 6,
    kValueDouble = 7,
    kValueFloat = 8,
    kValueString = 9,
};

struct StatusItemTypeRow {
    int itemType;
    int lowIndex;
    int highIndex;
    bool hasIndex;
    StatusValueType wireType;
    StatusValueType presentedType;
};

class StatusItemTypeTable {
public:
    // The first row matching the item type and index, or null.
    static const StatusItemTypeRow* Find(int itemType, int index);
};

// Wire type of an item; long when no row matches.
StatusValueType GetStatusWireType(int itemType, int index);
// Presented type of an item; double when no row matches.
StatusValueType GetStatusValueType(int itemType, int index);
// Whether the item type carries an index (its first row); true for a type not in the table.
bool StatusItemHasIndex(int itemType);
// Bytes of a value buffer of the wire type (a string's size for strings).
std::size_t StatusValueSize(StatusValueType type);

}  // namespace ZEL
