#pragma once
// The open HKEYs of the process: each handle names a store (hive file) and a key id in it. The predefined keys
// resolve to the root of their hive in the current folder (HiveDirectory). Handle values are odd numbers that
// are never reused, so a closed handle stays invalid (ERROR_INVALID_HANDLE) instead of reaching another key;
// the predefined keys are addresses of aligned objects and never odd.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "Registry.h"
#include "RegistryStore.h"

namespace platform {

class KeyHandleTable {
public:
    struct Entry {
        std::shared_ptr<RegistryStore> store;
        RegistryStore::KeyId key = RegistryStore::kRootKey;
    };

    static KeyHandleTable& Instance();

    static bool IsPredefined(HKEY handle);

    HKEY Add(Entry entry);
    // The store and key of an open or predefined handle.
    LONG Resolve(HKEY handle, Entry& out);
    // Closes an opened handle; a predefined one stays open.
    LONG Remove(HKEY handle);

private:
    KeyHandleTable() = default;

    std::mutex m_mutex;
    std::unordered_map<std::uintptr_t, Entry> m_open;
    std::uintptr_t m_next = 1;
};

}  // namespace platform
