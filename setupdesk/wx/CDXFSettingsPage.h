#pragma once
// DXF: the drawing layers each tool executes (only for project files that have a DXF section). Its help
// display shows the layer mapping topic throughout.

#include "CSettingsPageBase.h"
#include "StoredTextField.h"

#include <memory>
#include <vector>

class CDXFSettingsPage : public CSettingsPageBase {
public:
    CDXFSettingsPage(wxWindow* book, ProjectFileParams& params, SetupDeskUi& ui);

    bool TakeValues() override;

private:
    void ShowValues() override;

    std::vector<std::unique_ptr<StoredTextField>> m_layers;
};
