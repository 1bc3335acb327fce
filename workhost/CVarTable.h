#pragma once
// A table of named values the machine reports: lines of a name, one blank and a value, ending at EOT (0x04).
// Parsed once; lookups answer with result codes. Ten entries per node, further nodes chained. A number that is
// not finite is no number, and one that does not fit where it is asked for is refused, never converted.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CVarTable {
public:
    static constexpr int kOk = 0;
    static constexpr int kFraction = 1;          // GetInt: the value has a fraction (the whole part is stored)
    static constexpr int kMissingArgument = 100;
    static constexpr int kNoSuchName = 101;
    static constexpr int kNotANumber = 102;
    static constexpr int kTrailingCharacters = 103;
    static constexpr int kNoEndOfTable = 104;
    static constexpr int kMalformed = 105;
    static constexpr int kOutOfRange = 106;      // the number does not fit the range asked for (or a long)
    static constexpr int kParsedAlready = 109;
    static constexpr int kDuplicateName = 110;

    static constexpr int kEntriesPerNode = 10;
    static constexpr std::size_t kMaxTextBeforeEot = 5000;

    CVarTable() = default;
    virtual ~CVarTable() = default;
    CVarTable(const CVarTable&) = delete;
    CVarTable& operator=(const CVarTable&) = delete;

    int Parse(const char* text);
    int GetDouble(const char* name, double* out) const;
    int GetInt(const char* name, long* out) const;
    // As GetDouble and GetInt, and kOutOfRange (out 0) for a number outside [low, high].
    int GetDoubleInRange(const char* name, double low, double high, double* out) const;
    int GetIntInRange(const char* name, long low, long high, long* out) const;
    // The value's text as the machine sent it; nothing without the name.
    std::optional<std::string_view> ValueText(const char* name) const;
    void Clear();
    // Index of the name in this node, or -1.
    int Find(const char* name) const;

    int TotalCount() const { return m_totalCount; }
    int NodeCount() const { return m_nodeCount; }
    const CVarTable* Next() const { return m_next.get(); }

private:
    int ParseCleaned(std::string cleaned);
    int ReadEntries(std::size_t& pos);
    bool RestHoldsEntries(std::size_t pos) const;
    std::string_view Value(int index) const;

    int m_totalCount = 0;
    int m_nodeCount = 0;
    std::unique_ptr<CVarTable> m_next;
    std::string m_buffer;
    bool m_parsed = false;
    std::array<std::string_view, kEntriesPerNode> m_names{};
    std::array<std::string_view, kEntriesPerNode> m_values{};
    std::array<int, kEntriesPerNode> m_valueLengths{};
};
