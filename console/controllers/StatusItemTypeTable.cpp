/*
 * Describes each status item type with a fixed table of rows. Each row covers one type over an
 * inclusive index range, and kAll to kAllHigh covers every index. Find returns the first matching
 * row, so a narrow row listed before a catch-all wins for its indices. The free functions fall
 * back to a long wire type, a double presented type and an index when no row matches.
 */
#include "StatusItemTypeTable.h"

#include <climits>
#include <iterator>
#include <string>

namespace ZEL {

namespace {

// Together with kAllHigh this spans every int, so a row using both matches any index.
constexpr int kAll = INT_MIN;
constexpr int kAllHigh = INT_MAX;
constexpr StatusValueType L = kValueLong, UL = kValueUnsignedLong, S = kValueShort, US = kValueUnsignedShort,
                          B = kValueBool, D = kValueDouble, F = kValueFloat, STR = kValueString;

// Order matters. For type 40, indices 6–8 hit the float row before the catch-all. Type 43 has only
// ranged rows: (43, 1500) takes the 1000–1999 row (long sent, double presented), while (43, 0) or
// (43, 10000) match nothing and get the defaults.
constexpr StatusItemTypeRow kRows[] = {
    {1, kAll, kAllHigh, true, L, D},     {2, kAll, kAllHigh, true, L, D},     {3, kAll, kAllHigh, true, L, D},
    {4, kAll, kAllHigh, false, L, D},    {5, kAll, kAllHigh, true, S, D},     {6, kAll, kAllHigh, false, L, D},
    {7, kAll, kAllHigh, true, S, D},     {8, kAll, kAllHigh, true, B, B},     {9, kAll, kAllHigh, true, B, B},
    {10, kAll, kAllHigh, false, UL, D},  {11, kAll, kAllHigh, false, L, D},   {12, kAll, kAllHigh, false, UL, D},
    {13, kAll, kAllHigh, false, STR, STR}, {14, kAll, kAllHigh, false, US, UL}, {15, kAll, kAllHigh, false, STR, STR},
    {16, kAll, kAllHigh, true, B, B},    {17, kAll, kAllHigh, true, UL, UL},  {18, kAll, kAllHigh, true, UL, UL},
    {19, kAll, kAllHigh, true, L, D},    {20, kAll, kAllHigh, false, STR, STR}, {21, kAll, kAllHigh, true, UL, D},
    {22, kAll, kAllHigh, true, UL, D},   {23, kAll, kAllHigh, true, L, D},    {24, kAll, kAllHigh, false, B, B},
    {25, kAll, kAllHigh, false, B, B},   {26, kAll, kAllHigh, false, B, B},   {27, kAll, kAllHigh, false, B, B},
    {28, kAll, kAllHigh, true, B, B},    {29, kAll, kAllHigh, true, B, B},    {30, kAll, kAllHigh, false, B, B},
    {31, kAll, kAllHigh, false, B, B},   {32, kAll, kAllHigh, false, B, B},   {33, kAll, kAllHigh, false, US, UL},
    {34, kAll, kAllHigh, false, US, UL}, {35, kAll, kAllHigh, false, UL, UL}, {36, kAll, kAllHigh, false, STR, STR},
    {37, kAll, kAllHigh, false, B, B},   {38, kAll, kAllHigh, true, B, B},    {39, kAll, kAllHigh, false, B, B},
    {40, 6, 8, true, F, D},              {40, kAll, kAllHigh, true, UL, UL},  {41, kAll, kAllHigh, false, B, B},
    {42, kAll, kAllHigh, false, B, B},   {43, 1, 999, true, L, L},            {43, 1000, 1999, true, L, D},
    {43, 2000, 8999, true, L, D},        {43, 9000, 9999, true, STR, STR},    {44, kAll, kAllHigh, true, B, B},
};
// Fails the build if a row is added or lost without this count changing with it.
static_assert(std::size(kRows) == 48);

}  // namespace

const StatusItemTypeRow* StatusItemTypeTable::Find(int itemType, int index)
{
    for (const auto& row : kRows)
        if (row.itemType == itemType && index >= row.lowIndex && index <= row.highIndex)
            return &row;
    return nullptr;
}

StatusValueType GetStatusWireType(int itemType, int index)
{
    const StatusItemTypeRow* row = StatusItemTypeTable::Find(itemType, index);
    // Falls back to long, the type MakeStatusRequest also uses for unknown items.
    return row ? row->wireType : kValueLong;
}

StatusValueType GetStatusValueType(int itemType, int index)
{
    const StatusItemTypeRow* row = StatusItemTypeTable::Find(itemType, index);
    return row ? row->presentedType : kValueDouble;
}

bool StatusItemHasIndex(int itemType)
{
    // The index is ignored here. The split types 40 and 43 give hasIndex the same value in every
    // row, so their first row stands for all of them.
    for (const auto& row : kRows)
        if (row.itemType == itemType)
            return row.hasIndex;
    return true;
}

std::size_t StatusValueSize(StatusValueType type)
{
    static constexpr std::size_t kSizes[] = {4, 4, 2, 2, 1, 1, 1, 8, 4};
    // kSizes is indexed by the enum value 0–8, e.g. kValueDouble (7) gives 8. Strings are handled
    // first because kSizes has no entry 9.
    return type == kValueString ? sizeof(std::string) : kSizes[type];
}

}  // namespace ZEL
