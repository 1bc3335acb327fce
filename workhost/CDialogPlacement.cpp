/*
 * Keeps a dialog's size, position and maximised state in its own profile section. Read reports
 * only the parts stored with non-zero values. OnSized and OnMoved mark what changed while the
 * dialog was open, and Write stores just those parts, then clears both marks.
 */
#include "CDialogPlacement.h"

#include "CAppProfile.h"

#include <fmt/format.h>

namespace {

// Profile integers are unsigned; the cast gives negative coordinates their sign back, so a stored
// 4294967286 reads as -10.
int Signed(std::uint32_t stored)
{
    return static_cast<int>(stored);
}

}  // namespace

CDialogPlacement::CDialogPlacement(CAppProfile& profile, unsigned dialogId, bool rememberSize, bool rememberPosition)
    : m_profile(profile), m_section(SectionName(dialogId)), m_rememberSize(rememberSize),
      m_rememberPosition(rememberPosition)
{
}

std::string CDialogPlacement::SectionName(unsigned dialogId)
{
    // Dialog id 1234 gives the section "4d2".
    return fmt::format("{:x}", dialogId);
}

CDialogPlacement::Restore CDialogPlacement::Read() const
{
    Restore restore;
    if (m_rememberSize) {
        const int width = Signed(m_profile.GetProfileInt(m_section, "RESIZING_CX", 0));
        const int height = Signed(m_profile.GetProfileInt(m_section, "RESIZING_CY", 0));
        if (width != 0 && height != 0)
            restore.size = Size{width, height};
    }
    if (m_rememberPosition) {
        const int x = Signed(m_profile.GetProfileInt(m_section, "REPOSITIONING_X", 0));
        const int y = Signed(m_profile.GetProfileInt(m_section, "REPOSITIONING_Y", 0));
        // Both coordinates must be non-zero, so a dialog last placed at x = 0 opens at its default
        // place.
        if (x != 0 && y != 0)
            restore.position = Position{x, y};
        restore.maximised = m_profile.GetProfileInt(m_section, "REPOSITIONING_MAX", 0) == kMaximised;
    }
    return restore;
}

void CDialogPlacement::Write(const Closing& window)
{
    if (m_rememberPosition)
        m_profile.WriteProfileInt(m_section, "REPOSITIONING_MAX", window.maximised ? kMaximised : 0);
    // With position remembered, a maximised close stores only the flag above and keeps the earlier
    // normal place; with only size remembered, a maximised window's size is still stored.
    const bool storesPlace = !window.minimised && !(window.maximised && m_rememberPosition);
    if (storesPlace) {
        if (m_rememberSize && m_sized && window.size.width > 0 && window.size.height > 0) {
            m_profile.WriteProfileInt(m_section, "RESIZING_CX", static_cast<std::uint32_t>(window.size.width));
            m_profile.WriteProfileInt(m_section, "RESIZING_CY", static_cast<std::uint32_t>(window.size.height));
        }
        if (m_rememberPosition && m_moved) {
            m_profile.WriteProfileInt(m_section, "REPOSITIONING_X", static_cast<std::uint32_t>(window.position.x));
            m_profile.WriteProfileInt(m_section, "REPOSITIONING_Y", static_cast<std::uint32_t>(window.position.y));
        }
    }
    m_sized = false;
    m_moved = false;
}
