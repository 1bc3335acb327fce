#pragma once
// The faults one simulated controller address can be told to show. Persistent faults hold until
// they are switched off; counted faults spoil that many of the next frames they apply to and then
// wear off, so a test can watch the master recover.

#include <chrono>

namespace sim {

class SimFaultSettings {
public:
    // Silent: the address answers nothing at all, as if the controller were unplugged.
    void SetSilent(bool on) { m_silent = on; }
    bool IsSilent() const { return m_silent; }

    // Result sent in the connection answer: 0 accepts, anything else (1..31) refuses.
    void SetConnectionResult(int result) { m_connectionResult = result; }
    int ConnectionResult() const { return m_connectionResult; }

    // The next `count` controller CDMs carry a spoiled FCS.
    void InjectBadFcs(int count) { m_badFcs += count; }
    // The next `count` controller CDMs carry the start byte the master does not expect.
    void InjectWrongStartByte(int count) { m_wrongStart += count; }
    // The next `count` replies that should acknowledge a master CDM carry the old toggle instead.
    void InjectWrongToggle(int count) { m_wrongToggle += count; }
    // The next CLM is answered with a synchronization request.
    void RequestSynchronization() { m_syncRequest = true; }
    // The next answer leaves `delay` late, as from a controller whose transmitter stalls; the answers
    // behind it wait on the line behind it.
    void DelayNextAnswer(std::chrono::milliseconds delay) { m_answerDelay = delay; }

    // Each Take* reports whether the fault applies to the frame at hand and uses it up.
    bool TakeBadFcs() { return Take(m_badFcs); }
    bool TakeWrongStartByte() { return Take(m_wrongStart); }
    bool TakeWrongToggle() { return Take(m_wrongToggle); }
    bool TakeSynchronizationRequest();
    std::chrono::milliseconds TakeAnswerDelay();

private:
    static bool Take(int& count);

    bool m_silent = false;
    int m_connectionResult = 0;
    int m_badFcs = 0;
    int m_wrongStart = 0;
    int m_wrongToggle = 0;
    bool m_syncRequest = false;
    std::chrono::milliseconds m_answerDelay{0};
};

}  // namespace sim
