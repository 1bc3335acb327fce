#pragma once
// The tools of a contour, the first one its own (not owned). Nearly every contour has exactly one, and a plot
// has hundreds of thousands of contours, so one tool is kept in place and only more than one (or a null
// tool, which the place cannot tell from none) go to the heap.

#include <cstddef>
#include <memory>
#include <vector>

class CToolDefinition;

class ContourTools {
public:
    ContourTools() = default;
    ContourTools(const ContourTools& source) { *this = source; }
    ContourTools& operator=(const ContourTools& source)
    {
        if (this != &source) {
            m_one = source.m_one;
            m_many = source.m_many ? std::make_unique<std::vector<CToolDefinition*>>(*source.m_many) : nullptr;
        }
        return *this;
    }
    ContourTools(ContourTools&&) noexcept = default;
    ContourTools& operator=(ContourTools&&) noexcept = default;

    bool empty() const { return size() == 0; }
    std::size_t size() const { return m_many ? m_many->size() : (m_one ? 1 : 0); }
    CToolDefinition* front() const { return *begin(); }
    CToolDefinition* operator[](std::size_t i) const { return begin()[i]; }
    CToolDefinition* const* begin() const { return m_many ? m_many->data() : &m_one; }
    CToolDefinition* const* end() const { return begin() + size(); }

    void push_back(CToolDefinition* tool)
    {
        if (!m_many && !m_one && tool) {
            m_one = tool;
            return;
        }
        if (!m_many) {
            m_many = std::make_unique<std::vector<CToolDefinition*>>();
            if (m_one)
                m_many->push_back(m_one);
            m_one = nullptr;
        }
        m_many->push_back(tool);
    }

private:
    CToolDefinition* m_one = nullptr;                    // the only tool, while m_many is null
    std::unique_ptr<std::vector<CToolDefinition*>> m_many;  // every tool, once there is more than one (or a null)
};
