#pragma once
// The Job Queue Settings page: the job queue file, offered for creation like the job history file.

#include "DatabaseField.h"

#include <string>

class CConfigRegistry;

namespace motionpanel {

class JobQueuePageModel {
public:
    void Open(const CConfigRegistry& workspace);
    bool Opened() const { return m_opened; }
    bool Modified() const { return m_modified; }

    const std::string& File() const { return m_file; }
    void SetFile(const std::string& text);
    void LeaveFile(platform::IPrompt& prompt);
    void BrowseFile(IFileOpenDialog& dialog, platform::IPrompt& prompt);

    void Write(CConfigRegistry& workspace) const;

private:
    std::string m_file;
    bool m_modified = false;
    bool m_opened = false;
};

}  // namespace motionpanel
