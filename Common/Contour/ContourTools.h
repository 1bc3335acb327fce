#pragma once
// The tools of a contour, the first one its own (not owned). Nearly every contour has exactly one, and a plot
// has millions of contours, so one tool is kept in a single pointer's place and only more than one (or a null
// tool, which the place cannot tell from none) go to the heap, their list's address kept in that same place.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CToolDefinition;

class ContourTools {
public:
    ContourTools() = default;
    ContourTools(const ContourTools& source) { *this = source; }
    ContourTools& operator=(const ContourTools& source)
    {
        if (this != &source)
            SetList(source.List() ? new std::vector<CToolDefinition*>(*source.List()) : nullptr, source.m_one);
        return *this;
    }
    ContourTools(ContourTools&& source) noexcept { *this = std::move(source); }
    ContourTools& operator=(ContourTools&& source) noexcept
    {
        if (this != &source) {
            SetList(nullptr, source.m_one);
            source.m_one = nullptr;
        }
        return *this;
    }
    ~ContourTools() { delete List(); }

    bool empty() const { return size() == 0; }
    std::size_t size() const { return List() ? List()->size() : (m_one ? 1 : 0); }
    CToolDefinition* front() const { return *begin(); }
    CToolDefinition* operator[](std::size_t i) const { return begin()[i]; }
    CToolDefinition* const* begin() const { return List() ? List()->data() : &m_one; }
    CToolDefinition* const* end() const { return begin() + size(); }

    void push_back(CToolDefinition* tool)
    {
        if (!m_one && tool) {
            m_one = tool;
            return;
        }
        if (!List()) {
            auto* list = new std::vector<CToolDefinition*>();
            if (m_one)
                list->push_back(m_one);
            SetList(list, nullptr);
        }
        List()->push_back(tool);
    }

private:
    // A tool lies at an even address (it holds numbers), so the lowest bit of the place tells a list from a tool.
    static constexpr std::uintptr_t kListBit = 1;

    std::vector<CToolDefinition*>* List() const
    {
        const auto bits = reinterpret_cast<std::uintptr_t>(m_one);
        return bits & kListBit ? reinterpret_cast<std::vector<CToolDefinition*>*>(bits & ~kListBit) : nullptr;
    }
    // Lets go of the list held so far and holds the given list (when not null) or the one tool.
    void SetList(std::vector<CToolDefinition*>* list, CToolDefinition* one)
    {
        delete List();
        m_one = list ? reinterpret_cast<CToolDefinition*>(reinterpret_cast<std::uintptr_t>(list) | kListBit) : one;
    }

    // The only tool (null for none), or every tool's list with kListBit set once there is more than one (or a
    // null tool, which the place alone cannot tell from none).
    CToolDefinition* m_one = nullptr;
};
