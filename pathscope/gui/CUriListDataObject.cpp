#include "CUriListDataObject.h"

#include <cstring>

// The toolkit's file-list format, which on GTK is the URI list itself.
CUriListDataObject::CUriListDataObject() : wxDataObjectSimple(wxDataFormat(wxDF_FILENAME)) {}

size_t CUriListDataObject::GetDataSize() const
{
    return m_list.size();
}

bool CUriListDataObject::GetDataHere(void* buffer) const
{
    std::memcpy(buffer, m_list.data(), m_list.size());
    return true;
}

bool CUriListDataObject::SetData(size_t length, const void* buffer)
{
    m_list.assign(static_cast<const char*>(buffer), length);
    return true;
}
