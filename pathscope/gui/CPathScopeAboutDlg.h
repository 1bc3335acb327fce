#pragma once
// "About PathScope": the file versions of the program and of the translator library it runs on, the two
// AboutInfo lines (our own texts when the installer set none), and AboutInfo\URL as a link.

#include "CAppProfile.h"

#include <wx/dialog.h>

#include <string>

struct PathScopeAboutInfo {
    static constexpr const char* kDefaultLine1 = "PathScope job preview";
    static constexpr const char* kDefaultLine2 = "Shows CNC, HPGL and native jobs as the machine will run them.";

    std::string programVersion;
    std::string translatorVersion;
    std::string line1, line2, url;

    static PathScopeAboutInfo Read(const CAppProfile& profile);
};

class CPathScopeAboutDlg : public wxDialog {
public:
    enum ControlId { kProgramVersion = 1016, kLine1 = 1008, kLine2 = 1009, kUrl = 1010, kTranslatorVersion = 1017 };

    CPathScopeAboutDlg(wxWindow* parent, const PathScopeAboutInfo& info);
};
