/*
 * Helpers that the picture and path pages share. Each reads and writes a page field by id and
 * leaves the file dialog and the preview to IPageServices, keeping no state beyond the folder the
 * caller passes in.
 */
#include "PictureFields.h"

#include "NPropertyPage.h"
#include "PanelPath.h"
#include "Windows1252.h"

#include <filesystem>
#include <fstream>

namespace ZEL {

std::string FolderOf(const std::string& path)
{
    // Either separator counts, so dir/sub\pic.bmp gives dir/sub.
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

std::optional<std::string> LocalPathOfField(const std::string& text)
{
    // The edit holds UTF-8; text that cannot be turned back into Windows-1252 names no file.
    const std::optional<std::string> stored = Utf8ToWindows1252(text);
    if (!stored)
        return std::nullopt;
    return PanelPath::ToLocal(*stored);
}

void BrowseForPicture(NPropertyPage& page, int editId, int previewId, std::string& rememberedFolder,
                      IPageServices& services)
{
    FileDialogRequest request;
    request.title = "Select";
    request.initialFileName = page.GetFieldText(editId);
    if (request.initialFileName.empty())
        request.initialFolder = rememberedFolder;
    request.filterName = "Bitmap Files (*.bmp)";
    request.filterPattern = "*.bmp";
    const std::optional<std::string> chosen = services.ChooseFile(request);
    if (!chosen)
        return;
    page.SetFieldText(editId, *chosen);
    rememberedFolder = FolderOf(*chosen);
    services.ShowPreview(previewId, *chosen);
}

namespace {

bool Exists(const std::string& path, PictureCheck check)
{
    std::error_code error;
    // The error_code overloads do not throw, and a failed query counts as no file. Found accepts
    // any existing entry; Readable accepts only a regular file that opens.
    if (check == PictureCheck::Found)
        return std::filesystem::exists(path, error);
    return std::filesystem::is_regular_file(path, error) && std::ifstream(path).is_open();
}

}  // namespace

void PreviewTypedPicture(const NPropertyPage& page, int editId, int previewId, PictureCheck check,
                         IPageServices& services)
{
    const std::string text = page.GetFieldText(editId);
    // The ".bmp" test runs on the text as typed, before any conversion.
    if (text.empty() || text.find(".bmp") == std::string::npos)
        return;
    const std::optional<std::string> local = LocalPathOfField(text);
    if (local && !local->empty() && Exists(*local, check))
        services.ShowPreview(previewId, *local);
}

}  // namespace ZEL
