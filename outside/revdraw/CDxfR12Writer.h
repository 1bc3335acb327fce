#pragma once
// Writes a drawing as a DXF R12 file: HEADER with the version and the extents, ENTITIES on layer "0", EOF;
// lines end CR LF and numbers are written with a point whatever the locale.

#include "RevdrawDrawing.h"

#include <string>

namespace revdraw {

class CDxfR12Writer {
public:
    static std::string Write(const Drawing& drawing);
    // Shortest fixed form: "1.5", "-2", "0.000001"; never "-0".
    static std::string Number(double value);
};

}  // namespace revdraw
