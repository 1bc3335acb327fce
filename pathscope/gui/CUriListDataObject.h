#pragma once
// The list of files a drop carries, kept as the bytes the desktop sent ("text/uri-list"). wx's file data object
// turns each name into text and loses a name that is no UTF-8; DroppedUriList reads these bytes instead.

#include <wx/dataobj.h>

#include <string>

class CUriListDataObject : public wxDataObjectSimple {
public:
    CUriListDataObject();

    const std::string& UriList() const { return m_list; }

    size_t GetDataSize() const override;
    bool GetDataHere(void* buffer) const override;
    bool SetData(size_t length, const void* buffer) override;

private:
    std::string m_list;
};
