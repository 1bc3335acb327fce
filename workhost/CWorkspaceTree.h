#pragma once
// Which registry tree WorkHost's settings live in: the default tree, or a workspace tree below its
// `Workspaces` key, filled from the default tree when first used.

#include "CAppProfile.h"

#include <Registry.h>

#include <string>

class CWorkspaceTree {
public:
    static constexpr const char* kDefaultRegistryKey = "Quorvanta";
    static constexpr const char* kDefaultRoot = "Software\\Quorvanta\\WorkHost";

    // Points `profile` at the default tree (empty name) or at workspace `name`, creating the workspace tree
    // from the default tree when it does not exist yet.
    static void SetWorkspace(CAppProfile& profile, const std::string& name);

    // Copies every value (whatever its size) and every subkey, to any depth, of `source` into `destination`;
    // a subkey of `source` named `skippedSubkey` (any case) is left out. Stops at the first failure.
    static bool CopyRegistryTree(platform::HKEY source, platform::HKEY destination,
                                 const std::string& skippedSubkey = "");
};
