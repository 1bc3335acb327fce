/*
 * Maps each layout command id to a factory that builds its placement strategy, using a fixed table
 * searched in order. The first entry whose id matches wins, and an id not in the table gives null.
 * The spacing commands need three selected items, and every other id needs two.
 */
#include "LayoutCommandTable.h"

#include "EvenHorizontalSpacing.h"
#include "EvenVerticalSpacing.h"
#include "PlacementStrategy.h"
#include "ShellCommandIds.h"

namespace ZEL {

namespace {

// This gives each table entry a plain function pointer, which keeps the table constexpr; Strategy
// must be default-constructible and derive from LayoutStrategy.
template <typename Strategy>
std::unique_ptr<LayoutStrategy> Make()
{
    return std::make_unique<Strategy>();
}

struct LayoutCommand {
    int commandId;
    std::unique_ptr<LayoutStrategy> (*create)();
};

constexpr LayoutCommand kLayoutCommands[] = {
    {ID_ALIGN_LEFT, Make<LeftAlignment>},       {ID_ALIGN_CENTRE, Make<CentreAlignment>},
    {ID_ALIGN_RIGHT, Make<RightAlignment>},     {ID_ALIGN_TOP, Make<TopAlignment>},
    {ID_ALIGN_MIDDLE, Make<MiddleAlignment>},   {ID_ALIGN_BOTTOM, Make<BottomAlignment>},
    {ID_SAME_WIDTH, Make<UniformWidth>},        {ID_SAME_HEIGHT, Make<UniformHeight>},
    {ID_SAME_SIZE, Make<UniformSize>},          {ID_SPACE_ACROSS, Make<EvenHorizontalSpacing>},
    {ID_SPACE_DOWN, Make<EvenVerticalSpacing>},
};

}  // namespace

std::unique_ptr<LayoutStrategy> CreateLayoutStrategy(int commandId)
{
    for (const LayoutCommand& command : kLayoutCommands) {
        if (command.commandId == commandId)
            return command.create();
    }
    return nullptr;
}

int MinimumItemsForLayout(int commandId)
{
    // For example, ID_SPACE_DOWN gives 3, while ID_ALIGN_TOP gives 2, and so does any id that is
    // not a layout command.
    return commandId == ID_SPACE_ACROSS || commandId == ID_SPACE_DOWN ? 3 : 2;
}

}  // namespace ZEL
