#pragma once
// What the preview document needs of the program around it: the framework's open (which empties the source view
// and sends hint 1), hints to every view, the Open Fiducial File dialog, and the source view's modified mark and
// save.

#include <optional>
#include <string>

class IPathScopeDocHost {
public:
    virtual ~IPathScopeDocHost() = default;

    // False when the file cannot be opened; the host has said why.
    virtual bool OpenBase(const std::string& path) = 0;
    // 1: the framework's read of the file has begun; 2: a job was opened (its read starts).
    virtual void UpdateAllViews(int hint) = 0;
    // "Open Fiducial File" with "Fiducial Files (*.trj)|*.trj|All Files (*.*)|*.*||"; none when cancelled.
    virtual std::optional<std::string> ChooseFiducialFile() = 0;
    virtual bool IsModified() const = 0;
    // The source view's Save (which may turn into Save As); false when nothing was written.
    virtual bool SaveSource() = 0;
};
