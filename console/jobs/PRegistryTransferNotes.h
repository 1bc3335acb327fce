#pragma once
// The transfer notes in the machine-wide registry, beside the link configuration that names the controllers:
// every console on the PC, whoever runs it, finds the note of the one before it. One value per controller,
// named by the controller's name, holding the job's title.

#include "ITransferNotes.h"

namespace ZEL {

class PRegistryTransferNotes final : public ITransferNotes {
public:
    static constexpr const char* kNotesPath = "SOFTWARE\\Zellmark\\Kelvane Interface\\Transfers";

    void Keep(const std::string& controllerName, const std::string& title) override;
    void Drop(const std::string& controllerName) override;
    std::optional<std::string> Find(const std::string& controllerName) const override;
};

}  // namespace ZEL
