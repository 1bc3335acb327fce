/*
 * Writes the panel as INI-style sections: a header giving the control count, then one section per
 * item, numbered from 1.
 */
#include "StaticTextPanelFile.h"

#include <fstream>

namespace ZEL::test {

void WriteStaticTextPanelFile(const std::string& path, int items)
{
    std::ofstream out(path);
    out << "\n[Panel]\nType = User\n\n[Content]\nControls = " << items << "\n";
    for (int i = 0; i < items; ++i) {
        // Items step 60 across in rows of 100 and 20 down; item 205 sits at (300, 40).
        const int x = (i % 100) * 60, y = (i / 100) * 20;
        out << "\n[Control " << i + 1 << "]\nName = Arial\nFamily = 0\nCharSet = 0\nWeight = 400\nHeight = -12\n"
            << "Text = T" << i << "\nPosition = RECT(" << x << "," << y << "," << x + 56 << "," << y + 18
            << ")\nType = 102\n";
    }
}

}  // namespace ZEL::test
