/*
 * Batches motion records into blocks of kBlockSize and hands them, along with motion events and
 * controller texts, to one caller callback, with the caller's context as sender. Once the channel
 * is closed or aborted, Deliver drops every notification. Add still queues records in that state,
 * and Flush still empties the queue.
 */
#include "CMorphelChannel.h"

CMorphelChannel::CMorphelChannel(MorphelCallback callback, void* context) : m_callback(callback), m_context(context)
{
    m_records.reserve(kBlockSize);
}

void CMorphelChannel::Deliver(MorphelNotify& notify)
{
    // A dropped notification is not reported back; callers read Aborted to know that they should
    // stop.
    if (m_closed || m_aborted || m_callback == nullptr)
        return;
    notify.sender = m_context;
    if (m_callback(m_context, notify) < 0)
        m_aborted = true;
}

void CMorphelChannel::Add(const MotionRecord& record)
{
    m_records.push_back(record);
    if (m_records.size() >= kBlockSize)
        Flush();
}

void CMorphelChannel::Flush()
{
    if (m_records.empty())
        return;
    MotionBlock block;
    block.count = static_cast<unsigned>(m_records.size());
    // The block points into m_records, so it is valid only during the callback. Clearing
    // afterwards keeps the reserved storage for the next block.
    block.records = m_records.data();
    MorphelNotify notify;
    notify.code = MorphelCode::kMotion;
    notify.subcode = MorphelSubcode::kMotion;
    notify.block = &block;
    Deliver(notify);
    m_records.clear();
}

void CMorphelChannel::SendMotionEvent(int subcode)
{
    Flush();
    MorphelNotify notify;
    notify.code = MorphelCode::kMotion;
    // Flushing first keeps queued records ahead of the event in delivery order.
    notify.subcode = subcode;
    Deliver(notify);
}

void CMorphelChannel::SendText(const char* text)
{
    if (m_closed || m_aborted)
        return;
    if (!m_textBegun) {
        m_textBegun = true;
        MorphelNotify begin;
        begin.code = MorphelCode::kText;
        begin.subcode = MorphelSubcode::kTextBegin;
        Deliver(begin);
    }
    m_text.clear();
    // m_text is rebuilt on each call: "G0\r" goes out as "G0\r\n" with textLength 4.
    for (const char* at = text; *at != '\0'; ++at) {
        m_text += *at;
        if (*at == '\r')
            m_text += '\n';
    }
    MorphelNotify notify;
    notify.code = MorphelCode::kText;
    notify.subcode = MorphelSubcode::kText;
    notify.textLength = static_cast<int>(m_text.size());
    notify.text = m_text.c_str();
    Deliver(notify);
}
