#pragma once
// Tells the second click of a double click from a new click. Windows sends a double click in place of the
// second button-down; GTK may send both the second button-down and the double click. A button-down soon
// after the last button-up counts as the double click, and the double-click event that follows it is then
// dropped, so each double click is handled once however it arrives.

namespace ZEL {

class DoubleClickFilter {
public:
    // The double-click time in milliseconds (from the system settings; 500 when they have none).
    explicit DoubleClickFilter(long doubleClickMs);

    // True when the button-down at the time (ms, 0 when unknown) is the second click of a double click.
    bool IsSecondClick(long timestamp);
    // True when the double-click event is to be handled (no button-down has stood for it).
    bool TakeDoubleClick();
    void OnButtonUp(long timestamp);

private:
    long m_doubleClickMs;
    long m_lastUp = 0;
    bool m_upSeen = false;
    bool m_secondClickTaken = false;
};

}  // namespace ZEL
