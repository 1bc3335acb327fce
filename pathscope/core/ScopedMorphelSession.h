#pragma once
// A Morphel translation session that ends on every way out, and the size of the job blocks handed to it.

#include "Morphel.h"

// Bytes of a job handed to the translator in one step.
inline constexpr int kJobBlockSize = 15000;

class ScopedMorphelSession {
public:
    explicit ScopedMorphelSession(int handle) : m_handle(handle) {}
    ~ScopedMorphelSession() { End(); }
    ScopedMorphelSession(const ScopedMorphelSession&) = delete;
    ScopedMorphelSession& operator=(const ScopedMorphelSession&) = delete;

    void End()
    {
        if (m_handle)
            MorphelEnd(m_handle);
        m_handle = 0;
    }
    int Handle() const { return m_handle; }

private:
    int m_handle;
};
