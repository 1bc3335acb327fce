/*
 * Declares the picture item, an NWidget that holds one picture file name and owns the picture
 * window showing it. It can be built from a stored panel file, from a rectangle and a name, or by
 * copy. It overrides saving, loading, property editing, and window creation and placement.
 */
#pragma once
// The picture item: a picture file shown by a picture window.

#include "IPictureWindow.h"
#include "NWidget.h"

#include <memory>
#include <string>

namespace ZEL {

class NStaticBitmap : public NWidget {
public:
    static constexpr NSize kMinimumSize{50, 10};

    NStaticBitmap(IItemHost* host, const NIniFile& store);
    NStaticBitmap(IItemHost* host, const NRect& rect, std::string fileName);
    NStaticBitmap(const NStaticBitmap& other);

    const std::string& GetFileName() const { return m_fileName; }

    std::unique_ptr<NWidget> Clone() const override;
    void Save(NIniFile& store) override;
    void Load(const NIniFile& store) override;
    int GetType() const override;
    bool EditProperties() override;
    void UpdatePlacement() override;
    void AssignFrom(const NWidget& other) override;
    void CreateItemWindow(const NRect& deviceRect) override;
    void MoveItemWindow(const NRect& deviceRect) override;

private:
    void LoadOwnKeys(const NIniFile& store);

    std::string m_fileName;
    std::unique_ptr<IPictureWindow> m_window;
};

}  // namespace ZEL
