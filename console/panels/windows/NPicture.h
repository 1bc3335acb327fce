#pragma once
// The picture item's window: the picture stretched into the window, or the placeholder box with its cross
// while there is none.

#include "NDib.h"
#include "NItemWindowBase.h"

#include <string>

namespace ZEL {

class NStaticBitmap;

class NPicture final : public NItemWindowBase {
public:
    NPicture(PanelWindowHost& host, NStaticBitmap& item, const NRect& deviceRect);

    // A file that cannot be opened keeps the picture shown.
    void LoadPicture(const std::string& storedPath);
    const NDib& GetPicture() const { return m_picture; }

    void Draw(wxDC& dc) override;

protected:
    bool IsDesignMode() const override;

private:
    NStaticBitmap& m_item;
    NDib m_picture;
};

}  // namespace ZEL
