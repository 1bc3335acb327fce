#pragma once
// How the controls of a resizable dialog follow its client size: each control anchored by flags (move or grow
// with the width or height, or keep its centre at the same fraction of the width), and controls linked to a
// master that move sideways with it. Rectangles in, rectangles out: the window layer reads and places them.

#include <cstdint>
#include <map>
#include <vector>

struct LayoutRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const LayoutRect&) const = default;
};

class CResizeLayout {
public:
    enum Anchor : std::uint16_t {
        kMoveRight = 0x01,
        kMoveDown = 0x02,
        kGrowWidth = 0x04,
        kGrowHeight = 0x08,
        kKeepCentre = 0x10,
    };

    // A zero flag set adds nothing.
    void AddControl(int id, std::uint16_t flags);
    void LinkControl(int id, int masterId);

    // The controls' places for a new client size. The first size only records where the dialog starts: the
    // rectangles come back unchanged. Controls missing from `rects` are skipped.
    std::map<int, LayoutRect> OnSize(int clientWidth, int clientHeight, std::map<int, LayoutRect> rects);

    bool Sized() const { return m_sized; }
    void ClearSized() { m_sized = false; }

private:
    struct Entry {
        int id;
        std::uint16_t flags;
    };
    struct Link {
        int id;
        int masterId;
    };

    int HorizontalChange(const Entry& entry, LayoutRect& rect, int dx) const;
    void MoveLinked(int masterId, int shift, std::map<int, LayoutRect>& rects) const;

    std::vector<Entry> m_entries;
    std::vector<Link> m_links;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    bool m_haveSize = false;
    bool m_sized = false;
};
