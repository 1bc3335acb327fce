#pragma once
// "New User" for Copy...: the name of the user that receives a copy of the source user's settings. It starts
// with the source's name, and refuses the source itself as the target.

#include "PNewUserDialog.h"

namespace ZEL {

class PCopyUserDialog final : public PNewUserDialog {
public:
    PCopyUserDialog(const std::string& source, platform::IPrompt& prompt, wxWindow* parent);

    const std::string& GetSource() const { return m_source; }

protected:
    bool Accept(const std::string& name) override;

private:
    std::string m_source;
};

}  // namespace ZEL
