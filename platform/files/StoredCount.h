#pragma once
// StoredCount: a count read from a store or a file (a registry value, a key of a panel file) before a loop
// reads that many entries. A damaged store may hold any number there, so every such loop goes through this
// reader: the count is bounded by a limit that fits its use, and a count outside 0..limit is damage. The loop
// then reads what it can up to the limit, and the caller tells the user once.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class StoredCount {
public:
    // `stored` as the store holds it, widened so that neither a negative value nor an unsigned 32-bit one
    // changes its meaning on the way here; `limit` the most entries the use can have.
    StoredCount(std::int64_t stored, std::size_t limit);

    // How many entries to read: the stored count, or the limit when the count was damaged (none when it was
    // negative).
    std::size_t Usable() const { return m_usable; }
    // The stored count was below 0 or beyond the limit.
    bool IsDamaged() const { return m_damaged; }
    std::int64_t Stored() const { return m_stored; }
    std::size_t Limit() const { return m_limit; }

    // The user's message: "The stored count of WHAT (N) is damaged: it is beyond LIMIT. Only what could be
    // read is used."
    std::string DamageText(const std::string& what) const;

private:
    std::int64_t m_stored;
    std::size_t m_limit;
    std::size_t m_usable;
    bool m_damaged;
};

}  // namespace platform
