#pragma once
// Where a resizable dialog opens: its last window size and position and whether it was closed maximised, kept
// in the profile section named by the dialog id in lower-case hexadecimal ("RESIZING_CX", "RESIZING_CY",
// "REPOSITIONING_X", "REPOSITIONING_Y", "REPOSITIONING_MAX").

#include <optional>
#include <string>

class CAppProfile;

class CDialogPlacement {
public:
    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };
    struct Position {
        int x = 0;
        int y = 0;
        bool operator==(const Position&) const = default;
    };
    // How to show the dialog: each part only when stored (a 0 in either coordinate is not a place).
    struct Restore {
        std::optional<Size> size;
        std::optional<Position> position;
        bool maximised = false;
    };
    // The window as it is being destroyed.
    struct Closing {
        bool maximised = false;
        bool minimised = false;
        Size size;
        Position position;
    };

    static constexpr int kMaximised = 3;

    CDialogPlacement(CAppProfile& profile, unsigned dialogId, bool rememberSize, bool rememberPosition);

    static std::string SectionName(unsigned dialogId);

    Restore Read() const;
    void OnSized() { m_sized = true; }
    void OnMoved() { m_moved = true; }
    // Stores the place of a normal window (size when it was resized, position when it was moved); a minimised
    // window stores no size or position, a maximised one only that it was maximised.
    void Write(const Closing& window);

private:
    CAppProfile& m_profile;
    std::string m_section;
    bool m_rememberSize;
    bool m_rememberPosition;
    bool m_sized = false;
    bool m_moved = false;
};
