/*
 * Lets controls find controllers in NControllerDirectory by forwarding both lookups unchanged.
 */
#pragma once
// The controller directory as the controls' finder.

#include "IControllerFinder.h"
#include "NControllerDirectory.h"

namespace ZEL {

class DirectoryControllerFinder final : public IControllerFinder {
public:
    explicit DirectoryControllerFinder(const NControllerDirectory& directory) : m_directory(directory) {}
    NController* Find(const std::string& name) const override { return m_directory.Find(name); }
    std::string GetDefaultControllerName() const override { return m_directory.GetDefaultControllerName(); }

private:
    // A reference, so the directory must outlive this finder.
    const NControllerDirectory& m_directory;
};

}  // namespace ZEL
