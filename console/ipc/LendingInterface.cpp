/*
 * Carries out the lending commands of the common message against the controller directory, the
 * passthrough buffers and the raw port. HandleCommonMessageCommand sends each command to its
 * handler. Each handler reads its atoms from the request table and, where it answers with text,
 * adds atoms to the reply table, returning the new atom or a packed value as the result. An empty
 * optional means the request could not be decoded, and 0 means the request was understood but
 * could not be carried out. Open either configures the raw port or opens a temporary controller,
 * Send and Receive move bytes as atom data, and Close ends only temporary controllers.
 */
#include "LendingInterface.h"

#include "CommonMessage.h"

#include "NControllerDirectory.h"
#include "NCCPMessage.h"
#include "NRealKelvane.h"
#include "PassthroughBuffers.h"
#include "RawPortLender.h"
#include "RawPortSettings.h"

namespace ZEL {
namespace {

std::optional<std::string> AtomText(const platform::AtomTable& atoms, std::uint32_t value)
{
    // Atoms are 16-bit and never 0, so anything else is refused before the table is looked up.
    if (value == 0 || value > 0xFFFF)
        return std::nullopt;
    return atoms.Find(static_cast<std::uint16_t>(value));
}

bool IsTemporary(const std::string& name)
{
    return name.starts_with(NControllerDirectory::kTemporaryPrefix);
}

}  // namespace

LendingInterface::LendingInterface(NControllerDirectory& directory, PassthroughBuffers& passthrough,
                                   RawPortLender& rawPort)
    : m_directory(directory), m_passthrough(passthrough), m_rawPort(rawPort)
{
}

bool LendingInterface::IsLendingCommand(std::uint32_t command)
{
    return command == kCommandLendOpen || command == kCommandLendSend || command == kCommandLendReceive ||
           command == kCommandLendClose || command == kCommandRawProgress;
}

std::optional<std::uint32_t> LendingInterface::HandleCommonMessageCommand(std::uint32_t command, std::uint32_t lParam,
                                                                          const platform::AtomTable& request,
                                                                          platform::AtomTable& reply)
{
    switch (command) {
    case kCommandLendOpen:
        return Open(lParam, request, reply);
    case kCommandLendSend:
        return Send(lParam, request);
    case kCommandLendReceive:
        return Receive(lParam, request, reply);
    case kCommandLendClose:
        return Close(lParam, request);
    case kCommandRawProgress:
        return m_rawPort.Progress();
    default:
        return 0u;
    }
}

LendingInterface::Result LendingInterface::Open(std::uint32_t lParam, const platform::AtomTable& request,
                                                platform::AtomTable& reply)
{
    const auto text = AtomText(request, lParam);
    const auto open = text ? ParseLendOpenText(*text) : std::nullopt;
    if (!open)
        return std::nullopt;
    // Whatever was lent on the raw port is closed first, whichever mode the new open uses.
    m_rawPort.Close();
    // A non-zero mode lends the raw port. The answer is the atom of kRawPortMarker, and the caller
    // then uses that name with Send and Close.
    if (open->mode != 0) {
        m_rawPort.Configure(open->line);
        return reply.Add(kRawPortMarker);
    }
    NRealKelvane* controller = m_directory.OpenTemporary(open->line.port, open->line.baud);
    if (!controller)
        return 0u;
    return reply.Add(controller->GetName());
}

LendingInterface::Result LendingInterface::Send(std::uint32_t lParam, const platform::AtomTable& request)
{
    const auto data = DecodeAtomData(request, lParam);
    if (!data)
        return std::nullopt;
    // For the raw port, a false return from its send becomes 0, and a true return becomes 1.
    if (data->name == kRawPortMarker)
        return m_rawPort.Send(data->bytes) ? 1u : 0u;
    return SendToController(data->name, data->bytes);
}

// The bytes are staged in a message of their own: the raw port's send buffer may be on the line.
std::uint32_t LendingInterface::SendToController(const std::string& name, const AtomBytes& bytes)
{
    NRealKelvane* controller = m_directory.FindReal(name);
    if (!controller)
        return 0;
    NCCPMessage message(kMessagePassthrough);
    message.PutInt(PassthroughBuffers::kPassthroughData);
    message.PutBytes(bytes.data(), bytes.size());
    try {
        // Any exception from the send, including a timeout, is turned into the result 0, so the
        // message answer is still sent.
        controller->SendAndWait(message, kPassthroughSendFlags, kPassthroughTimeoutMs);
        return 1;
    } catch (...) {
        return 0;
    }
}

// Takes no more than the answer can carry: what does not fit stays for the next call.
LendingInterface::Result LendingInterface::Receive(std::uint32_t lParam, const platform::AtomTable& request,
                                                   platform::AtomTable& reply)
{
    // The low 16 bits name the controller atom, and the high 16 bits give how many bytes are
    // wanted. 0x0100C001 asks for 256 bytes from the controller named by atom 0xC001, and a name
    // atom of 0 takes the first controller with data waiting.
    const std::uint32_t nameAtom = lParam & 0xFFFF;
    const std::size_t wanted = lParam >> 16;
    NController* controller = nullptr;
    if (nameAtom != 0) {
        const auto name = AtomText(request, nameAtom);
        if (!name)
            return std::nullopt;
        controller = m_directory.Find(*name);
    } else {
        controller = FirstWithData();
    }
    if (!controller)
        return 0u;
    AtomBytes bytes = m_passthrough.PeekPassthroughData(*controller, wanted);
    // Cutting to the encodable prefix keeps EncodeAtomData within kMaxEncodedAtomData, so the
    // answer never fails only because it is too long.
    bytes.resize(EncodablePrefix(bytes, kMaxEncodedAtomData));
    if (bytes.empty())
        return 0u;
    const std::uint32_t value = EncodeAtomData(reply, controller->GetName(), bytes);
    // The data is taken from the buffer only after its atoms are in the reply. If encoding fails,
    // the bytes stay for the next receive.
    if (value != 0)
        m_passthrough.TakePassthroughData(*controller, bytes.size());
    return value;
}

NController* LendingInterface::FirstWithData() const
{
    for (NController* controller : m_directory.Controllers()) {
        if (m_passthrough.HasPassthroughData(*controller))
            return controller;
    }
    return nullptr;
}

LendingInterface::Result LendingInterface::Close(std::uint32_t lParam, const platform::AtomTable& request)
{
    const auto name = AtomText(request, lParam);
    if (!name)
        return std::nullopt;
    if (*name == kRawPortMarker)
        return 0u;   // the raw port stays open until the next open command or an empty send
    NController* controller = m_directory.Find(*name);
    // A name that is not found, or names a controller that is not temporary, still answers 0 and
    // leaves everything as it was. Its buffered data is forgotten while the controller object
    // still exists, and then the controller is closed.
    if (controller && IsTemporary(controller->GetName())) {
        m_passthrough.Forget(*controller);
        m_directory.CloseTemporary(controller);
    }
    return 0u;
}

}  // namespace ZEL
