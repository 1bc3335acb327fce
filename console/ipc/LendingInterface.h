#pragma once
// The lending commands of the common message: another program of this user opens a controller (or the
// raw COM port), sends bytes to it, collects the bytes it sends back and closes it. Atoms arrive in the
// request's table and answers go into the reply's table. User-interface thread only.

#include "AtomData.h"
#include "AtomTable.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ZEL {

class NController;
class NControllerDirectory;
class PassthroughBuffers;
class RawPortLender;

// Names the raw port wherever a controller name would stand.
constexpr const char* kRawPortMarker = "\n\nVXR HPGL\r\r";

class LendingInterface {
public:
    static constexpr int kPassthroughTimeoutMs = 5000;
    static constexpr int kPassthroughSendFlags = 2;   // priority 2, no reply wanted

    LendingInterface(NControllerDirectory& directory, PassthroughBuffers& passthrough, RawPortLender& rawPort);

    // The message result of command 5, 6, 7, 8 or 10 (0 for what it cannot do); nothing, with nothing
    // changed, when the request cannot be decoded (a missing atom, malformed atom data or open text).
    std::optional<std::uint32_t> HandleCommonMessageCommand(std::uint32_t command, std::uint32_t lParam,
                                                            const platform::AtomTable& request,
                                                            platform::AtomTable& reply);

    // True for the commands above.
    static bool IsLendingCommand(std::uint32_t command);

private:
    using Result = std::optional<std::uint32_t>;

    Result Open(std::uint32_t lParam, const platform::AtomTable& request, platform::AtomTable& reply);
    Result Send(std::uint32_t lParam, const platform::AtomTable& request);
    std::uint32_t SendToController(const std::string& name, const AtomBytes& bytes);
    Result Receive(std::uint32_t lParam, const platform::AtomTable& request, platform::AtomTable& reply);
    Result Close(std::uint32_t lParam, const platform::AtomTable& request);
    NController* FirstWithData() const;

    NControllerDirectory& m_directory;
    PassthroughBuffers& m_passthrough;
    RawPortLender& m_rawPort;
};

}  // namespace ZEL
