#include "WxFileDialogs.h"

#include "Windows1252.h"

#include <gtk/gtk.h>
#include <wx/filedlg.h>

#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Cased(std::string text, int (*convert)(int))
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [convert](unsigned char c) { return static_cast<char>(convert(c)); });
    return text;
}

std::string ToolkitPatterns(const std::string& patterns)
{
    std::vector<std::string> out;
    const auto add = [&out](const std::string& pattern) {
        if (!pattern.empty() && std::find(out.begin(), out.end(), pattern) == out.end())
            out.push_back(pattern);
    };
    for (const std::string& part : Split(patterns, ';')) {
        const std::string pattern = Trimmed(part);
        if (pattern == "*.*") {
            add("*");
            continue;
        }
        add(pattern);
        add(Cased(pattern, ::tolower));
        add(Cased(pattern, ::toupper));
    }
    std::string joined;
    for (const std::string& pattern : out)
        joined += (joined.empty() ? "" : ";") + pattern;
    return joined;
}

// The patterns of one of the dialog's filters.
struct FilterPatterns {
    std::vector<std::string> patterns;
};

// A file whose own name (its bytes, whatever their encoding) matches one of the filter's patterns. GTK matches a
// filter's patterns against the name as shown, which for a name that is no UTF-8 is a converted one with a note
// after it: a job named in Windows-1252 would not be listed.
gboolean NativeNameMatches(const GtkFileFilterInfo* info, gpointer data)
{
    if (info->filename == nullptr)
        return FALSE;
    const char* slash = std::strrchr(info->filename, '/');
    const char* name = slash != nullptr ? slash + 1 : info->filename;
    for (const std::string& pattern : static_cast<const FilterPatterns*>(data)->patterns)
        if (fnmatch(pattern.c_str(), name, 0) == 0)
            return TRUE;
    return FALSE;
}

// Gives each of the chooser's filters, which wx made from the toolkit filter in its order, a rule that matches
// the patterns against a file's own name as well.
void MatchNativeNames(GtkFileChooser* chooser, const std::string& toolkitFilter)
{
    const std::vector<std::string> parts = Split(toolkitFilter, '|');
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    std::size_t entry = 1;
    for (GSList* item = filters; item != nullptr && entry < parts.size(); item = item->next, entry += 2) {
        auto* patterns = new FilterPatterns{Split(parts[entry], ';')};
        gtk_file_filter_add_custom(GTK_FILE_FILTER(item->data), GTK_FILE_FILTER_FILENAME, NativeNameMatches, patterns,
                                   [](gpointer data) { delete static_cast<FilterPatterns*>(data); });
    }
    g_slist_free(filters);
}

// The chosen file's own name, bytes as they are; wx's path holds only what converts to text.
std::string ChosenPath(wxFileDialog& dialog)
{
    if (gchar* native = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog.GetHandle()))) {
        std::string path = native;
        g_free(native);
        return path;
    }
    return dialog.GetPath().utf8_string();
}

// Starts the chooser in the folder, on the file of an open dialog, by their bytes: wx takes both as text, so a
// folder or name that is no UTF-8 would be lost and the dialog start in the working folder instead.
void StartAtNativePath(GtkFileChooser* chooser, const std::string& folder, const std::string& file, bool save)
{
    if (!folder.empty())
        gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    // A save dialog's name field holds text: such a name cannot be offered there as it stands.
    if (!save && !file.empty())
        gtk_file_chooser_set_filename(chooser, file.c_str());
}

}  // namespace

std::string WxFileDialogs::ToolkitFilter(const std::string& filter)
{
    const std::vector<std::string> parts = Split(filter, '|');
    std::string result;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break;
        result += (result.empty() ? "" : "|") + parts[i] + "|" + ToolkitPatterns(parts[i + 1]);
    }
    return result;
}

std::optional<std::string> WxFileDialogs::Choose(wxWindow* parent, const FileDialogRequest& request)
{
    // A save never replaces a file without the user's yes.
    long style = request.save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN;
    if (!request.save && request.mustExist)
        style |= wxFD_FILE_MUST_EXIST;
    const std::string& initial = request.initialPath;
    const auto slash = initial.rfind('/');
    const std::string folder = slash != std::string::npos ? initial.substr(0, slash) : std::string();
    std::string name = slash != std::string::npos ? initial.substr(slash + 1) : initial;
    // A name of "*" only says which folder to start in.
    if (name == "*")
        name.clear();
    const std::string toolkitFilter = ToolkitFilter(request.filter);
    wxFileDialog dialog(parent, wxString::FromUTF8(request.title), wxString::FromUTF8(folder),
                        wxString::FromUTF8(name), wxString::FromUTF8(toolkitFilter), style);
    if (!IsValidUtf8(folder) || !IsValidUtf8(name))
        StartAtNativePath(GTK_FILE_CHOOSER(dialog.GetHandle()), folder, name.empty() ? name : initial, request.save);
    MatchNativeNames(GTK_FILE_CHOOSER(dialog.GetHandle()), toolkitFilter);
    dialog.SetFilterIndex(request.filterIndex);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    std::string path = ChosenPath(dialog);
    if (request.save && !request.defaultExtension.empty() && path.find('.', path.rfind('/') + 1) == std::string::npos)
        path += "." + request.defaultExtension;
    return path;
}
