#include "CToolCompTable.h"

#include "NumberText.h"

#include <algorithm>

CToolCompTable::CToolCompTable(int readCount)
    : m_readCount(std::max(readCount, 0)), m_capacity(readCount > 0 ? kFirstCapacity : 0)
{
}

void CToolCompTable::Load(const std::string& text)
{
    m_entries.clear();
    m_capacity = m_readCount;
    // Entries the text lacks would read {0, 0.0}, which answers as a missing tool does: they are not kept,
    // so a huge count costs nothing.
    std::size_t mark = text.find('#');
    for (int k = 0; k < m_readCount && mark != std::string::npos; ++k) {
        std::size_t lineEnd = std::min(text.find_first_of("\n#", mark + 1), text.size());
        std::string_view line(text.data() + mark + 1, lineEnd - mark - 1);
        std::size_t comma = line.find(',');
        Entry entry;
        entry.tool = ParseIntLikeAtoi(line.substr(0, comma));
        if (comma != std::string_view::npos)
            entry.value = ParseDoubleLikeAtof(line.substr(comma + 1));
        m_entries.push_back(entry);
        mark = text.find('#', lineEnd);
    }
}

void CToolCompTable::Add(int tool, double value)
{
    for (Entry& entry : m_entries) {
        if (entry.tool == tool) {
            entry.value = value;
            return;
        }
    }
    if (m_capacity == 0)
        m_capacity = kFirstCapacity;
    else if (static_cast<int>(m_entries.size()) >= m_capacity)
        m_capacity += kGrowth;
    m_entries.push_back({tool, value});
    // A later Load reads at least as many entries as the table holds.
    m_readCount = std::max(m_readCount, static_cast<int>(m_entries.size()));
}

double CToolCompTable::Get(int tool) const
{
    for (const Entry& entry : m_entries) {
        if (entry.tool == tool)
            return entry.value;
    }
    return 0.0;
}
