/*
 * Passes each drop's URI list to the callback, and refuses the drop with wxDragNone when its data
 * cannot be read.
 */
#include "CFileDropTarget.h"

#include "CUriListDataObject.h"

CFileDropTarget::CFileDropTarget(Dropped dropped) : m_dropped(std::move(dropped)), m_list(new CUriListDataObject)
{
    SetDataObject(m_list);
}

wxDragResult CFileDropTarget::OnData(wxCoord, wxCoord, wxDragResult defaultResult)
{
    if (!GetData())
        return wxDragNone;
    m_dropped(m_list->UriList());
    return defaultResult;
}
