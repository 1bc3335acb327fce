#pragma once
// What the picture and path pages share: the folder part of a path, the local file an edit names, the picture
// Browse with its remembered folder, and the rule that previews a typed name.

#include "IPageServices.h"

#include <optional>
#include <string>

namespace ZEL {

class NPropertyPage;

// The text before the last '/' or '\' (empty when there is none).
std::string FolderOf(const std::string& path);
// The local file that an edit's text names, read as a panel file would store it.
std::optional<std::string> LocalPathOfField(const std::string& text);

// The open dialog for a bitmap, starting at the edit's name, or in the remembered folder when the edit is
// empty; on OK the edit takes the path, the folder is remembered and the preview shows the file.
void BrowseForPicture(NPropertyPage& page, int editId, int previewId, std::string& rememberedFolder,
                      IPageServices& services);

enum class PictureCheck {
    Readable,  // the file opens for reading
    Found,     // a file search finds the name
};

// After the user typed in an edit: a name holding ".bmp" (in small letters) that names an existing file is
// previewed; any other text leaves the preview as it is.
void PreviewTypedPicture(const NPropertyPage& page, int editId, int previewId, PictureCheck check,
                         IPageServices& services);

}  // namespace ZEL
