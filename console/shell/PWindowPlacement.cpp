/*
 * Saves and restores a window's placement record as integers under one profile section. Restore
 * reads the record and chooses one of three cases. A stored normal rectangle that cannot fit the
 * work area is refused, and the window is just shown. One that overlaps the screen is moved so
 * that its top-left corner lies in the work area, then applied. Anything else just shows the
 * window. The window is painted in every case.
 */
#include "PWindowPlacement.h"

#include "IPlacedWindow.h"
#include "NRegistryKey.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

namespace ZEL {

namespace {

int ReadInt(const NRegistryKey& key, const char* name, int defaultValue)
{
    return static_cast<int>(key.GetDword(name, static_cast<NRegistryKey::DWORD>(defaultValue)));
}

void WriteInt(NRegistryKey& key, const char* name, int value)
{
    key.SetDword(name, static_cast<NRegistryKey::DWORD>(value));
}

// The stored show command for a start that asks for a normal window. A window closed while hidden (a silent
// start) stored SW_HIDE: restoring that would start the console with no window and no word, so it, and any
// number that is no show command, opens the window normally.
int StoredShowCommand(const NRegistryKey& key)
{
    const int stored = ReadInt(key, "Show", SW_SHOWNORMAL);
    // Example: a stored 0 (SW_HIDE) or 12 becomes SW_SHOWNORMAL; a stored 3 (SW_SHOWMAXIMIZED) is
    // kept.
    return stored > SW_HIDE && stored <= kLastShowCommand ? stored : SW_SHOWNORMAL;
}

}  // namespace

PWindowPlacement::PWindowPlacement(int screenWidth, int screenHeight)
{
    // For example, a 1920 x 1080 screen gives {0, 0, 960, 540}.
    normal = Rect{0, 0, screenWidth / 2, screenHeight / 2};
}

void PWindowPlacement::Write(const std::string& section) const
{
    NRegistryKey key(section);
    WriteInt(key, "Show", showCommand);
    WriteInt(key, "Flags", flags);
    WriteInt(key, "MinX", minPosition.x);
    WriteInt(key, "MinY", minPosition.y);
    WriteInt(key, "MaxX", maxPosition.x);
    WriteInt(key, "MaxY", maxPosition.y);
    WriteInt(key, "Left", normal.left);
    WriteInt(key, "Right", normal.right);
    WriteInt(key, "Top", normal.top);
    WriteInt(key, "Bottom", normal.bottom);
}

void PWindowPlacement::Read(const std::string& section, int requestedShow)
{
    const NRegistryKey key(section);
    // length is reset to kLength whatever the record held before.
    length = kLength;
    showCommand = requestedShow == SW_SHOWNORMAL ? StoredShowCommand(key) : requestedShow;
    flags = ReadInt(key, "Flags", 0);
    minPosition = Point{ReadInt(key, "MinX", 0), ReadInt(key, "MinY", 0)};
    maxPosition = Point{ReadInt(key, "MaxX", 0), ReadInt(key, "MaxY", 0)};
    // HasNormalRect takes these -1 defaults to mean that no rectangle is stored.
    normal.left = ReadInt(key, "Left", -1);
    normal.right = ReadInt(key, "Right", -1);
    normal.top = ReadInt(key, "Top", -1);
    normal.bottom = ReadInt(key, "Bottom", -1);
}

bool PWindowPlacement::IsOnScreen(int screenWidth, int screenHeight) const
{
    // As IntersectRect: an empty overlap (or an empty rectangle) does not count.
    const int left = std::max(normal.left, 0);
    const int top = std::max(normal.top, 0);
    const int right = std::min(normal.right, screenWidth);
    const int bottom = std::min(normal.bottom, screenHeight);
    return left < right && top < bottom;
}

bool PWindowPlacement::HasNormalRect() const
{
    // What Read gives when nothing is stored.
    return normal != Rect{-1, -1, -1, -1};
}

bool PWindowPlacement::FitsWorkArea(const Rect& workArea) const
{
    // Widths and heights are taken in 64 bits so that damaged edges lying far apart cannot
    // overflow int.
    const std::int64_t width = std::int64_t{normal.right} - normal.left;
    const std::int64_t height = std::int64_t{normal.bottom} - normal.top;
    return width > 0 && height > 0 && width <= std::int64_t{workArea.right} - workArea.left &&
           height <= std::int64_t{workArea.bottom} - workArea.top;
}

PWindowPlacement::Rect PWindowPlacement::MovedIntoWorkArea(const Rect& workArea) const
{
    // The upper bound is kept at or above the lower one, as std::clamp requires, even for an empty
    // work area. Example with work area {0, 0, 1920, 1040}: {-300, 100, 500, 700} becomes {0, 100,
    // 800, 700}.
    const int left = std::clamp(normal.left, workArea.left, std::max(workArea.left, workArea.right - 1));
    const int top = std::clamp(normal.top, workArea.top, std::max(workArea.top, workArea.bottom - 1));
    return Rect{left, top, left + (normal.right - normal.left), top + (normal.bottom - normal.top)};
}

std::string PWindowPlacement::DamageText(const Rect& refused, const Rect& workArea)
{
    return fmt::format("The stored place of the PanelDeck window (left {}, top {}, right {}, bottom {}) is damaged: "
                       "it does not fit the screen's {} x {}. The window opens as at a first start.",
                       refused.left, refused.top, refused.right, refused.bottom, workArea.right - workArea.left,
                       workArea.bottom - workArea.top);
}

PWindowPlacement::Rect PWindowPlacement::OpeningRect(const Rect& workArea, int wantedWidth, int wantedHeight)
{
    const int areaWidth = std::max(workArea.right - workArea.left, 0);
    const int areaHeight = std::max(workArea.bottom - workArea.top, 0);
    const int width = std::clamp(wantedWidth, 0, areaWidth);
    const int height = std::clamp(wantedHeight, 0, areaHeight);
    // Example: work area {0, 0, 1920, 1040} with 800 x 600 wanted gives {560, 220, 1360, 820}. A
    // width of 3000 is cut to 1920, at left 0.
    const int left = workArea.left + (areaWidth - width) / 2;
    const int top = workArea.top + (areaHeight - height) / 2;
    return Rect{left, top, left + width, top + height};
}

void PWindowPlacement::Save(const std::string& section, const IPlacedWindow& window)
{
    window.GetPlacement().Write(section);
}

std::optional<PWindowPlacement::Rect> PWindowPlacement::Restore(const std::string& section, IPlacedWindow& window,
                                                                int requestedShow)
{
    PWindowPlacement placement;
    placement.Read(section, requestedShow);
    const Rect workArea = window.WorkArea();
    std::optional<Rect> refused;
    // The fit test comes first. An unstored rectangle ({-1, -1, -1, -1}) skips it and, since it
    // lies off the screen, falls to the last branch.
    if (placement.HasNormalRect() && !placement.FitsWorkArea(workArea)) {
        refused = placement.normal;
        window.ShowWindow(requestedShow);
    } else if (placement.IsOnScreen(window.ScreenWidth(), window.ScreenHeight())) {
        placement.normal = placement.MovedIntoWorkArea(workArea);
        window.SetPlacement(placement);
    } else {
        window.ShowWindow(requestedShow);
    }
    window.UpdateWindow();
    return refused;
}

}  // namespace ZEL
