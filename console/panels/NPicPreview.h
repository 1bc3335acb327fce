#pragma once
// The preview of a picture file: the picture stretched over the whole window, or the placeholder box with its
// cross while there is none (or the file is no picture it can read).

#include "NDib.h"

#include <wx/window.h>

#include <string>

namespace ZEL {

class NPicPreview : public wxWindow {
public:
    NPicPreview(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // A local path (a panel file's text goes through PanelPath first). A file that cannot be opened (missing,
    // a folder, FIFO or device, over the picture size limit) gives false and keeps the picture shown; any other
    // file is read, whatever that gives, and the preview repaints: true.
    bool LoadPicture(const std::string& path);
    const NDib& GetPicture() const { return m_picture; }

private:
    void OnPaint(wxPaintEvent& event);

    NDib m_picture;
};

}  // namespace ZEL
