#pragma once
// The Machine Settings page's origin: a corner (0 Southwest, 1 Southeast, 2 Northeast, 3 Northwest) and the
// swapped-axes check, stored as the corner plus 4 when swapped, and the icon that shows them. A stored value
// outside 0 to 7 shows no corner and no icon and is written back unchanged until the user picks a corner.

#include <optional>

class OriginSetting {
public:
    explicit OriginSetting(int stored);

    std::optional<int> Corner() const { return m_corner; }
    bool AxesSwapped() const { return m_swapped; }

    // The user's choice; no corner keeps the stored value as it was.
    void Choose(std::optional<int> corner, bool swapped);

    int Stored() const;
    // The icon resource of the corner and swap state (Northeast 2009, Northwest 2008); none without a corner.
    std::optional<int> IconId() const;

    static std::optional<int> IconId(int corner, bool swapped);

private:
    int m_stored;
    std::optional<int> m_corner;
    bool m_swapped = false;
};
