#pragma once
// Runs an item's property sheet modally over the panel view. True when the user pressed OK; the pages then
// hold the edited values. The property sheet windows implement it; NoPropertySheetRunner stands in until
// they exist.

namespace ZEL {

class NControlProperties;

class IPropertySheetRunner {
public:
    virtual ~IPropertySheetRunner() = default;
    virtual bool RunModal(NControlProperties& sheet) = 0;
};

}  // namespace ZEL
