#include "StreamingSink.h"

#include <algorithm>

namespace serialmark {

StreamingSink::StreamingSink(SendFunction send, std::function<void()> pumpOne, std::ostream* capture)
    : m_send(std::move(send)), m_pumpOne(std::move(pumpOne)), m_capture(capture)
{
}

long StreamingSink::Notify(TranslatorNotify& record)
{
    if (record.channel != TranslatorChannel::kText || record.text == nullptr || record.value < 0) {
        return 0;
    }
    if (m_pumpOne) {
        m_pumpOne();
    }
    if (m_refused) {
        return -1;
    }
    const int sent = m_send ? m_send(record.text, record.value) : -1;
    if (sent < 0) {
        m_refused = true;
        return -1;
    }
    // Only what the link took: the rest is offered again and must not stand twice in the capture.
    if (m_capture && sent > 0) {
        m_capture->write(record.text, std::min(sent, record.value));
        m_capture->flush();
    }
    return sent;
}

}  // namespace serialmark
