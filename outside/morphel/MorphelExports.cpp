// The C functions of the library over a table of sessions.

#include "CMorphelSession.h"
#include "CTranslator.h"
#include "Morphel.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

// The sessions by handle. A call takes its session out under the lock and works on it outside, so sessions on
// different threads never wait for each other; ending a session while another thread steps it keeps it alive
// until that step returns.
class SessionTable {
public:
    // Function-local static, so the table is built on the first call from any export and that
    // construction is done once even when threads race.
    static SessionTable& Instance()
    {
        static SessionTable table;
        return table;
    }
    int Add(std::shared_ptr<CMorphelSession> session)
    {
        std::lock_guard lock(m_lock);
        // Keeps every handle at 1 or above, since 0 is the answer MorphelStart gives when no
        // session was made.
        if (m_next <= 0)
            m_next = 1;
        const int handle = m_next++;
        m_sessions[handle] = std::move(session);
        return handle;
    }
    std::shared_ptr<CMorphelSession> Find(int handle)
    {
        std::lock_guard lock(m_lock);
        auto it = m_sessions.find(handle);
        // Returns a copy of the shared pointer, so the caller keeps the session alive after the
        // lock is released, even if MorphelEnd removes it meanwhile.
        return it == m_sessions.end() ? nullptr : it->second;
    }
    std::shared_ptr<CMorphelSession> Remove(int handle)
    {
        std::lock_guard lock(m_lock);
        auto it = m_sessions.find(handle);
        if (it == m_sessions.end())
            return nullptr;
        // Moving the pointer out before erasing passes the table's reference to the caller; the
        // session is destroyed when that pointer and any step still holding its own copy are gone.
        std::shared_ptr<CMorphelSession> session = std::move(it->second);
        m_sessions.erase(it);
        return session;
    }

private:
    std::mutex m_lock;
    std::map<int, std::shared_ptr<CMorphelSession>> m_sessions;
    int m_next = 1;
};

constexpr int kStatusFailure = 1;

// A line whose first word is start_plot, or one that sets a port, begins a Tarvo job.
bool LooksLikeTarvo(const char* bytes, int count)
{
    // Skips leading blanks, then looks for `word` standing whole: at the first non-blank or after
    // a space, and followed by the line end, a space or CR. With `first` set, only the first word
    // is tried, so "  start_plot CYCLE_START" matches, but "x start_plot" does not; "1000 3001
    // set_port" matches set_port anywhere.
    auto lineHas = [&](int start, int end, const char* word, bool first) {
        const int length = static_cast<int>(std::strlen(word));
        int at = start;
        while (at < end && (bytes[at] == ' ' || bytes[at] == '\t'))
            ++at;
        for (int i = at; i + length <= end; ++i) {
            if ((i == at || bytes[i - 1] == ' ') && std::memcmp(bytes + i, word, length) == 0 &&
                (i + length == end || bytes[i + length] == ' ' || bytes[i + length] == '\r'))
                return true;
            if (first)
                break;
        }
        return false;
    };
    // Lines are split on LF alone; a CR left before it is accepted by the word-end test. Every
    // line of `count` is tried, not only the first.
    for (int start = 0; start < count;) {
        int end = start;
        while (end < count && bytes[end] != '\n')
            ++end;
        if (lineHas(start, end, "start_plot", true) || lineHas(start, end, "set_port", false))
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

extern "C" {

int MorphelGetFileType(const char* bytes, int count)
{
    if (bytes == nullptr || count <= 0)
        return 0;
    // Tarvo is tested before the translator's own detection, which reports only CNC and HPGL.
    if (LooksLikeTarvo(bytes, count))
        return 3;
    return CTranslator::GetTranFileType(bytes, count);
}

int MorphelStart(int mode, MorphelCallback callback, void* context, const char* projectPath, int fileType, int,
                 int flags)
{
    try {
        std::shared_ptr<CMorphelSession> session =
            CMorphelSession::Create(mode, callback, context, projectPath, fileType, flags);
        return session ? SessionTable::Instance().Add(std::move(session)) : 0;
    } catch (...) {
        return 0;
    }
}

int MorphelStep(int handle, const char* text, int* count)
{
    std::shared_ptr<CMorphelSession> session = SessionTable::Instance().Find(handle);
    // A bad handle or a null text consumes nothing: `*count` is set to 0 when it can be written.
    if (!session || text == nullptr || count == nullptr) {
        if (count != nullptr)
            *count = 0;
        return kStatusFailure;
    }
    try {
        // Step writes the consumed length back through `count`; any exception stops at the C
        // boundary and reports nothing consumed.
        return session->Step(text, *count);
    } catch (...) {
        *count = 0;
        return kStatusFailure;
    }
}

int MorphelBreakSet(int handle, int kinds, int outputMask)
{
    std::shared_ptr<CMorphelSession> session = SessionTable::Instance().Find(handle);
    if (!session)
        return kStatusFailure;
    session->BreakSet(kinds, outputMask);
    return 0;
}

int MorphelBreakSheet(int handle, int sheet)
{
    std::shared_ptr<CMorphelSession> session = SessionTable::Instance().Find(handle);
    if (!session)
        return kStatusFailure;
    session->BreakSheet(sheet);
    return 0;
}

int MorphelBreakXYZ(int handle, int axes, const double* point, double tolerance)
{
    std::shared_ptr<CMorphelSession> session = SessionTable::Instance().Find(handle);
    if (!session)
        return kStatusFailure;
    session->BreakXYZ(axes, point, tolerance);
    return 0;
}

double MorphelGetSetInfo(int handle, int id, double argument)
{
    std::shared_ptr<CMorphelSession> session = SessionTable::Instance().Find(handle);
    // An unknown handle answers 0.0, which cannot be told apart from a real value of 0.
    return session ? session->GetSetInfo(id, argument) : 0.0;
}

int MorphelEnd(int handle)
{
    // Only the table's hold is dropped; a step running on another thread finishes on its own copy.
    std::shared_ptr<CMorphelSession> session = SessionTable::Instance().Remove(handle);
    return session ? 0 : kStatusFailure;
}

}
