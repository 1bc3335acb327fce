#pragma once
// File Settings: the default job folder and the machine's files, each with a browse button.

#include "CSettingsPageBase.h"
#include "StoredTextField.h"

#include <memory>
#include <string>
#include <vector>

class CSettingsPage1 : public CSettingsPageBase {
public:
    CSettingsPage1(wxWindow* book, ProjectFileParams& params, SetupDeskUi& ui);

    bool TakeValues() override;

private:
    struct FileRow {
        std::unique_ptr<StoredTextField> field;
        std::string* value;
        int buttonId;
        const char* title;
        const char* defaultExtension;
        const char* filter;  // as written for Windows
    };

    void ShowValues() override;
    void AddRow(wxSizer& grid, const char* label, int fieldId, int buttonId, std::string* value,
                const char* title = nullptr, const char* extension = nullptr, const char* filter = nullptr);
    void BrowseFolder(FileRow& row);
    void BrowseFile(FileRow& row);

    std::vector<FileRow> m_rows;
};
