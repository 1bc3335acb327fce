/*
 * Reads a configuration file whole and sends it to a controller as one configuration message,
 * waiting for the transaction; file and transaction failures come back as false.
 */
#include "PConfigurationSender.h"

#include "NRealKelvane.h"
#include "NTransactionException.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace ZEL {

bool PConfigurationSender::Send(NRealKelvane& controller, const std::string& path)
{
    std::string bytes;
    if (!ReadWhole(path, bytes))
        return false;
    try {
        controller.SendAndWait(BuildMessage(bytes), 0, kTimeoutMs);
        return true;
    } catch (const NTransactionException&) {
        return false;
    }
}

NCCPMessage PConfigurationSender::BuildMessage(const std::string& bytes)
{
    NCCPMessage message(kMessageConfiguration);
    message.PutInt(1);
    message.PutBytes(bytes.data(), bytes.size());
    return message;
}

std::string PConfigurationSender::FolderOf(const std::string& path)
{
    const auto separator = path.find_last_of('/');
    // "/etc/a.cfg" gives "/etc", "/a.cfg" gives an empty string, and a name with no separator also
    // gives an empty string.
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

bool PConfigurationSender::ReadWhole(const std::string& path, std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[4096];
    bool ok = true;
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            // Appended, so bytes keeps whatever it held before the call.
            bytes.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0) {
            break;
        } else if (errno != EINTR) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace ZEL
