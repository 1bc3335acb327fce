#pragma once
// How panel controls find their controller: by name, anew at every use, so that a controller that has gone
// is simply not found. The controller directory is the finder of the running console.

#include <string>

namespace ZEL {

class NController;

class IControllerFinder {
public:
    virtual ~IControllerFinder() = default;
    // An empty name means the default controller; null when there is no such controller.
    virtual NController* Find(const std::string& name) const = 0;
    // The name of the controller an empty name stands for.
    virtual std::string GetDefaultControllerName() const = 0;
};

}  // namespace ZEL
