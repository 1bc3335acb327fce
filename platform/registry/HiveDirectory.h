#pragma once
// Where the hive files live and which store serves each predefined key: $CNCSUITE_HOME/registry (default
// ~/.config/cncsuite/registry), one file per hive (HKEY_LOCAL_MACHINE.db, HKEY_CURRENT_USER.db,
// HKEY_CLASSES_ROOT.db). Missing folders are created with mode 0700.
//
// The folder is looked up each time a predefined key is used, so a test (or a program) that changes
// CNCSUITE_HOME reaches the new files from then on; keys opened before keep their own store. One store per
// hive is kept open; one replaced by a change of folder lives on while handles still use it. A hive file that
// was deleted or replaced (say by a person resetting the registry) is opened anew at the next use.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <sys/types.h>

#include "Registry.h"
#include "RegistryStore.h"

namespace platform {

class HiveDirectory {
public:
    enum class Hive { ClassesRoot, CurrentUser, LocalMachine };

    static HiveDirectory& Instance();

    // The folder of the hive files (not created here).
    static std::string Folder();
    static const char* FileName(Hive hive);

    // The predefined key's hive, or nothing for any other key.
    static std::optional<Hive> HiveOf(HKEY key);

    // The store of a hive in the current folder, opened (and the folder created) when needed. `why` (may be
    // null) receives on failure what is wrong, as the rest of a sentence that names the store (RegistryStore::Open).
    LONG Store(Hive hive, std::shared_ptr<RegistryStore>& out, std::string* why = nullptr);

private:
    HiveDirectory() = default;

    struct Entry {
        std::string path;
        dev_t device = 0;   // the file the store opened: a file deleted or replaced meanwhile is opened anew
        ino_t inode = 0;
        std::shared_ptr<RegistryStore> store;
    };

    std::mutex m_mutex;
    Entry m_entries[3];
};

}  // namespace platform
