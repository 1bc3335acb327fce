#pragma once
// The translator's receiver while a part streams: each controller command text lets one waiting window
// message run (so Cancel and the status timer stay alive), goes to the capture file and to the link, and is
// answered with the count the link wrote or -1. Once the link has refused a text the sink refuses every
// further text of the part without sending it, so the machine never gets a program with holes in it.

#include "TranslatorNotify.h"

#include <functional>
#include <ostream>
#include <string>

namespace serialmark {

class StreamingSink final : public ITranslatorSink {
public:
    using SendFunction = std::function<int(const char* bytes, int length)>;

    StreamingSink(SendFunction send, std::function<void()> pumpOne, std::ostream* capture);

    long Notify(TranslatorNotify& record) override;

    // True once a text was refused (by the link, or because the run was ended under the stream).
    bool Refused() const { return m_refused; }
    // Makes every further text be refused (the run ended while it streamed).
    void Stop() { m_refused = true; }

private:
    SendFunction m_send;
    std::function<void()> m_pumpOne;
    std::ostream* m_capture;
    bool m_refused = false;
};

}  // namespace serialmark
