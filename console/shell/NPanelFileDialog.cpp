/*
 * Wraps wxFileDialog for panel files. The constructor turns the open or save choice and the flags
 * into a dialog style, starts in the file's own folder or the remembered one, and converts UTF-8
 * text to wxString. ShowModal records the chosen folder in a static shared by all remembering
 * dialogs. GetChosenPath adds the default extension for save dialogs only.
 */
#include "NPanelFileDialog.h"

#include "IPanelFileChooser.h"
#include "PanelFileFilter.h"

namespace ZEL {

namespace {

// Shared by every NPanelFileDialog and kept until the program ends; it starts empty.
std::string s_lastPanelFolder;

long DialogStyle(bool open, unsigned flags)
{
    // Save dialogs always ask before overwriting; "must exist" applies to open dialogs only.
    long style = open ? wxFD_OPEN : (wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (open && (flags & kPanelFileMustExist))
        style |= wxFD_FILE_MUST_EXIST;
    return style;
}

wxString FromUtf8(const std::string& text)
{
    return wxString::FromUTF8(text.c_str());
}

// The dialog starts in the given file's own folder, or else in the last folder when remembering.
std::string StartFolder(const std::string& fileName, bool rememberFolder)
{
    const std::string own = PanelFileFilter::FolderOf(fileName);
    if (!own.empty())
        return own;
    // A bare name without a folder falls back to the remembered folder, or to none when not
    // remembering.
    return rememberFolder ? s_lastPanelFolder : std::string();
}

std::string FileNameOnly(const std::string& path)
{
    // Only '/' separates folders here; a name without one is returned whole.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

NPanelFileDialog::NPanelFileDialog(bool open, const std::string& title, const std::string& fileName, unsigned flags,
                                   bool rememberFolder, const std::string& filter, wxWindow* parent,
                                   const std::string& defaultExtension)
    : wxFileDialog(parent, FromUtf8(title), FromUtf8(StartFolder(fileName, rememberFolder)),
                   FromUtf8(FileNameOnly(fileName)),
                   FromUtf8(open ? PanelFileFilter::ForDialog(filter) : PanelFileFilter::ForSaveDialog(filter)),
                   DialogStyle(open, flags)),
      m_rememberFolder(rememberFolder),
      m_open(open),
      m_defaultExtension(defaultExtension)
{
}

int NPanelFileDialog::ShowModal()
{
    const int result = wxFileDialog::ShowModal();
    if (result == wxID_OK && m_rememberFolder)
        s_lastPanelFolder = PanelFileFilter::FolderOf(GetChosenPath());
    return result;
}

std::string NPanelFileDialog::GetChosenPath() const
{
    const std::string path(GetPath().utf8_str());
    return m_open ? path : PanelFileFilter::WithDefaultExtension(path, m_defaultExtension);
}

const std::string& NPanelFileDialog::LastPanelFolder()
{
    return s_lastPanelFolder;
}

void NPanelFileDialog::SetLastPanelFolder(const std::string& folder)
{
    s_lastPanelFolder = folder;
}

}  // namespace ZEL
