// Throughput of the Comtrell link (not run by ./test).
//
//   comtrell_bench [--size=BYTES] [--baud=N]
//
// 1. SendFile of a job (default 1 MB) to an rqsim process on a pseudo-terminal paced at the baud rate
//    (default 115200): payload bytes per second as a share of the line's limit (baud / 10). Aim: 0.9 or more.
// 2. The same job to the simulator on loopback TCP, unpaced, beside a plain socket copy of the same bytes.
// 3. A firmware module of the same size from a DBI file, downloaded in a firmware session to the paced rqsim
//    process and to the simulator on loopback TCP, unpaced.

#include "ComtrellControl.h"
#include "DbiFile.h"
#include "RqMachineSimulator.h"
#include "TempFolder.h"

#include <Registry.h>
#include <TcpListener.h>
#include <TcpStream.h>

#include <fmt/core.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Writes the connection entry that Connect is given by subkey name. The pty runs pass type 1 with
// the device name as Port; the TCP runs pass type 2, Port "Network" and the simulator's port. Baud
// is always written as 115200, whatever --baud says.
void AddConnection(const std::string& subkey, int type, const std::string& port, int ipPort) {
    using namespace platform;
    std::string key = "Control Panel\\Motionpanel\\Connections\\" + subkey;
    RegSetDword(HKEY_CURRENT_USER, key, "Type", static_cast<DWORD>(type));
    RegSetString(HKEY_CURRENT_USER, key, "Port", port);
    RegSetDword(HKEY_CURRENT_USER, key, "Baud", 115200);
    RegSetString(HKEY_CURRENT_USER, key, "IP", "127.0.0.1");
    RegSetDword(HKEY_CURRENT_USER, key, "IPPort", static_cast<DWORD>(ipPort));
}

std::string WriteJob(const TempFolder& home, std::size_t size) {
    std::string path = home / "bench.bin";
    std::string bytes(size, '\0');
    // Byte i is i * 31 truncated to a char. Because 31 is odd, every byte value occurs once in
    // each 256 bytes, including 0 and the frame bytes.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31);
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

// rqsim as a child process: its first output line is the device, then one line per thing received.
struct RqsimProcess {
    pid_t pid = -1;
    FILE* out = nullptr;
    int in = -1;

    // Wires the child's stdin and stdout to two pipes, then starts RQSIM_PROGRAM with the baud
    // argument. The parent keeps the write end of one pipe as in and reads the other through out.
    // The parent closes its copies of the child's ends, so end of file shows once the child's side
    // is gone.
    bool Start(int baud) {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        std::string baudArg = "--baud=" + std::to_string(baud);
        char* argv[] = {const_cast<char*>(RQSIM_PROGRAM), baudArg.data(), nullptr};
        int rc = posix_spawn(&pid, RQSIM_PROGRAM, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in = toChild[1];
        out = ::fdopen(fromChild[0], "r");
        return rc == 0;
    }
    // Blocks for one line of at most 511 characters and strips its line end. An empty result means
    // either end of output or an empty line, and the wait loops stop on either.
    std::string Line() {
        char line[512];
        if (std::fgets(line, sizeof line, out) == nullptr) return {};
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        return text;
    }
    // The child is signalled and reaped before the pipes are closed.
    ~RqsimProcess() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        if (out != nullptr) std::fclose(out);
        if (in >= 0) ::close(in);
    }
};

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes the device name from rqsim's first line and points connection 0000 at it. Timing runs from
// SendFile until rqsim prints a line starting with "job received". If rqsim's output ends first,
// the time up to then is returned.
double PacedPty(const TempFolder& home, const std::string& job, std::size_t size, int baud) {
    RqsimProcess rqsim;
    if (!rqsim.Start(baud)) return -1;
    AddConnection("0000", 1, rqsim.Line(), 0);
    ComtrellControl control;
    control.Connect("0000");
    auto start = Clock::now();
    control.SendFile(job, true);
    for (std::string line = rqsim.Line(); !line.empty(); line = rqsim.Line()) {
        if (line.rfind("job received", 0) == 0) break;
    }
    return SecondsSince(start);
}

double LoopbackTcp(const std::string& job) {
    sim::RqMachineSimulator simulator({true, 0, 0});
    simulator.Start();
    AddConnection("0001", 2, "Network", simulator.Port());
    ComtrellControl control;
    control.Connect("0001");
    auto start = Clock::now();
    control.SendFile(job, true);
    // The run is done when the simulator holds any job; the wait is capped at five minutes.
    simulator.WaitUntil([](const sim::RqMachine& m) { return !m.Jobs().empty(); }, std::chrono::minutes(5));
    double seconds = SecondsSince(start);
    control.Disconnect();
    simulator.Stop();
    return seconds;
}

constexpr const char* kConnections = "Control Panel\\Motionpanel\\Connections";

// A DBI file whose module MOTION holds the job's bytes; the connection's DBIFile points at it.
std::string WriteDbi(const TempFolder& home, std::size_t size) {
    std::string path = home / "bench.dbi";
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31);
    DbiFile::Write(path, "1.1", "RQ32", {{{"MOTION", 3, "9.99", 0}, "RQ32", bytes}});
    return path;
}

double PacedPtyModule(const std::string& dbi, int baud) {
    RqsimProcess rqsim;
    if (!rqsim.Start(baud)) return -1;
    AddConnection("0002", 1, rqsim.Line(), 0);
    // The DBIFile value of connection 0002 names the file from WriteDbi. PrepareConnect(true) is
    // called before Connect. A failed start, or a "module refused" line, gives -1; otherwise the
    // time runs to "module stored".
    platform::RegSetString(platform::HKEY_CURRENT_USER, kConnections + std::string("\\0002"), "DBIFile", dbi);
    ComtrellControl control;
    control.PrepareConnect(true);
    control.Connect("0002");
    auto start = Clock::now();
    if (!control.StartModuleDownload("MOTION", false)) return -1;
    for (std::string line = rqsim.Line(); !line.empty(); line = rqsim.Line()) {
        if (line.rfind("module stored", 0) == 0) break;
        if (line.rfind("module refused", 0) == 0) return -1;
    }
    return SecondsSince(start);
}

double LoopbackTcpModule(const std::string& dbi) {
    sim::RqMachineSimulator simulator({true, 0, 0});
    simulator.Start();
    AddConnection("0003", 2, "Network", simulator.Port());
    platform::RegSetString(platform::HKEY_CURRENT_USER, kConnections + std::string("\\0003"), "DBIFile", dbi);
    ComtrellControl control;
    control.PrepareConnect(true);
    control.Connect("0003");
    auto start = Clock::now();
    control.StartModuleDownload("MOTION", false);
    simulator.WaitUntil(
        [](const sim::RqMachine& m) {
            const sim::RqModule* module = m.Firmware().FindModule("MOTION");
            // Done when module MOTION in the simulated firmware carries version "9.99", the
            // version WriteDbi wrote.
            return module != nullptr && module->version == "9.99";
        },
        std::chrono::minutes(5));
    double seconds = SecondsSince(start);
    control.Disconnect();
    simulator.Stop();
    return seconds;
}

// Baseline: the same byte count written through one loopback socket while a thread reads it.
// Timing starts before the reader thread starts and ends at its join.
double PlainSocketCopy(std::size_t size) {
    platform::TcpListener listener;
    listener.Listen("127.0.0.1", 0);
    platform::TcpStream client, server;
    client.Connect("127.0.0.1", listener.Port(), 5000);
    listener.Accept(server, 5000);
    std::vector<std::uint8_t> bytes(size, 0x5A);
    auto start = Clock::now();
    std::thread reader([&] {
        std::vector<std::uint8_t> got(size);
        server.Read(got.data(), got.size(), {60000, 5000});
    });
    client.Write(bytes.data(), bytes.size(), 60000);
    reader.join();
    return SecondsSince(start);
}

// Accepts only name=value where the whole value is a positive decimal number. "--size=0" or
// "--size=1k" fall through to the usage message.
bool Option(const std::string& arg, const char* name, long& value) {
    std::string prefix = std::string(name) + "=";
    if (arg.rfind(prefix, 0) != 0) return false;
    auto [end, error] = std::from_chars(arg.data() + prefix.size(), arg.data() + arg.size(), value);
    return error == std::errc() && end == arg.data() + arg.size() && value > 0;
}

}  // namespace

// Options may come in any order and may repeat, with the last value kept. Anything else prints the
// usage and exits with 2.
int main(int argc, char** argv) {
    long size = 1024 * 1024;
    long baud = 115200;
    for (int i = 1; i < argc; ++i) {
        if (!Option(argv[i], "--size", size) && !Option(argv[i], "--baud", baud)) {
            fmt::print(stderr, "usage: comtrell_bench [--size=BYTES] [--baud=N]\n");
            return 2;
        }
    }
    TempFolder home(true);
    std::string job = WriteJob(home, static_cast<std::size_t>(size));
    // Each byte on the serial line takes ten bit times, so 115200 baud carries at most 11520 bytes
    // per second.
    double limit = baud / 10.0;
    fmt::print("job of {} bytes\n", size);
    double paced = PacedPty(home, job, static_cast<std::size_t>(size), static_cast<int>(baud));
    fmt::print("pty at {} baud:   {:.2f} s, {:.0f} payload bytes/s, {:.3f} of the line's {:.0f} bytes/s (aim 0.9)\n",
               baud, paced, size / paced, size / paced / limit, limit);
    double tcp = LoopbackTcp(job);
    double plain = PlainSocketCopy(static_cast<std::size_t>(size));
    fmt::print("loopback TCP, unpaced: {:.3f} s, {:.1f} MB/s\n", tcp, size / tcp / 1e6);
    fmt::print("plain socket copy:     {:.3f} s, {:.1f} MB/s\n", plain, size / plain / 1e6);

    // The module runs reuse the job's size and byte pattern, so their rates compare directly with
    // the job runs.
    std::string dbi = WriteDbi(home, static_cast<std::size_t>(size));
    double module = PacedPtyModule(dbi, static_cast<int>(baud));
    fmt::print("module download, pty at {} baud: {:.2f} s, {:.0f} payload bytes/s, {:.3f} of the line's limit "
               "(aim 0.9)\n", baud, module, size / module, size / module / limit);
    double moduleTcp = LoopbackTcpModule(dbi);
    fmt::print("module download, loopback TCP, unpaced: {:.3f} s, {:.1f} MB/s\n", moduleTcp, size / moduleTcp / 1e6);
    return 0;
}
