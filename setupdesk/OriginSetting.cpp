/*
 * Splits a stored origin into a corner and a swap flag, rebuilds the stored value from them, and
 * picks the icon from a table indexed by both.
 */
#include "OriginSetting.h"

namespace {

constexpr int kCorners = 4;
// By corner: not swapped, swapped.
constexpr int kIconIds[kCorners][2] = {{2006, 2013}, {2007, 2012}, {2009, 2010}, {2008, 2011}};

bool IsCorner(int corner)
{
    return corner >= 0 && corner < kCorners;
}

}  // namespace

OriginSetting::OriginSetting(int stored) : m_stored(stored)
{
    if (stored >= 0 && stored < 2 * kCorners) {
        // For example, 6 gives corner 2, swapped, and 3 gives corner 3, not swapped.
        m_corner = stored % kCorners;
        m_swapped = stored >= kCorners;
    }
}

void OriginSetting::Choose(std::optional<int> corner, bool swapped)
{
    m_corner = corner && IsCorner(*corner) ? corner : std::nullopt;
    m_swapped = swapped;
}

int OriginSetting::Stored() const
{
    // Without a corner, the value read at construction is returned untouched.
    return m_corner ? *m_corner + (m_swapped ? kCorners : 0) : m_stored;
}

std::optional<int> OriginSetting::IconId() const
{
    return m_corner ? IconId(*m_corner, m_swapped) : std::nullopt;
}

std::optional<int> OriginSetting::IconId(int corner, bool swapped)
{
    if (!IsCorner(corner))
        return std::nullopt;
    return kIconIds[corner][swapped ? 1 : 0];
}
