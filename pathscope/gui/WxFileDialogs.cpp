#include "WxFileDialogs.h"

#include <wx/filedlg.h>

#include <algorithm>
#include <cctype>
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
    long style = request.save ? wxFD_SAVE : wxFD_OPEN;
    if (!request.save && request.mustExist)
        style |= wxFD_FILE_MUST_EXIST;
    const wxString initial = wxString::FromUTF8(request.initialPath);
    wxString folder, name;
    const auto slash = initial.find_last_of('/');
    if (slash != wxString::npos) {
        folder = initial.substr(0, slash);
        name = initial.substr(slash + 1);
    } else {
        name = initial;
    }
    // A name of "*" only says which folder to start in.
    if (name == "*")
        name.clear();
    wxFileDialog dialog(parent, wxString::FromUTF8(request.title), folder, name,
                        wxString::FromUTF8(ToolkitFilter(request.filter)), style);
    dialog.SetFilterIndex(request.filterIndex);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    std::string path = dialog.GetPath().utf8_string();
    if (request.save && !request.defaultExtension.empty() && path.find('.', path.rfind('/') + 1) == std::string::npos)
        path += "." + request.defaultExtension;
    return path;
}
