/*
 * Builds the message-level stack behind each served address of the link simulator: a message
 * controller that sends through the link, and a job runner and a machine coupled to each other.
 * Incoming payloads from the link are routed to their address's message controller. Start brings
 * up the line and then the ticker; Stop stops the ticker first, then the line.
 */
#include "KelvaneMessageSimulator.h"

namespace sim {

KelvaneMessageSimulator::KelvaneMessageSimulator(const std::vector<int>& addresses, int baud, SimMachineClock clock)
    : m_line(addresses, baud)
{
    std::vector<SimMachine*> machines;
    for (const int address : addresses) {
        // Addresses outside the link's range get no stack and their slots stay empty, so Messages,
        // Jobs and Machine are only for served addresses.
        if (address < 0 || address >= SimKelvaneController::kAddressCount)
            continue;
        const auto slot = static_cast<std::size_t>(address);
        m_messages[slot] = std::make_unique<SimMessageController>(
            [this, address](SimMessageController::Bytes payload) { Link().Send(address, std::move(payload)); });
        m_jobs[slot] = std::make_unique<SimJobRunner>(*m_messages[slot]);
        m_machines[slot] = std::make_unique<SimMachine>(*m_messages[slot]);
        // Every address shares the one path reader.
        Couple(*m_jobs[slot], *m_machines[slot], &m_pathReader);
        machines.push_back(m_machines[slot].get());
    }
    // With a manual clock there is no ticker: the test advances the machines itself.
    if (clock == SimMachineClock::RealTime)
        m_ticker = std::make_unique<SimMachineTicker>(std::move(machines));
    Link().SetReceiveHandler([this](int address, const SimKelvaneController::Bytes& payload) {
        // Payloads for an address out of range or without a stack are dropped.
        if (address >= 0 && address < SimKelvaneController::kAddressCount && m_messages[static_cast<std::size_t>(address)])
            m_messages[static_cast<std::size_t>(address)]->OnPayload(payload.data(), payload.size());
    });
}

void KelvaneMessageSimulator::Couple(SimJobRunner& jobs, SimMachine& machine, SimPathReader* reader)
{
    jobs.SetRunStartListener([&machine](const std::string& name) { machine.RunStarted(name); });
    if (reader) {
        jobs.SetRunTextListener([&machine, reader](int typeCode, const std::string& text) {
            // The value AwaitPath returns is handed back to FollowPath with the path once the
            // reader has it.
            const std::uint64_t run = machine.AwaitPath();
            reader->Read(typeCode, text, [&machine, run](const SimJobPath& path) { machine.FollowPath(path, run); });
        });
    } else {
        jobs.SetRunTextListener([&machine](int typeCode, const std::string& text) {
            machine.FollowPath(SimJobPath::Read(typeCode, text));
        });
    }
    jobs.SetRunEndListener([&machine] { machine.RunEnded(); });
    // The machine's run time running out ends the job runner's run, which in turn ends the
    // machine's run through the end listener.
    machine.SetRunTimeUpListener([&jobs] { jobs.RunTimeUp(); });
}

KelvaneMessageSimulator::~KelvaneMessageSimulator()
{
    Stop();
}

bool KelvaneMessageSimulator::Start()
{
    if (!m_line.Start())
        return false;
    // The ticker only starts once the line has started; a failed line start leaves it stopped.
    if (m_ticker)
        m_ticker->Start();
    return true;
}

void KelvaneMessageSimulator::Stop()
{
    if (m_ticker)
        m_ticker->Stop();
    m_line.Stop();
}

}  // namespace sim
