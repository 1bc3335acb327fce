#pragma once
// The host window's Program Settings dialog on the desktop: a CWorkHostSettingsDlg made for each run and shown
// modally over WorkHost's window.

#include "CWorkHostSettingsDlg.h"

#include <functional>

class WxProgramSettingsDialog final : public IProgramSettingsDialog {
public:
    WxProgramSettingsDialog(std::function<wxWindow*()> parent, CWorkHostSettingsDlg::Services services)
        : m_parent(std::move(parent)), m_services(std::move(services))
    {
    }

    bool Run(ProgramSettingsValues& values) override;

private:
    std::function<wxWindow*()> m_parent;
    CWorkHostSettingsDlg::Services m_services;
};
