#pragma once
// A window placement record as Windows keeps it, stored as integers under one section of the
// console's profile ("Show", "Flags", "MinX", "MinY", "MaxX", "MaxY", "Left", "Right", "Top",
// "Bottom"). Rectangles are left, top, right, bottom with right and bottom exclusive.

#include <optional>
#include <string>

namespace ZEL {

class IPlacedWindow;

// The show commands of Windows.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;
constexpr int SW_FORCEMINIMIZE = 11;
constexpr int kLastShowCommand = SW_FORCEMINIMIZE;

struct PWindowPlacement {
    struct Point {
        int x = 0;
        int y = 0;
        bool operator==(const Point&) const = default;
    };
    struct Rect {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        bool operator==(const Rect&) const = default;
    };

    static constexpr int kLength = 44;

    // A fresh record: shown normally in the top-left quarter of the screen.
    PWindowPlacement() = default;
    PWindowPlacement(int screenWidth, int screenHeight);

    // Writes the values in the order listed above.
    void Write(const std::string& section) const;
    // Reads the values with their defaults; the show command is the stored one only when the
    // requested one is SW_SHOWNORMAL, and never one that hides the window.
    void Read(const std::string& section, int requestedShow);
    // Whether the normal rectangle overlaps the screen (0, 0, width, height).
    bool IsOnScreen(int screenWidth, int screenHeight) const;
    // Whether the record holds a normal rectangle at all (a first start reads none).
    bool HasNormalRect() const;
    // Whether the normal rectangle can be a window's in the work area: not empty, and no wider or taller.
    bool FitsWorkArea(const Rect& workArea) const;
    // The normal rectangle at its size, moved so that its top-left corner (title bar and menus) lies in the
    // work area.
    Rect MovedIntoWorkArea(const Rect& workArea) const;

    // Where a window opens while no stored placement puts it on the screen: centred in the work area, at the
    // size it wants (so that its content shows) but never beyond the work area.
    static Rect OpeningRect(const Rect& workArea, int wantedWidth, int wantedHeight);

    static void Save(const std::string& section, const IPlacedWindow& window);
    // Applies the stored placement when it lies on the screen (its top-left corner brought into the work area),
    // else just shows the window with the requested show command; then paints the window at once. A stored
    // rectangle that no window of the work area can have is damage: the window opens as at a first start, and
    // the refused rectangle is returned for the caller to say so.
    static std::optional<Rect> Restore(const std::string& section, IPlacedWindow& window, int requestedShow);
    // What the caller says of a refused rectangle.
    static std::string DamageText(const Rect& refused, const Rect& workArea);

    int length = kLength;
    int flags = 0;
    int showCommand = SW_SHOWNORMAL;
    Point minPosition;
    Point maxPosition;
    Rect normal;

    bool operator==(const PWindowPlacement&) const = default;
};

}  // namespace ZEL
