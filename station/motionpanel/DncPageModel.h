#pragma once
// The DNC Settings page: the folder offered to the pendant, the job history file, the three extension lists and
// the translate check box. Extensions are stored lower-cased; a list typed with a period is refused with a
// message, and the page's pending changes are dropped until the next change.

#include "DatabaseField.h"

#include <IFolderDialog.h>
#include <IPrompt.h>

#include <string>

class CConfigRegistry;

namespace motionpanel {

class DncPageModel {
public:
    enum class Extension { Hpgl, Cnc, Native };
    static constexpr const char* kBrowseTitle = "Select DNC Path";

    void Open(const CConfigRegistry& workspace);
    bool Opened() const { return m_opened; }
    bool Modified() const { return m_modified; }

    // Edits (each marks the page modified).
    void SetPath(const std::string& text) { Change(m_path, text); }
    void SetHistoryFile(const std::string& text) { Change(m_historyFile, text); }
    void SetExtensions(Extension which, const std::string& text) { Change(ExtensionText(which), text); }
    void SetUseTranslator(int state) { Change(m_useTranslator, state); }

    // Leaving an extension field: a text with a period shows the format message and clears the modified flag.
    void LeaveExtensions(Extension which, platform::IPrompt& prompt);
    // Leaving the history field, and its Browse (see DatabaseField).
    void LeaveHistoryFile(platform::IPrompt& prompt);
    void BrowseHistoryFile(IFileOpenDialog& dialog, platform::IPrompt& prompt);
    void BrowsePath(IFolderDialog& dialog);

    const std::string& Path() const { return m_path; }
    const std::string& HistoryFile() const { return m_historyFile; }
    const std::string& Extensions(Extension which) const;
    int UseTranslator() const { return m_useTranslator; }

    void Write(CConfigRegistry& workspace) const;

private:
    std::string& ExtensionText(Extension which);
    template <typename T>
    void Change(T& field, const T& value)
    {
        field = value;
        m_modified = true;
    }

    std::string m_path;
    std::string m_historyFile;
    std::string m_hpgl, m_cnc, m_native;
    int m_useTranslator = 0;
    bool m_modified = false;
    bool m_opened = false;
};

// "tr nc" from "TR NC".
std::string LowerCase(std::string text);
// The folder with "/" added unless it ends with "/" or "\"; empty stays empty (a lone separator would name the
// root folder).
std::string WithTrailingSeparator(const std::string& folder);

}  // namespace motionpanel
