#include "PWindowPlacement.h"

#include "IPlacedWindow.h"
#include "NRegistryKey.h"

#include <algorithm>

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

}  // namespace

PWindowPlacement::PWindowPlacement(int screenWidth, int screenHeight)
{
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
    length = kLength;
    showCommand = requestedShow == SW_SHOWNORMAL ? ReadInt(key, "Show", SW_SHOWNORMAL) : requestedShow;
    flags = ReadInt(key, "Flags", 0);
    minPosition = Point{ReadInt(key, "MinX", 0), ReadInt(key, "MinY", 0)};
    maxPosition = Point{ReadInt(key, "MaxX", 0), ReadInt(key, "MaxY", 0)};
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

PWindowPlacement::Rect PWindowPlacement::OpeningRect(const Rect& workArea, int wantedWidth, int wantedHeight)
{
    const int areaWidth = std::max(workArea.right - workArea.left, 0);
    const int areaHeight = std::max(workArea.bottom - workArea.top, 0);
    const int width = std::clamp(wantedWidth, 0, areaWidth);
    const int height = std::clamp(wantedHeight, 0, areaHeight);
    const int left = workArea.left + (areaWidth - width) / 2;
    const int top = workArea.top + (areaHeight - height) / 2;
    return Rect{left, top, left + width, top + height};
}

void PWindowPlacement::Save(const std::string& section, const IPlacedWindow& window)
{
    window.GetPlacement().Write(section);
}

void PWindowPlacement::Restore(const std::string& section, IPlacedWindow& window, int requestedShow)
{
    PWindowPlacement placement;
    placement.Read(section, requestedShow);
    if (placement.IsOnScreen(window.ScreenWidth(), window.ScreenHeight()))
        window.SetPlacement(placement);
    else
        window.ShowWindow(requestedShow);
    window.UpdateWindow();
}

}  // namespace ZEL
