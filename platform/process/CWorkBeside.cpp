#include "CWorkBeside.h"

#include <system_error>
#include <utility>

namespace platform {

CWorkBeside::CWorkBeside(std::function<void()> work, bool beside) : m_work(std::move(work))
{
    if (!beside)
        return;
    try {
        m_thread = std::thread([this] {
            try {
                m_work();
            } catch (...) {
                m_failure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: the work is done when it is waited for.
    }
}

CWorkBeside::~CWorkBeside()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CWorkBeside::Wait()
{
    if (m_thread.joinable()) {
        m_thread.join();
    } else if (!m_done) {
        m_done = true;
        m_work();  // what it throws goes straight to the caller, once
    }
    m_done = true;
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

}  // namespace platform
