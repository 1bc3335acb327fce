#pragma once
// The tool-compensation values of a G&M code translator: entries {tool, value}, loaded from the client's text
// ("#tool,value" a line) or added one by one. It holds no valid entry until it is loaded or added to, and
// grows as it needs (the first room is 10 entries, then 5 more at a time).

#include "TranslateExport.h"

#include <string>
#include <vector>

class TRANSLATE_EXPORT CToolCompTable {
public:
    struct Entry {
        int tool = 0;
        double value = 0.0;
    };

    // `readCount`: how many entries Load reads; above 0 reserves room for 10.
    explicit CToolCompTable(int readCount);

    // Replaces the table with up to `readCount` entries read from the text, each "#tool,value" ended by a line
    // feed; characters up to the next "#" are passed over.
    void Load(const std::string& text);
    // Replaces the value of the tool's entry, or appends one.
    void Add(int tool, double value);
    // The value of the first entry of the tool; 0.0 when there is none.
    double Get(int tool) const;

    int ReadCount() const { return m_readCount; }
    int Capacity() const { return m_capacity; }
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    static constexpr int kFirstCapacity = 10;
    static constexpr int kGrowth = 5;

    int m_readCount;
    int m_capacity;
    std::vector<Entry> m_entries;
};
