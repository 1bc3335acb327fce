#pragma once
// The way out of one session: records gathered into blocks, the job's start and end, and controller texts, all
// delivered to the caller's callback. An answer below 0 marks the channel aborted; nothing more goes out until
// the next step clears the mark. Closed before the session goes, so that nothing reaches a caller that ended it.

#include "Morphel.h"

#include <string>
#include <vector>

class CMorphelChannel {
public:
    static constexpr std::size_t kBlockSize = 2048;

    CMorphelChannel(MorphelCallback callback, void* context);

    // Queues a record; a full block goes out at once.
    void Add(const MotionRecord& record);
    // Sends the queued records, if any.
    void Flush();
    // The queued records first, then the motion-channel notification.
    void SendMotionEvent(int subcode);
    // One controller text ended by a carriage return; it goes out with CR LF in place of each CR. The first
    // text of the session is preceded by 2002.
    void SendText(const char* text);

    bool Aborted() const { return m_aborted; }
    void ClearAbort() { m_aborted = false; }
    void Close() { m_closed = true; }

private:
    void Deliver(MorphelNotify& notify);

    MorphelCallback m_callback;
    void* m_context;
    std::vector<MotionRecord> m_records;
    std::string m_text;
    bool m_textBegun = false;
    bool m_aborted = false;
    bool m_closed = false;
};
