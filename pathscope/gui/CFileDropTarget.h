#pragma once
// The main window's drop target: a dropped list of files is handed on as the desktop's URI list, in bytes.

#include <wx/dnd.h>

#include <functional>
#include <string>

class CUriListDataObject;

class CFileDropTarget : public wxDropTarget {
public:
    using Dropped = std::function<void(const std::string& uriList)>;

    explicit CFileDropTarget(Dropped dropped);

    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult defaultResult) override;

private:
    Dropped m_dropped;
    CUriListDataObject* m_list;  // owned by the target
};
