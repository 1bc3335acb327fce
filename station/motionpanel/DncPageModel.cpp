/*
 * Holds the DNC page's values between reading the workspace and writing it back. Open fills every
 * field and marks the page opened. Each Set goes through Change and marks it modified. Write
 * stores everything only when both flags are set, lower-casing the extension lists and ending the
 * path with a separator.
 */
#include "DncPageModel.h"

#include "CConfigRegistry.h"
#include "CFolderBrowser.h"
#include "MotionpanelStrings.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace motionpanel {

std::string LowerCase(std::string text)
{
    // Each char is passed to tolower as unsigned char, so bytes above 127 do not give a negative
    // argument.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string WithTrailingSeparator(const std::string& folder)
{
    // For example, "C:\Jobs" becomes "C:\Jobs/", while "C:\Jobs\" is returned unchanged.
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\')
        return folder;
    return folder + "/";
}

void DncPageModel::Open(const CConfigRegistry& workspace)
{
    workspace.GetPath(m_path);
    workspace.GetHistoryFile(m_historyFile);
    workspace.GetCNCExtension(m_cnc);
    workspace.GetHPGLExtension(m_hpgl);
    workspace.GetTarvoExtension(m_native);
    m_useTranslator = workspace.GetUseTranslator();
    m_opened = true;
}

const std::string& DncPageModel::Extensions(Extension which) const
{
    // Native breaks out to the return below, so any value yields a reference and the function
    // always returns.
    switch (which) {
    case Extension::Hpgl: return m_hpgl;
    case Extension::Cnc: return m_cnc;
    case Extension::Native: break;
    }
    return m_native;
}

std::string& DncPageModel::ExtensionText(Extension which)
{
    // Reuses the const lookup; the object here is non-const, so casting the reference back for
    // writing is allowed.
    return const_cast<std::string&>(std::as_const(*this).Extensions(which));
}

void DncPageModel::LeaveExtensions(Extension which, platform::IPrompt& prompt)
{
    // A list without a period is accepted as typed.
    if (ExtensionText(which).find('.') == std::string::npos)
        return;
    prompt.MessageBox(*LoadString(IDS_BAD_EXTENSIONS), kAppletName, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    // With the flag cleared, Write stores nothing until another Set marks the page modified.
    m_modified = false;
}

void DncPageModel::LeaveHistoryFile(platform::IPrompt& prompt)
{
    const std::string text = DatabaseField(DatabaseKind::JobHistory, prompt).Leave(m_historyFile);
    // Only a changed text marks the page modified; leaving an unchanged or existing path does not.
    if (text != m_historyFile)
        SetHistoryFile(text);
}

void DncPageModel::BrowseHistoryFile(IFileOpenDialog& dialog, platform::IPrompt& prompt)
{
    if (const auto text = DatabaseField(DatabaseKind::JobHistory, prompt).Browse(dialog))
        SetHistoryFile(*text);
}

void DncPageModel::BrowsePath(IFolderDialog& dialog)
{
    std::string folder = m_path;
    // Only a return of 0 takes the chosen folder; any other result leaves the path as it was.
    if (CFolderBrowser(dialog).BrowseForFolder(folder, kBrowseTitle) == 0)
        SetPath(folder);
}

void DncPageModel::Write(CConfigRegistry& workspace) const
{
    // A page never opened does not write its empty defaults over the stored values.
    if (!m_opened || !m_modified)
        return;
    workspace.SetPath(WithTrailingSeparator(m_path));
    workspace.SetHistoryFile(m_historyFile);
    workspace.SetCNCExtension(LowerCase(m_cnc));
    workspace.SetHPGLExtension(LowerCase(m_hpgl));
    workspace.SetTarvoExtension(LowerCase(m_native));
    workspace.SetUseTranslator(m_useTranslator);
}

}  // namespace motionpanel
