#pragma once
// The Motion Data window as the notification handler sees it: the controller texts of a /M run go there.

#include <string_view>

class IMotionDataWindow {
public:
    virtual ~IMotionDataWindow() = default;
    virtual bool Exists() const = 0;
    // Destroys the window if there is one and creates a new, empty one over the render view.
    virtual void Recreate() = 0;
    // Inserts the text at the end, the caret moved there first.
    virtual void Append(std::string_view text) = 0;
    // Empties the window and repaints it at once.
    virtual void Clear() = 0;
};
