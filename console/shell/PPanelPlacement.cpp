/*
 * Reads and writes a panel frame's placement as DWORD registry values and computes the frame
 * rectangles: a stored one held partly on the screen, a default one, and a centred one.
 * ReadPlacement reads the four edges with screen-based defaults, normalises them and passes them
 * to KeepOnScreen. Sums that could leave int range go through Add, which adds in 64 bits before
 * SaturateToInt.
 */
#include "PPanelPlacement.h"

#include "NRegistryKey.h"

#include <cstdint>

namespace ZEL {

namespace {

constexpr const char* kLeft = "Left";
constexpr const char* kTop = "Top";
constexpr const char* kRight = "Right";
constexpr const char* kBottom = "Bottom";
constexpr const char* kShow = "Show";
constexpr const char* kMinLeft = "MinLeft";
constexpr const char* kMinTop = "MinTop";

// Values are DWORDs that hold signed coordinates.
int ReadCoordinate(const NRegistryKey& key, const char* name, int defaultValue)
{
    // The DWORD is reinterpreted as a signed 32-bit value, so a stored -5 reads back as -5 rather
    // than as a large positive number.
    return static_cast<std::int32_t>(key.GetDword(name, static_cast<NRegistryKey::DWORD>(defaultValue)));
}

void WriteCoordinate(NRegistryKey& key, const char* name, int value)
{
    key.SetDword(name, static_cast<NRegistryKey::DWORD>(value));
}

int Add(int a, std::int64_t b)
{
    // The sum is formed in 64 bits, so adding a width to a coordinate near the int limits does not
    // overflow before SaturateToInt.
    return SaturateToInt(a + b);
}

}  // namespace

NRect PPanelPlacement::ReadPlacement(const NRegistryKey& key, NSize screen)
{
    // With no stored values the rectangle runs from half the width to the right edge and from the
    // top to a third of the height.
    const NRect stored{ReadCoordinate(key, kLeft, screen.width / 2), ReadCoordinate(key, kTop, 0),
                       ReadCoordinate(key, kRight, screen.width), ReadCoordinate(key, kBottom, screen.height / 3)};
    return KeepOnScreen(stored.Normalized(), screen);
}

NRect PPanelPlacement::KeepOnScreen(const NRect& read, NSize screen)
{
    // w and h are the read sizes; the moves below use them even after an oversized edge was cut to
    // the screen.
    const int w = read.Width();
    const int h = read.Height();
    const int W = screen.width;
    const int H = screen.height;
    NRect rect = read;
    if (w > W)
        rect.right = Add(rect.left, W);
    if (h > H)
        rect.bottom = Add(rect.top, H);
    // Example on a 1000x800 screen: left -500, right -100, width 400 becomes right 100, left -300,
    // so a tenth of the width shows.
    if (rect.right < 0) {
        rect.right = W / 10;
        rect.left = Add(W / 10, -std::int64_t{w});
    }
    if (rect.bottom < 0) {
        rect.bottom = H / 10;
        rect.top = Add(H / 10, -std::int64_t{h});
    }
    // Example: left 1100, width 400 becomes left 900, right 1300, starting a tenth before the
    // right edge.
    if (rect.left > W) {
        rect.left = W - W / 10;
        rect.right = Add(rect.left, w);
    }
    if (rect.top > H) {
        rect.top = H - H / 10;
        rect.bottom = Add(rect.top, h);
    }
    return rect;
}

void PPanelPlacement::WritePlacement(NRegistryKey& key, const PWindowPlacement& placement)
{
    WriteCoordinate(key, kLeft, placement.normal.left);
    WriteCoordinate(key, kTop, placement.normal.top);
    WriteCoordinate(key, kRight, placement.normal.right);
    WriteCoordinate(key, kBottom, placement.normal.bottom);
    // The show command and minimised position go through the same signed-to-DWORD conversion as
    // the edges.
    WriteCoordinate(key, kShow, placement.showCommand);
    WriteCoordinate(key, kMinLeft, placement.minPosition.x);
    WriteCoordinate(key, kMinTop, placement.minPosition.y);
}

NRect PPanelPlacement::DefaultFrameRect(NSize screen)
{
    const int left = screen.width / 4;
    const int top = screen.height / 4;
    // Example: a 1600x1200 screen gives 400,300 to 1200,900.
    return {left, top, left + screen.width / 2, top + screen.height / 2};
}

NRect PPanelPlacement::CentredRect(NSize screen, NSize size)
{
    // Each half is halved separately, so odd sizes round toward zero on both sides of the centre.
    const int left = screen.width / 2 - size.width / 2;
    const int top = screen.height / 2 - size.height / 2;
    return {left, top, Add(left, size.width), Add(top, size.height)};
}

}  // namespace ZEL
