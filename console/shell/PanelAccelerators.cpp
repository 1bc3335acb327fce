/*
 * Builds the panel windows' accelerator table: plain Delete, arrow and Escape keys and Alt+Enter,
 * each sent as a shell command id.
 */
#include "PanelAccelerators.h"

#include "ShellCommandIds.h"

#include <iterator>

namespace ZEL {

wxAcceleratorTable CreatePanelAccelerators()
{
    wxAcceleratorEntry entries[] = {
        {wxACCEL_NORMAL, WXK_DELETE, ID_EDIT_DELETE_ITEM},
        {wxACCEL_NORMAL, WXK_UP, ID_STEP_UP},
        {wxACCEL_NORMAL, WXK_DOWN, ID_STEP_DOWN},
        {wxACCEL_NORMAL, WXK_LEFT, ID_STEP_LEFT},
        {wxACCEL_NORMAL, WXK_RIGHT, ID_STEP_RIGHT},
        {wxACCEL_NORMAL, WXK_ESCAPE, ID_PANEL_ESCAPE},
        {wxACCEL_ALT, WXK_RETURN, ID_EDIT_PROPERTIES},
    };
    // The count comes from the array itself, so an entry added above needs no other change.
    return wxAcceleratorTable(static_cast<int>(std::size(entries)), entries);
}

}  // namespace ZEL
