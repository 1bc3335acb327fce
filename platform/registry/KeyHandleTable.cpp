/*
 * Maps handle values to a store and a key id in one mutex-guarded table: Add mints a value,
 * Resolve copies an entry out and Remove erases one. Predefined handles bypass the table: Resolve
 * sends them to HiveDirectory for the current hive root, and Remove ignores them.
 */
#include "KeyHandleTable.h"

#include "HiveDirectory.h"

namespace platform {

// Eight-byte alignment keeps the predefined objects' addresses even, so they never equal the odd
// values Add hands out.
struct alignas(8) HKEY__ {
    char unused;
};

namespace regdetail {
HKEY__ classesRoot{};
HKEY__ currentUser{};
HKEY__ localMachine{};
}  // namespace regdetail

KeyHandleTable& KeyHandleTable::Instance()
{
    static KeyHandleTable* table = new KeyHandleTable();   // never destroyed: other statics may close keys late
    return *table;
}

bool KeyHandleTable::IsPredefined(HKEY handle)
{
    return handle == HKEY_CLASSES_ROOT || handle == HKEY_CURRENT_USER || handle == HKEY_LOCAL_MACHINE;
}

HKEY KeyHandleTable::Add(Entry entry)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counters 1, 2, 3 give 3, 5, 7; the counter only grows, so no value is handed out twice.
    const std::uintptr_t value = (m_next++ << 1) | 1;
    m_open.emplace(value, std::move(entry));
    return reinterpret_cast<HKEY>(value);
}

LONG KeyHandleTable::Resolve(HKEY handle, Entry& out)
{
    if (const auto hive = HiveDirectory::HiveOf(handle)) {
        out.key = RegistryStore::kRootKey;
        return HiveDirectory::Instance().Store(*hive, out.store);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_open.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == m_open.end()) {
        return ERROR_INVALID_HANDLE;
    }
    out = found->second;
    return ERROR_SUCCESS;
}

LONG KeyHandleTable::Remove(HKEY handle)
{
    if (IsPredefined(handle)) {
        return ERROR_SUCCESS;
    }
    Entry released;   // the store may close when the last handle goes: outside the lock
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_open.find(reinterpret_cast<std::uintptr_t>(handle));
        if (found == m_open.end()) {
            return ERROR_INVALID_HANDLE;
        }
        released = std::move(found->second);
        m_open.erase(found);
    }
    return ERROR_SUCCESS;
}

}  // namespace platform
