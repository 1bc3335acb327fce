/*
 * Translates between the program's command numbers and wx ids, searching the standard-id table
 * first in both directions and otherwise using MenuId's 0x4000 shift.
 */
#include "FrameCommandIds.h"

namespace pathscope_ids {

namespace {

struct StandardId {
    int number;
    int wxId;
};

constexpr StandardId kStandardIds[] = {
    {kFrameworkOpen, wxID_OPEN},          {kFrameworkPrintSetup, wxID_PRINT_SETUP},
    {frame_command::kPrintView, wxID_PRINT}, {frame_command::kPrintPreview, wxID_PREVIEW},
    {kFrameworkCopy, wxID_COPY},          {kFrameworkCut, wxID_CUT},
    {kFrameworkAbout, wxID_ABOUT},        {kFrameworkExit, wxID_EXIT},
};

}  // namespace

int CommandNumber(int wxId)
{
    for (const StandardId& standard : kStandardIds)
        if (standard.wxId == wxId)
            return standard.number;
    // The range MenuId shifts into: 32803 arrives as 16419 and goes back to 32803; other positive
    // ids below 0x7FFF stay as they are, anything else gives 0.
    if (wxId >= 0x7FFF - 0x4000 && wxId < 0x7FFF)
        return wxId + 0x4000;
    return wxId > 0 && wxId < 0x7FFF ? wxId : 0;
}

int WxId(int number)
{
    for (const StandardId& standard : kStandardIds)
        if (standard.number == number)
            return standard.wxId;
    return MenuId(number);
}

}  // namespace pathscope_ids
