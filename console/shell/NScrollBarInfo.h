#pragma once
// One scroll bar of a window, kept by the window's owner: range, page and position. The position
// kept here is the one that counts: while the user drags the thumb, the toolkit moves its own
// position before the view has scrolled, so it cannot tell how far the view must move.

class wxWindow;

namespace ZEL {

class NScrollBarInfo {
public:
    enum Bar { kHorizontal = 0, kVertical = 1 };

    // Position 0, the range minimum..maximum and the page, shown on the window's bar.
    void Init(wxWindow* window, Bar bar, int minimum, int maximum, int page);
    void SetPage(int page);
    int GetMax() const { return m_max; }
    int GetPage() const { return m_page; }
    int GetPos() const { return m_pos; }
    // The highest position: the last page ends at the maximum.
    int GetLastPos() const;
    // Moves to the position, kept within minimum..GetLastPos().
    void SetPos(int position);
    void ScrollBy(int delta);

private:
    void Apply();

    wxWindow* m_window = nullptr;   // not owned
    Bar m_bar = kVertical;
    int m_min = 0;
    int m_max = 0;
    int m_page = 0;
    int m_pos = 0;
};

}  // namespace ZEL
