#pragma once
// Where a console notes, per controller, the job it is sending, for as long as the controller takes that job
// in. A console that ends in the middle of a transfer (closed, killed, the PC restarted) cannot send the rest,
// and a console started later has none of the job's text: the note it finds tells it that the transfer the
// controller is still taking in is one it can never complete, so it has the controller abort it.

#include <optional>
#include <string>

namespace ZEL {

class ITransferNotes {
public:
    virtual ~ITransferNotes() = default;
    // The controller of that name (Windows-1252) takes in the job of that title (as the user wrote it, UTF-8).
    virtual void Keep(const std::string& controllerName, const std::string& title) = 0;
    // The controller takes in no job of this console's any more.
    virtual void Drop(const std::string& controllerName) = 0;
    // The title of the job noted for that controller, when there is one.
    virtual std::optional<std::string> Find(const std::string& controllerName) const = 0;
};

}  // namespace ZEL
