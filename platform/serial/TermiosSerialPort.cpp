#include "TermiosSerialPort.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

struct Speed {
    int baud;
    speed_t code;
};

constexpr Speed kSpeeds[] = {
    {50, B50},         {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},       {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},     {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},   {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000}, {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

std::optional<speed_t> SpeedCode(int baud)
{
    for (const Speed& speed : kSpeeds)
        if (speed.baud == baud)
            return speed.code;
    return std::nullopt;
}

int BaudOf(speed_t code)
{
    for (const Speed& speed : kSpeeds)
        if (speed.code == code)
            return speed.baud;
    return 0;
}

constexpr tcflag_t kFormatBits = CSIZE | PARENB | PARODD | CSTOPB;

tcflag_t DataBitsFlag(int dataBits)
{
    switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

int DataBitsOf(tcflag_t cflag)
{
    switch (cflag & CSIZE) {
    case CS5: return 5;
    case CS6: return 6;
    case CS7: return 7;
    default: return 8;
    }
}

LineSettings SettingsOf(const termios& t)
{
    LineSettings settings;
    settings.baud = BaudOf(::cfgetospeed(&t));
    settings.dataBits = DataBitsOf(t.c_cflag);
    settings.parity = !(t.c_cflag & PARENB) ? Parity::None : (t.c_cflag & PARODD) ? Parity::Odd : Parity::Even;
    settings.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    settings.checkParity = (t.c_iflag & INPCK) != 0;
    return settings;
}

// Raw, no flow control of any kind, modem status ignored. VMIN 1 makes an empty non-blocking
// read fail with EAGAIN, so that a read of 0 bytes can only mean end of file (a hung-up line).
void MakeRaw(termios& t)
{
    ::cfmakeraw(&t);
    t.c_cflag &= ~CRTSCTS;
    t.c_cflag |= CLOCAL | CREAD;
    t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | PARMRK | IGNPAR | IGNBRK | BRKINT | ISTRIP);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
}

void SetLine(termios& t, const LineSettings& settings, speed_t speed, bool hardwareFlow)
{
    MakeRaw(t);
    if (hardwareFlow)
        t.c_cflag |= CRTSCTS;
    t.c_cflag &= ~kFormatBits;
    t.c_cflag |= DataBitsFlag(settings.dataBits);
    if (settings.parity != Parity::None)
        t.c_cflag |= PARENB;
    if (settings.parity == Parity::Odd)
        t.c_cflag |= PARODD;
    if (settings.stopBits == 2)
        t.c_cflag |= CSTOPB;
    // Bad bytes and breaks are marked in the input (FF 00 x); a real 0xFF then comes doubled.
    if (settings.checkParity)
        t.c_iflag |= INPCK | PARMRK;
    ::cfsetospeed(&t, speed);
    ::cfsetispeed(&t, speed);
}

bool IsPseudoTerminalSlave(int fd)
{
    constexpr unsigned kFirstSlaveMajor = 136;   // Unix98 pseudo-terminal slaves use majors 136..143
    constexpr unsigned kLastSlaveMajor = 143;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode))
        return false;
    const unsigned deviceMajor = major(status.st_rdev);
    return deviceMajor >= kFirstSlaveMajor && deviceMajor <= kLastSlaveMajor;
}

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
}

std::chrono::milliseconds Milliseconds(int value)
{
    return std::chrono::milliseconds(std::max(value, 0));
}

}  // namespace

TermiosSerialPort::TermiosSerialPort() : m_wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

TermiosSerialPort::~TermiosSerialPort()
{
    Close();
}

bool TermiosSerialPort::Fail(std::uint32_t error)
{
    m_lastError = error;
    return false;
}

bool TermiosSerialPort::Open(const std::string& device)
{
    if (IsOpen())
        return Fail(EBUSY);
    if (!m_wake.Valid())
        m_wake.Reset(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!m_wake.Valid())
        return Fail(errno);

    UniqueFd fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Valid())
        return Fail(errno);
    if (!::isatty(fd.Get()))
        return Fail(ENOTTY);
    if (!Lock(fd.Get()))
        return false;
    m_pseudoTerminal = IsPseudoTerminalSlave(fd.Get());
    m_fd = std::move(fd);
    if (!ApplyRawMode()) {
        const std::uint32_t error = m_lastError;
        Close();
        return Fail(error);
    }
    HoldModemLinesOff();
    m_overruns = OverrunCount();
    return true;
}

// TIOCEXCL keeps other users out, but not root; the flock keeps out every opener that asks for it,
// this class included.
bool TermiosSerialPort::Lock(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return Fail(errno == EWOULDBLOCK ? EBUSY : errno);
    if (::ioctl(fd, TIOCEXCL) != 0)
        return Fail(errno);
    return true;
}

bool TermiosSerialPort::ApplyRawMode()
{
    termios t{};
    if (::tcgetattr(m_fd.Get(), &t) != 0)
        return Fail(errno);
    MakeRaw(t);
    if (::tcsetattr(m_fd.Get(), TCSANOW, &t) != 0 || ::tcgetattr(m_fd.Get(), &t) != 0)
        return Fail(errno);
    m_settings = SettingsOf(t);
    m_marksErrors = false;
    m_parmrk.Reset();
    return true;
}

// The line runs with DTR and RTS off. A pseudo-terminal has no modem lines and refuses the call,
// which is no fault.
void TermiosSerialPort::HoldModemLinesOff()
{
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)::ioctl(m_fd.Get(), TIOCMBIC, &lines);
}

void TermiosSerialPort::Close()
{
    m_hardwareFlow = false;
    if (!IsOpen())
        return;
    // The exclusive flag belongs to the device, not to this descriptor: it outlives the close while
    // someone else (the pseudo-terminal pair, say) still holds the device open.
    (void)::ioctl(m_fd.Get(), TIOCNXCL);
    m_fd.Reset();
    m_parmrk.Reset();
    m_overruns.reset();
    m_hungUp = false;
}

bool TermiosSerialPort::Configure(const LineSettings& settings)
{
    if (!IsOpen())
        return Fail(EBADF);
    const std::optional<speed_t> speed = SpeedCode(settings.baud);
    if (!speed)
        return Fail(kErrorBaudNotTaken);
    if (settings.dataBits < 5 || settings.dataBits > 8 || (settings.stopBits != 1 && settings.stopBits != 2))
        return Fail(EINVAL);

    termios previous{};
    if (::tcgetattr(m_fd.Get(), &previous) != 0)
        return Fail(errno);
    termios wanted = previous;
    SetLine(wanted, settings, *speed, m_hardwareFlow);
    return Apply(wanted, previous, settings);
}

// Applies wanted and reads it back: a driver may quietly keep another rate or format, in which case
// the previous settings are put back. A pseudo-terminal always drops parity and forces 8 data bits
// (and the C library then reports EINVAL although the rest was applied): it has no line to keep them for.
bool TermiosSerialPort::Apply(const termios& wanted, const termios& previous, const LineSettings& settings)
{
    const int fd = m_fd.Get();
    const bool set = ::tcsetattr(fd, TCSANOW, &wanted) == 0;
    const std::uint32_t setError = set ? 0 : errno;
    termios taken{};
    std::uint32_t refusal = 0;
    if (!set && !(m_pseudoTerminal && setError == EINVAL))
        refusal = setError;
    else if (::tcgetattr(fd, &taken) != 0)
        refusal = errno;
    else if (::cfgetospeed(&taken) != ::cfgetospeed(&wanted))
        refusal = kErrorBaudNotTaken;
    else if (!m_pseudoTerminal && (taken.c_cflag & kFormatBits) != (wanted.c_cflag & kFormatBits))
        refusal = EINVAL;
    if (refusal != 0) {
        (void)::tcsetattr(fd, TCSANOW, &previous);
        return Fail(refusal);
    }
    m_settings = settings;
    m_marksErrors = (taken.c_iflag & PARMRK) != 0;
    m_parmrk.Reset();
    return true;
}

std::size_t TermiosSerialPort::Write(const std::uint8_t* data, std::size_t length, int timeoutMs)
{
    if (!IsOpen()) {
        Fail(EBADF);
        return 0;
    }
    const auto deadline = Clock::now() + Milliseconds(timeoutMs);
    std::size_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(m_fd.Get(), data + written, length - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            Fail(errno);   // EIO once the line has hung up
            if (errno == EIO || errno == ENXIO || errno == ENODEV)
                m_hungUp = true;
            break;
        }
        if (Clock::now() >= deadline) {
            Fail(ETIMEDOUT);
            break;
        }
        const Wait wait = WaitFor(POLLOUT, false, deadline);
        if (wait.woken) {
            Fail(ECANCELED);
            break;
        }
        if (wait.events & (POLLHUP | POLLERR | POLLNVAL)) {
            Fail(EIO);
            m_hungUp = true;
            break;
        }
    }
    return written;
}

ReadResult TermiosSerialPort::Read(std::uint8_t* buffer, std::size_t maxCount, const ReadTimeouts& timeouts)
{
    ReadResult result;
    if (!IsOpen()) {
        Fail(EBADF);
        result.status = ReadStatus::Failed;
        return result;
    }
    // A hang-up is reported by poll before the read that confirms it, so one more read follows it.
    enum class Line { Live, HangUpReported, HungUp };
    Line line = Line::Live;
    // A read that may wait looks at the line first: a reply is rarely there the moment its request
    // has been written, and the poll that would follow an empty read finds the bytes anyway. That
    // keeps a poll's reply to one wait and one read. A wait that ran its whole time-out saw nothing
    // arrive: a read then would only say so again.
    bool readNow = timeouts.firstByteMs <= 0;
    bool silent = false;
    auto deadline = Clock::now() + Milliseconds(timeouts.firstByteMs);
    for (;; readNow = true) {
        if (line != Line::HungUp && result.count < maxCount && readNow && !silent) {
            const Chunk chunk = ReadAvailable(buffer + result.count, maxCount - result.count, result.errors);
            if (chunk.failed) {
                result.status = ReadStatus::Failed;
                break;
            }
            if (chunk.hungUp || line == Line::HangUpReported)
                line = Line::HungUp;
            if (chunk.count > 0) {
                result.count += chunk.count;
                deadline = Clock::now() + Milliseconds(timeouts.intervalMs);
            }
        }
        if (result.count == maxCount) {
            result.status = ReadStatus::Complete;
            break;
        }
        if (WakeSet()) {
            result.status = ReadStatus::Woken;
            break;
        }
        if (Clock::now() >= deadline) {
            result.status = result.count > 0 ? ReadStatus::Interval : ReadStatus::TimedOut;
            break;
        }
        // A hung-up line stays poll-ready for good: from here on only the wake descriptor is
        // polled, so the rest of the time-out passes asleep.
        const Wait wait = WaitFor(POLLIN, line == Line::HungUp, deadline);
        if (wait.woken) {
            result.status = ReadStatus::Woken;
            break;
        }
        silent = wait.timedOut;
        if ((wait.events & POLLHUP) && line == Line::Live) {
            line = Line::HangUpReported;
        } else if (wait.events & (POLLERR | POLLNVAL)) {
            Fail(EIO);
            result.status = ReadStatus::Failed;
            break;
        }
    }
    TakeOverrunCount(result.errors);
    return result;
}

TermiosSerialPort::Chunk TermiosSerialPort::ReadAvailable(std::uint8_t* buffer, std::size_t room, LineErrors& errors)
{
    Chunk chunk;
    while (chunk.count < room) {
        std::uint8_t* at = buffer + chunk.count;
        const std::size_t asked = room - chunk.count;
        const ssize_t n = ::read(m_fd.Get(), at, asked);
        if (n > 0) {
            // Decoding in place is safe: it never writes ahead of what it has read.
            chunk.count += m_marksErrors ? m_parmrk.Decode(at, static_cast<std::size_t>(n), at, errors)
                                         : static_cast<std::size_t>(n);
            // A short read took all the line discipline had; another would only fail with EAGAIN.
            if (static_cast<std::size_t>(n) < asked)
                break;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            break;
        if (n == 0 || errno == EIO) {
            chunk.hungUp = true;
            m_hungUp = true;
            break;
        }
        Fail(errno);
        chunk.failed = true;
        break;
    }
    return chunk;
}

TermiosSerialPort::Wait TermiosSerialPort::WaitFor(short events, bool portHungUp, Clock::time_point deadline)
{
    pollfd entries[2] = {{m_wake.Get(), POLLIN, 0}, {m_fd.Get(), events, 0}};
    const nfds_t count = portHungUp ? 1 : 2;
    Wait wait;
    const int ready = ::poll(entries, count, MillisecondsUntil(deadline));
    if (ready <= 0) {
        wait.timedOut = ready == 0;   // a signal tells nothing: the caller reads and looks at the clock again
        return wait;
    }
    wait.woken = (entries[0].revents & POLLIN) != 0;
    wait.events = entries[1].revents;
    return wait;
}

void TermiosSerialPort::Purge(bool input, bool output)
{
    if (!IsOpen() || (!input && !output))
        return;
    (void)::tcflush(m_fd.Get(), input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH);
    if (input)
        m_parmrk.Reset();
}

// The flag is set before the descriptor is written and cleared before it is drained, so a Wake that
// starts after a ClearWake has begun leaves one of the two set: the flag for the read loop, the
// descriptor for a blocked poll.
void TermiosSerialPort::Wake()
{
    m_wakeSet.store(true);
    const std::uint64_t one = 1;
    (void)::write(m_wake.Get(), &one, sizeof one);
}

void TermiosSerialPort::ClearWake()
{
    m_wakeSet.store(false);
    std::uint64_t count = 0;
    (void)::read(m_wake.Get(), &count, sizeof count);
}

bool TermiosSerialPort::SetHardwareFlowControl(bool on)
{
    if (!IsOpen())
        return Fail(EBADF);
    termios t{};
    if (::tcgetattr(m_fd.Get(), &t) != 0)
        return Fail(errno);
    if (on)
        t.c_cflag |= CRTSCTS;
    else
        t.c_cflag &= ~CRTSCTS;
    // A pseudo-terminal keeps no flow control and the C library may then report EINVAL: nothing to switch.
    if (::tcsetattr(m_fd.Get(), TCSANOW, &t) != 0 && !(m_pseudoTerminal && errno == EINVAL))
        return Fail(errno);
    m_hardwareFlow = on;
    return true;
}

// A pseudo-terminal has no modem lines and refuses the calls, which is no fault.
bool TermiosSerialPort::SetModemLines(bool dtr, bool rts)
{
    if (!IsOpen())
        return Fail(EBADF);
    int raise = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
    int drop = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
    if (m_hardwareFlow) {   // the driver moves RTS itself
        raise &= ~TIOCM_RTS;
        drop &= ~TIOCM_RTS;
    }
    const bool raised = raise == 0 || ::ioctl(m_fd.Get(), TIOCMBIS, &raise) == 0;
    const int raiseError = errno;
    const bool dropped = drop == 0 || ::ioctl(m_fd.Get(), TIOCMBIC, &drop) == 0;
    if (m_pseudoTerminal)
        return true;
    if (!raised)
        return Fail(raiseError);
    return dropped || Fail(errno);
}

std::size_t TermiosSerialPort::InputWaiting() const
{
    int count = 0;
    return IsOpen() && ::ioctl(m_fd.Get(), FIONREAD, &count) == 0 && count > 0 ? static_cast<std::size_t>(count) : 0;
}

std::size_t TermiosSerialPort::OutputWaiting() const
{
    int count = 0;
    return IsOpen() && ::ioctl(m_fd.Get(), TIOCOUTQ, &count) == 0 && count > 0 ? static_cast<std::size_t>(count) : 0;
}

bool TermiosSerialPort::OutputHeldByCts() const
{
    int lines = 0;
    if (!IsOpen() || !m_hardwareFlow || m_pseudoTerminal || ::ioctl(m_fd.Get(), TIOCMGET, &lines) != 0)
        return false;
    return (lines & TIOCM_CTS) == 0;
}

std::optional<unsigned long> TermiosSerialPort::OverrunCount() const
{
    serial_icounter_struct counts{};
    if (::ioctl(m_fd.Get(), TIOCGICOUNT, &counts) != 0)
        return std::nullopt;
    return static_cast<unsigned long>(counts.overrun) + static_cast<unsigned long>(counts.buf_overrun);
}

void TermiosSerialPort::TakeOverrunCount(LineErrors& errors)
{
    if (!m_overruns || !IsOpen())
        return;
    const std::optional<unsigned long> now = OverrunCount();
    if (now && *now != *m_overruns)
        errors.overrun = true;
    m_overruns = now;
}

}  // namespace platform
