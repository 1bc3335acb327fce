/*
 * Holds the fixed table of dynamic types and groups them into the categories the user picks from.
 * Each record names its status item, its command codes and the control kinds offered for
 * monitoring and for commanding. g_records is a writable copy of kInitialRecords, handed out
 * through DynamicTypeRecords. Categories hold pointers into g_records, looked up by name when a
 * category is first built. ResetMonitorChoicesForTests restores only the monitorChosen field of
 * each record.
 */
#include "DynamicTypeCatalogue.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace ZEL {

namespace {

// The display kinds offered per function.
constexpr NKindEntry kListA[] = {{"Numeric", 1}, {"Progress Bar", 2}, {"Meter", 4}};
// Each entry pairs the label shown to the user with a control kind from 1 to 20; here "Numeric" is
// kind 8, not the kind 1 of kListA.
constexpr NKindEntry kListB[] = {{"Numeric", 8}, {"Rotary", 19}};
constexpr NKindEntry kListC[] = {{"Bitmap", 3}, {"Numeric", 1}};
constexpr NKindEntry kListD[] = {{"Bitmap", 3}, {"Numeric", 1}, {"Progress Bar", 2}, {"Meter", 4}};
constexpr NKindEntry kListE[] = {{"Numeric", 8}, {"Button with Bitmap & Text", 16}};
// The same label "Button with Bitmap & Text" stands for kinds 13, 16, 17, 18 and 20 in different
// lists, so the kind number, not the label, decides what is built.
constexpr NKindEntry kListF[] = {{"Button with Bitmap & Text", 13}};
constexpr NKindEntry kListG[] = {{"Button with Bitmap & Text", 17}};
constexpr NKindEntry kListH[] = {{"Button with Bitmap & Text", 16}};
constexpr NKindEntry kListI[] = {{"Button with Bitmap & Text", 18}};
constexpr NKindEntry kListJ[] = {{"Button with Bitmap & Text", 20}};
constexpr NKindEntry kListK[] = {{"Numeric", 1}};
constexpr NKindEntry kListL[] = {{"Text", 5}};
constexpr NKindEntry kListM[] = {{"Button with Text", 9}};
constexpr NKindEntry kListN[] = {{"Button", 7}};
// The empty list, for a record that offers no kinds on one side.
constexpr std::span<const NKindEntry> kNone;

// kMonitor and kBoth share the value 1, and kCommand and kOne the value 0; the names tell which
// column a value belongs to.
constexpr std::uint8_t kMonitor = 1;
constexpr std::uint8_t kCommand = 0;
constexpr std::uint8_t kBoth = 1;
constexpr std::uint8_t kOne = 0;

// name, command id, type id, message class, status item, default index, secondary item, command code,
// function, both offered, monitor kinds, command kinds
constexpr std::array<NDynamicTypeInfo, 58> kInitialRecords = {{
    {"Actual Position", 0, 1, 0, 1, 0, 0, 0, kMonitor, kOne, kListA, kNone},
    {"Commanded Position", 0, 2, 0, 2, 0, 0, 0, kMonitor, kOne, kListA, kNone},
    {"Home Position", 0, 3, 0, 19, 0, 0, 0, kMonitor, kOne, kListA, kNone},
    {"Actual Feed", 0, 4, 0, 3, 0, 0, 0, kMonitor, kOne, kListA, kNone},
    {"Feed Override", 0, 5, 33, 4, 0, 28, 27, kCommand, kBoth, kListA, kListB},
    {"Analog Input", 0, 10, 0, 7, 0, 0, 0, kMonitor, kOne, kListA, kNone},
    {"Analog Output", 0, 8, 0, 5, 0, 0, 0, kMonitor, kOne, kListA, kNone},
    {"Analog Override", 0, 9, 33, 6, 0, 28, 28, kCommand, kBoth, kListA, kListB},
    {"Digital Input", 0, 12, 0, 9, 0, 0, 0, kMonitor, kOne, kListC, kNone},
    {"Digital Output", 0, 11, 33, 8, 0, 28, 8, kCommand, kBoth, kListC, kListF},
    {"Programmed Dwell", 0, 13, 0, 10, 0, 0, 0, kMonitor, kOne, kListA, kNone},
    {"Dwell Override", 0, 14, 33, 11, 0, 28, 29, kCommand, kBoth, kListK, kListB},
    {"Machine Comment", 0, 17, 0, 13, 0, 0, 0, kMonitor, kOne, kListL, kNone},
    {"Kelvane Display", 0, 18, 0, 15, 0, 0, 0, kMonitor, kOne, kListL, kNone},
    {"Master Station CCP", 0, 19, 0, 17, 0, 0, 0, kMonitor, kOne, kListK, kNone},
    {"Slave Station CCP", 0, 20, 0, 18, 0, 0, 0, kMonitor, kOne, kListK, kNone},
    {"Drive Faults", 0, 40, 0, 38, 0, 0, 0, kMonitor, kOne, kListC, kNone},
    {"Drive Power", 0, 41, 0, 39, 0, 0, 0, kMonitor, kOne, kListC, kNone},
    {"Drive Enable Override", 526, 47, 33, 0, 0, 28, 26, kCommand, kOne, kNone, kListG},
    {"Continue", 517, 36, 33, 0, 0, 28, 20, kCommand, kOne, kNone, kListH},
    {"Stop", 501, 23, 33, 0, 0, 28, 1, kCommand, kOne, kNone, kListH},
    {"Abort", 516, 38, 33, 0, 0, 28, 10, kCommand, kOne, kNone, kListH},
    {"Run Job", 507, 28, 33, 0, 0, 28, 17, kCommand, kOne, kNone, kListH},
    {"Run Selected Job", 527, 50, 33, 0, 0, 28, 17, kCommand, kOne, kNone, kListH},
    {"Set Single Step", 508, 29, 33, 30, 0, 28, 14, kCommand, kOne, kNone, kListH},
    {"Set Dry Run", 509, 30, 33, 31, 0, 28, 15, kCommand, kOne, kNone, kListH},
    {"Set Validate", 510, 31, 33, 32, 0, 28, 16, kCommand, kOne, kNone, kListH},
    {"Job Name", 0, 15, 0, 20, 0, 0, 0, kMonitor, kOne, kListL, kNone},
    {"Job Time", 0, 16, 0, 12, 0, 0, 0, kMonitor, kOne, kListA, kNone},
    {"Cancel Viewed Job", 520, 43, 33, 0, 0, 28, 23, kCommand, kOne, kNone, kListH},
    {"Cancel Pre-load Job", 521, 44, 33, 0, 0, 28, 24, kCommand, kOne, kNone, kListH},
    {"Cancel Job Download", 522, 45, 33, 0, 0, 28, 25, kCommand, kOne, kNone, kListH},
    {"Download Progress", 0, 42, 0, 40, 0, 0, 0, kMonitor, kOne, kListA, kNone},
    {"Kelvane Key", 0, 21, 33, 0, 0, 28, 9, kCommand, kOne, kNone, kListM},
    {"Jog Key", 0, 7, 33, 0, 0, 28, 3, kCommand, kOne, kNone, kListN},
    {"Datum", 503, 24, 33, 0, 0, 28, 4, kCommand, kOne, kNone, kListH},
    {"Go Home", 504, 25, 33, 0, 0, 28, 5, kCommand, kOne, kNone, kListH},
    {"Set Home", 505, 26, 33, 0, 0, 28, 6, kCommand, kOne, kNone, kListH},
    {"Dig. Surface", 506, 27, 33, 0, 0, 28, 7, kCommand, kOne, kNone, kListH},
    {"Use Kelvane Front Panel", 518, 37, 33, 0, 0, 28, 21, kCommand, kOne, kNone, kListH},
    {"Use PanelDeck Panels", 523, 46, 33, 0, 0, 28, 22, kCommand, kOne, kNone, kListH},
    {"Open Panel", 524, 49, 0, 0, 0, 0, 0, kCommand, kOne, kNone, kListI},
    {"Close Panel", 0, 61, 0, 0, 0, 0, 0, kCommand, kOne, kNone, kListJ},
    {"Job Mode Select", 525, 48, 33, 0, 0, 0, 0, kCommand, kOne, kNone, kListH},
    {"Select Pre-loaded Job", 511, 32, 37, 0, 0, 29, 0, kCommand, kOne, kNone, kListH},
    {"Delete Pre-loaded Job", 512, 33, 37, 0, 0, 29, 1, kCommand, kOne, kNone, kListH},
    {"Pre-loaded Job", 514, 35, 37, 0, 0, 29, 3, kCommand, kOne, kNone, kListH},
    {"Job Mode Toggle", 519, 39, 37, 37, 0, 29, 6, kCommand, kOne, kNone, kListH},
    {"Dimension", 0, 51, 33, 43, 1000, 44, 30, kMonitor, kBoth, kListA, kListB},
    {"Velocity", 0, 52, 33, 43, 1900, 44, 30, kMonitor, kBoth, kListA, kListB},
    {"Time", 0, 53, 33, 43, 3000, 44, 30, kMonitor, kBoth, kListA, kListB},
    {"Proportion", 0, 54, 33, 43, 0, 44, 30, kMonitor, kBoth, kListA, kListB},
    {"Voltage", 0, 55, 33, 43, 3400, 44, 30, kMonitor, kBoth, kListA, kListB},
    {"Current", 0, 56, 33, 43, 3600, 44, 30, kMonitor, kBoth, kListA, kListB},
    {"Integer", 528, 57, 33, 43, 1, 44, 30, kMonitor, kBoth, kListD, kListE},
    {"Current Tool", 0, 58, 33, 14, 0, 28, 18, kCommand, kBoth, kListK, kListB},
    {"Next Tool", 0, 59, 0, 33, 0, 0, 0, kMonitor, kOne, kListK, kNone},
    {"Next Spindle", 0, 60, 0, 34, 0, 0, 0, kMonitor, kOne, kListK, kNone},
}};

// Writable through DynamicTypeRecords. ResetMonitorChoicesForTests matches it to kInitialRecords
// by position, so both arrays keep the same order and 58 entries.
std::array<NDynamicTypeInfo, 58> g_records = kInitialRecords;

// Linear search by exact name. A misspelt member aborts at the first call of RegisteredCategories
// or JobDownloadCategory rather than leaving a null pointer.
NDynamicTypeInfo* Named(const char* name)
{
    for (NDynamicTypeInfo& record : g_records) {
        if (std::strcmp(record.name, name) == 0)
            return &record;
    }
    std::abort();  // a category names a type the table lacks: a fault in this file
}

// Members keep the order given, as pointers into g_records; they stay valid because g_records is
// static and never resized.
NControlCategory Category(const char* name, int id, std::initializer_list<const char*> members)
{
    NControlCategory category{name, id, {}};
    for (const char* member : members)
        category.members.push_back(Named(member));
    return category;
}

}  // namespace

// A span over the whole writable array: callers see and change the very records the categories
// point at.
std::span<NDynamicTypeInfo> DynamicTypeRecords()
{
    return g_records;
}

const std::vector<NControlCategory>& RegisteredCategories()
{
    // Built once, on the first call. The listing order is not the id order (Analog IO, id 4, comes
    // first). "Download Progress" is in two of these categories as the same record, not a copy.
    static const std::vector<NControlCategory> categories = {
        Category("Analog IO", 4, {"Analog Input", "Analog Output", "Analog Override"}),
        Category("Digital IO", 3, {"Digital Input", "Digital Output"}),
        Category("Keys & Buttons", 7,
                 {"Datum", "Set Home", "Go Home", "Dig. Surface", "Jog Key", "Kelvane Key", "Use Kelvane Front Panel",
                  "Use PanelDeck Panels", "Open Panel", "Close Panel"}),
        Category("Messages", 8, {"Machine Comment", "Job Name", "Job Time"}),
        Category("Position", 1, {"Actual Position", "Commanded Position", "Home Position"}),
        Category("Feedrate", 2, {"Actual Feed", "Feed Override"}),
        Category("Dwells", 5, {"Programmed Dwell", "Dwell Override"}),
        Category("Tools", 17, {"Current Tool", "Next Tool", "Next Spindle"}),
        Category("Job Execution Mode", 14, {"Job Mode Select", "Job Mode Toggle"}),
        Category("Job Execution", 10, {"Run Job", "Run Selected Job", "Continue", "Stop", "Abort"}),
        Category("Pre-loaded Jobs", 12,
                 {"Pre-loaded Job", "Select Pre-loaded Job", "Delete Pre-loaded Job", "Cancel Job Download",
                  "Download Progress"}),
        Category("Application Specific", 16,
                 {"Dimension", "Velocity", "Time", "Proportion", "Voltage", "Current", "Integer"}),
        Category("Diagnostics", 9,
                 {"Drive Enable Override", "Drive Faults", "Drive Power", "Master Station CCP", "Slave Station CCP"}),
        Category("Advanced", 15, {"Kelvane Display", "Download Progress"}),
    };
    return categories;
}

const NControlCategory& JobDownloadCategory()
{
    // Handed out apart from RegisteredCategories; it shares the Cancel Job Download and Download
    // Progress records with the Pre-loaded Jobs category.
    static const NControlCategory category = Category(
        "Job Download", 11, {"Cancel Viewed Job", "Cancel Pre-load Job", "Cancel Job Download", "Download Progress"});
    return category;
}

void ResetMonitorChoicesForTests()
{
    // Only monitorChosen is restored, matched by index; every other field keeps whatever was
    // written to it.
    for (std::size_t i = 0; i < g_records.size(); ++i)
        g_records[i].monitorChosen = kInitialRecords[i].monitorChosen;
}

}  // namespace ZEL
