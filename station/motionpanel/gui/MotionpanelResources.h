#pragma once
// The library's pictures by resource id: icon 129 (the applet), icons 143 and 144 (serial and network
// connections) and bitmap 146 (the wizard's side picture), kept as PNG in the library itself.

#include <wx/bitmap.h>
#include <wx/icon.h>

#include <cstddef>
#include <map>

namespace motionpanel {

enum ResourceId : int { IDI_APPLET = 129, IDI_SERIAL = 143, IDI_NETWORK = 144, IDB_WIZARD = 146 };

struct ResourceBytes {
    const unsigned char* data;
    std::size_t size;
};
const std::map<int, ResourceBytes>& ResourceTable();

// An invalid bitmap for an id the library does not hold.
wxBitmap LoadResourceBitmap(int id);
wxIcon LoadResourceIcon(int id);

}  // namespace motionpanel
