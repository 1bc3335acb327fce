#pragma once
// The open panels as a user's panel set sees them: the panel template's documents in order, each with its
// file and its frame's placement, and the opening of a stored panel at its placement.

#include <cstddef>
#include <string>

namespace ZEL {

class NRegistryKey;

class IPanelSetHost {
public:
    virtual ~IPanelSetHost() = default;
    // The open panels, in the template's order.
    virtual std::size_t CountPanels() const = 0;
    // The panel's file; empty for a panel never saved.
    virtual std::string GetPanelFile(std::size_t index) const = 0;
    // The panel frame's placement and the panel's zoom into the key.
    virtual void WritePanelPlacement(std::size_t index, NRegistryKey& key) const = 0;
    enum class Opening { Opened, NotFound, NotOpened };
    // Opens the file in a visible frame placed as the key says (a dialog panel only after its question) and
    // tells its view the lock tool. NotFound: there is no such file (its folder may not be mounted); NotOpened:
    // it could not be read or was refused, and the user was told.
    virtual Opening OpenStoredPanel(const std::string& path, const NRegistryKey& key, bool lockTool) = 0;
};

}  // namespace ZEL
