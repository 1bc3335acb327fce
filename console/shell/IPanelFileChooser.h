#pragma once
// Who chooses a panel file for a document's Save As: the panel manager, through its panel file dialog.

#include <string>

namespace ZEL {

// Flags of a panel file prompt.
enum PanelFileFlags : unsigned {
    kPanelFileHideReadOnly = 0x1,
    kPanelFilePathMustExist = 0x2,
    kPanelFileMustExist = 0x4,
};

class IPanelFileChooser {
public:
    virtual ~IPanelFileChooser() = default;
    // Shows the dialog starting with path as the file name; on OK path is the chosen file and the answer true.
    virtual bool PromptPanelFile(std::string& path, const std::string& title, unsigned flags, bool open) = 0;
};

}  // namespace ZEL
