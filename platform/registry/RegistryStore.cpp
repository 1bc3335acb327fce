/*
 * Keeps one hive as a SQLite database. A keys table holds rows that point at their parent row,
 * with the schema inserting row 1 without a parent as the root. A vals table is keyed by the key's
 * id and the folded name. Open creates the file with mode 0600, connects and runs InitSchema.
 * Every key operation then runs through Guarded, which holds the store's mutex, refuses use from a
 * forked child, and turns SQLite and allocation exceptions into Win32 result codes and a failure
 * sentence. Each operation first checks through KeyDepth that its key still exists. Tree copies go
 * through Node snapshots built by ReadNode and replayed by WriteNode.
 */
#include "RegistryStore.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>

#include <sqlite3.h>

#include "RegistryNames.h"
#include "StoreFailures.h"

namespace platform {

namespace {

using Transaction = SqliteConnection::Transaction;

constexpr int kSchemaVersion = 1;

// The keys below ?1 and what is done with them. UNION, not UNION ALL: each key is visited once, so a damaged
// tree that leads back into itself ends too. Whole literals: the statement cache is keyed by their address.
#define KEYS_BELOW_FIRST_PARAMETER                                                                                 \
    "WITH RECURSIVE sub(id) AS (SELECT id FROM keys WHERE parent = ?1"                                           \
    " UNION SELECT keys.id FROM keys JOIN sub ON keys.parent = sub.id) "
// Finds ?1 itself or the root among the keys below ?1. In a sound tree neither can appear there,
// so any row means the tree loops back.
constexpr const char* kFindKeyOrRootBelow =
    KEYS_BELOW_FIRST_PARAMETER "SELECT 1 FROM sub WHERE id = ?1 OR id = ?2 LIMIT 1";
constexpr const char* kDeleteValuesBelow =
    KEYS_BELOW_FIRST_PARAMETER "DELETE FROM vals WHERE key IN (SELECT id FROM sub)";
constexpr const char* kDeleteKeysBelow =
    KEYS_BELOW_FIRST_PARAMETER "DELETE FROM keys WHERE id IN (SELECT id FROM sub)";
#undef KEYS_BELOW_FIRST_PARAMETER
// Other programs' locks are waited on for up to 10 s before SQLite gives up with SQLITE_BUSY. The
// lock sentence in FaultOf quotes the same figure in seconds.
constexpr int kBusyTimeoutMs = 10000;

// The unique index on (parent, fold) forbids siblings that differ only in case and serves every
// child lookup. IF NOT EXISTS and INSERT OR IGNORE let the script run again on a store that
// already has its tables and root.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS keys("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " parent INTEGER,"
    " name TEXT NOT NULL,"
    " fold TEXT NOT NULL,"
    " depth INTEGER NOT NULL);"
    "CREATE UNIQUE INDEX IF NOT EXISTS keys_by_parent ON keys(parent, fold);"
    "CREATE TABLE IF NOT EXISTS vals("
    " key INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " fold TEXT NOT NULL,"
    " type INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " PRIMARY KEY(key, fold)) WITHOUT ROWID;"
    "INSERT OR IGNORE INTO keys(id, parent, name, fold, depth) VALUES(1, NULL, '', '', 0);"
    "PRAGMA user_version = 1;";

}  // namespace

// The creating process id is recorded so that a copy of the store inherited across fork can be
// recognised.
RegistryStore::RegistryStore(const std::string& path) : m_path(path), m_pid(getpid()) {}

RegistryStore::~RegistryStore()
{
    if (m_db && getpid() != m_pid) {
        m_db->Abandon();   // the parent process still uses this connection
    }
}

bool RegistryStore::OwnedByThisProcess() const { return getpid() == m_pid; }

// Maps a system error to a result code. Full disk, quota and file-size limits all count as
// ERROR_DISK_FULL, and any errno not listed counts as ERROR_ACCESS_DENIED.
LONG RegistryStore::ErrnoResult(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case ENOMEM:
        return ERROR_OUTOFMEMORY;
    case EIO:
        return ERROR_REGISTRY_IO_FAILED;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

// Builds the part of the sentence after "cannot be ...": the system's own text, with a plainer
// wording added for a full disk or a size limit.
std::string RegistryStore::ErrnoReason(int error)
{
    const std::string text = std::strerror(error);
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "the disk is full (" + text + ")";
    case EFBIG:
        return "the file may grow no larger (" + text + ")";
    case EROFS:
        return "its file system is read-only";
    default:
        return text;
    }
}

namespace {

// What a failed statement says about the hive file: the result code of the call and the rest of a sentence that
// names the file (StoreFailures.h). Only a file SQLite finds damaged is called damaged; a disk I/O error is looked
// at through the system's reason behind it, which tells a full disk, a read-only file system or a missing
// permission from a failing disk.
struct StoreFault {
    // The Win32 code that the failing call returns.
    LONG result;
    // The sentence's tail after the file's name, such as "is damaged: it is not a registry store".
    std::string state;
};

// The system's reason behind a failed write when SQLite kept none that says more (the errno it saw may have been
// overwritten by the calls that rolled the write back): the file system read-only or full, a file-size limit that
// the store or its log has reached, or no right to write the file. 0 when none of these holds.
int ReasonOfFailedWrite(const std::string& path)
{
    // The folder keeps its trailing slash: "/a/b/X.db" gives "/a/b/". A path without a slash gives
    // an empty folder, whose statvfs simply fails and is skipped.
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) == 0) {
        if (disk.f_flag & ST_RDONLY) {
            return EROFS;
        }
        // No blocks left for unprivileged use means writes fail even if root-reserved blocks
        // remain.
        if (disk.f_bavail == 0) {
            return ENOSPC;
        }
    }
    rlimit limit {};
    // If the store or its -wal file is within 1 MiB of the process's file-size limit, the limit is
    // the likely cause. For example, with a 10 MiB limit, a 9.5 MiB log plus 1 MiB exceeds it and
    // gives EFBIG.
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        constexpr off_t kLargestWrite = 1 << 20;   // a page of the log and a little more
        for (const std::string& file : {path, path + "-wal"}) {
            struct stat info {};
            if (::stat(file.c_str(), &info) == 0 &&
                static_cast<rlim_t>(info.st_size) + kLargestWrite > limit.rlim_cur) {
                return EFBIG;
            }
        }
    }
    // errno is read straight after access fails, before any other call can change it.
    if (::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM)) {
        return EACCES;
    }
    return 0;
}

StoreFault FaultOf(const SqliteError& error, bool opening, const std::string& path)
{
    const std::string what = error.what();
    const char* const verb = opening ? "cannot be opened: " : "cannot be written: ";
    // The first switch settles the codes whose meaning SQLite alone makes clear. Only full, I/O,
    // read-only, permission, cannot-open and authorisation errors go on to look for a system
    // reason.
    switch (error.Code()) {
    case SQLITE_NOTADB:
        return {ERROR_BADDB, "is damaged: it is not a registry store"};
    case SQLITE_CORRUPT:
        return {ERROR_BADDB, "is damaged: " + what};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {ERROR_BUSY, "is locked by another program, which has held it for longer than " +
                                std::to_string(kBusyTimeoutMs / 1000) + " seconds"};
    case SQLITE_NOMEM:
        return {ERROR_OUTOFMEMORY, "cannot be used: out of memory"};
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
        break;
    default:
        return {ERROR_REGISTRY_IO_FAILED, "cannot be used: " + what};
    }
    // The errno SQLite recorded is kept only when it is one of the telling causes. Otherwise the
    // file system and limits are probed directly.
    int cause = error.SystemErrno();
    if (cause != ENOSPC && cause != EDQUOT && cause != EFBIG && cause != EROFS && cause != EACCES && cause != EPERM) {
        cause = ReasonOfFailedWrite(path);
    }
    switch (cause) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EROFS:
        // These causes are worded as a failed write even while opening, since opening also writes
        // the schema and the log.
        return {RegistryStore::ErrnoResult(cause), "cannot be written: " + RegistryStore::ErrnoReason(cause)};
    case EACCES:
    case EPERM:
        return {ERROR_ACCESS_DENIED, verb + RegistryStore::ErrnoReason(cause)};
    default:
        break;
    }
    // No system cause was found, so the SQLite code alone chooses the result.
    switch (error.Code()) {
    case SQLITE_FULL:
        return {ERROR_DISK_FULL, "cannot be written: the disk is full (" + what + ")"};
    case SQLITE_IOERR:
        return {ERROR_REGISTRY_IO_FAILED, "cannot be read or written: " + what};
    default:
        return {ERROR_ACCESS_DENIED, opening ? "cannot be opened: it cannot be opened for writing (" + what + ")"
                                             : "cannot be written: " + what};
    }
}

}  // namespace

// The work runs under the store's lock; a failure is reported (StoreFailures.h) after the lock is let go.
template <typename Work>
LONG RegistryStore::Guarded(Work&& work)
{
    // The work's own return codes, such as ERROR_FILE_NOT_FOUND, go back untouched. Only
    // exceptions become store failures.
    LONG result = ERROR_SUCCESS;
    std::string state;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // In a forked child the inherited connection is not used; every call there gets
        // ERROR_INVALID_HANDLE.
        if (getpid() != m_pid || !m_db) {
            return ERROR_INVALID_HANDLE;
        }
        try {
            return work();
        } catch (const SqliteError& e) {
            StoreFault fault = FaultOf(e, false, m_path);
            result = fault.result;
            state = std::move(fault.state);
        } catch (const std::bad_alloc&) {
            result = ERROR_OUTOFMEMORY;
            state = "cannot be used: out of memory";
        } catch (...) {
            result = ERROR_REGISTRY_IO_FAILED;
            state = "cannot be used: an unexpected failure";
        }
    }
    // Reporting happens after the lock scope ends. A handler that calls back into the registry
    // therefore does not block on the non-recursive m_mutex.
    storefailures::Report(storefailures::Sentence(m_path, state), result);
    return result;
}

LONG RegistryStore::Open(const std::string& path, std::shared_ptr<RegistryStore>& out, std::string* why)
{
    // A failed open always leaves out empty.
    out.reset();
    // Create the file ourselves so that it is private to the user; SQLite gives its -wal and -shm files the
    // same mode.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        if (why) {
            *why = "cannot be opened: " + ErrnoReason(error);
        }
        // A file that cannot even be created or opened is described by its errno alone.
        return ErrnoResult(error);
    }
    ::close(fd);

    std::shared_ptr<RegistryStore> store(new RegistryStore(path));
    try {
        store->m_db = std::make_unique<SqliteConnection>(path);
        store->InitSchema();
    } catch (const SqliteError& e) {
        store->m_db.reset();
        StoreFault fault = FaultOf(e, true, path);
        // The opening flag makes permission failures read "cannot be opened".
        if (why) {
            *why = std::move(fault.state);
        }
        return fault.result;
    } catch (const std::bad_alloc&) {
        if (why) {
            *why = "cannot be opened: out of memory";
        }
        return ERROR_OUTOFMEMORY;
    }
    out = std::move(store);
    return ERROR_SUCCESS;
}

void RegistryStore::InitSchema()
{
    // The timeout is set before anything else, so the schema reads and writes below already wait
    // for other programs' locks.
    m_db->Execute(("PRAGMA busy_timeout = " + std::to_string(kBusyTimeoutMs)).c_str());
    m_db->Execute("PRAGMA journal_mode = WAL");
    // In WAL mode NORMAL keeps the file consistent on a crash; a power loss may lose the last writes.
    m_db->Execute("PRAGMA synchronous = NORMAL");

    {
        Transaction read(*m_db, Transaction::Read);
        auto version = m_db->Prepare("PRAGMA user_version");
        // A store with no user_version row reads as version 0, the same as a new file.
        const std::int64_t current = version.Step() ? version.Int(0) : 0;
        if (current > kSchemaVersion) {
            throw SqliteError(SQLITE_CORRUPT, "it is a store of a newer format");
        }
        // The store is current: only the root is checked, and the write lock is never taken.
        if (current == kSchemaVersion) {
            CheckRoot();
            return;   // the usual case: nothing to write
        }
    }
    // Another program may have written the schema since the read. kSchema tolerates that, and
    // CheckRoot runs before Commit so that a bad root throws first.
    Transaction write(*m_db, Transaction::Write);
    m_db->Execute(kSchema);
    CheckRoot();
    write.Commit();
}

// A root with a parent would put the whole hive below itself: every walk of it would go on for ever.
void RegistryStore::CheckRoot()
{
    auto st = m_db->Prepare("SELECT parent FROM keys WHERE id = ?1");
    // No row for the root key means the hive has no top, and every walk from the predefined key
    // would fail.
    if (!st.Bind(1, kRootKey).Step()) {
        throw SqliteError(SQLITE_CORRUPT, "it has no root key");
    }
    if (st.IsNull(0)) {
        return;
    }
    // A root that is its own parent gets its own sentence so that the cycle is named.
    if (st.Int(0) == kRootKey) {
        throw SqliteError(SQLITE_CORRUPT, "its root key lists itself as its parent (a cycle)");
    }
    throw SqliteError(SQLITE_CORRUPT, "its root key has a parent");
}

int RegistryStore::KeyDepth(KeyId key)
{
    // Answers -1 for a key that no longer exists, which callers turn into ERROR_KEY_DELETED. The
    // root has depth 0 and every child has its parent's depth plus 1.
    auto st = m_db->Prepare("SELECT depth FROM keys WHERE id = ?1");
    st.Bind(1, key);
    return st.Step() ? static_cast<int>(st.Int(0)) : -1;
}

bool RegistryStore::Walk(KeyId from, const std::vector<std::string>& path, KeyId& out, int& depth)
{
    KeyId current = from;
    // Each part is looked up by its folded form, so "software" finds "Software". depth ends as the
    // depth of the last key found, and an empty path leaves both out and depth as they came in.
    for (const std::string& part : path) {
        auto st = m_db->Prepare("SELECT id, depth FROM keys WHERE parent = ?1 AND fold = ?2");
        st.Bind(1, current).Bind(2, regnames::Fold(part));
        if (!st.Step()) {
            return false;
        }
        current = st.Int(0);
        depth = static_cast<int>(st.Int(1));
    }
    out = current;
    return true;
}

RegistryStore::KeyId RegistryStore::ChildOrCreate(KeyId parent, int parentDepth, const std::string& name, bool& created)
{
    // The lookup comes first so that an existing key keeps its original spelling. created reports
    // only this call, so in CreateKey's loop it ends up describing the last part of the path.
    const std::string fold = regnames::Fold(name);
    {
        auto st = m_db->Prepare("SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
        st.Bind(1, parent).Bind(2, fold);
        if (st.Step()) {
            created = false;
            return st.Int(0);
        }
    }
    auto insert = m_db->Prepare("INSERT INTO keys(parent, name, fold, depth) VALUES(?1, ?2, ?3, ?4)");
    // The stored depth is the parent's plus 1, and that is the figure the kMaxKeyDepth checks
    // compare against.
    insert.Bind(1, parent).Bind(2, name).Bind(3, fold).Bind(4, parentDepth + 1);
    insert.Run();
    created = true;
    return m_db->LastInsertRowId();
}

LONG RegistryStore::OpenKey(KeyId parent, const std::vector<std::string>& path, KeyId& out)
{
    return Guarded([&]() -> LONG {
        Transaction read(*m_db, Transaction::Read);
        return FindExisting(parent, path, out);
    });
}

LONG RegistryStore::CreateKey(KeyId parent, const std::vector<std::string>& path, KeyId& out, bool& created)
{
    return Guarded([&]() -> LONG {
        created = false;
        {
            // Most calls open keys that exist: find them without taking the write lock.
            Transaction read(*m_db, Transaction::Read);
            // Success and ERROR_KEY_DELETED end here. Only a missing part moves on to the write
            // transaction.
            if (const LONG found = FindExisting(parent, path, out); found != ERROR_FILE_NOT_FOUND) {
                return found;
            }
        }
        Transaction write(*m_db, Transaction::Write);
        int depth = KeyDepth(parent);   // again: another program may have changed the tree meanwhile
        if (depth < 0) {
            return ERROR_KEY_DELETED;
        }
        // The whole path length counts even if some parts exist. For example, a parent at depth
        // 510 with three parts gives 513, which is refused.
        if (depth + static_cast<int>(path.size()) > kMaxKeyDepth) {
            return ERROR_INVALID_PARAMETER;
        }
        KeyId current = parent;
        for (const std::string& part : path) {
            current = ChildOrCreate(current, depth, part, created);
            ++depth;
        }
        // The commit comes after the whole path, so either all missing keys appear or none do.
        write.Commit();
        out = current;
        return ERROR_SUCCESS;
    });
}

LONG RegistryStore::QueryValue(KeyId key, const std::string& name, DWORD* type, std::vector<std::uint8_t>* data)
{
    return Guarded([&]() -> LONG {
        Transaction read(*m_db, Transaction::Read);
        if (KeyDepth(key) < 0) {
            return ERROR_KEY_DELETED;
        }
        auto st = m_db->Prepare("SELECT type, data FROM vals WHERE key = ?1 AND fold = ?2");
        st.Bind(1, key).Bind(2, regnames::Fold(name));
        if (!st.Step()) {
            return ERROR_FILE_NOT_FOUND;
        }
        if (type) {
            *type = static_cast<DWORD>(st.Int(0));
        }
        if (data) {
            *data = st.Bytes(1);
        }
        return ERROR_SUCCESS;
    });
}

void RegistryStore::PutValue(KeyId key, const std::string& name, DWORD type, const std::uint8_t* data, std::size_t size)
{
    // A value written again keeps the spelling of its name from its first writing, as a key does.
    auto st = m_db->Prepare(
        "INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
    // The fold column decides whether the name matches an existing value. The name column is
    // written only on insert.
    st.Bind(1, key).Bind(2, name).Bind(3, regnames::Fold(name)).Bind(4, static_cast<std::int64_t>(type));
    st.BindBlob(5, data, size);
    st.Run();
}

LONG RegistryStore::SetValue(KeyId key, const std::string& name, DWORD type, const std::uint8_t* data, std::size_t size)
{
    return Guarded([&]() -> LONG {
        Transaction write(*m_db, Transaction::Write);
        if (KeyDepth(key) < 0) {
            return ERROR_KEY_DELETED;
        }
        PutValue(key, name, type, data, size);
        write.Commit();
        return ERROR_SUCCESS;
    });
}

LONG RegistryStore::DeleteValue(KeyId key, const std::string& name)
{
    return Guarded([&]() -> LONG {
        Transaction write(*m_db, Transaction::Write);
        if (KeyDepth(key) < 0) {
            return ERROR_KEY_DELETED;
        }
        m_db->Prepare("DELETE FROM vals WHERE key = ?1 AND fold = ?2").Bind(1, key).Bind(2, regnames::Fold(name)).Run();
        // Nothing was deleted, so nothing is committed and the missing value is reported.
        if (m_db->Changes() == 0) {
            return ERROR_FILE_NOT_FOUND;
        }
        write.Commit();
        return ERROR_SUCCESS;
    });
}

LONG RegistryStore::EnumKey(KeyId key, DWORD index, std::string* name)
{
    return Guarded([&]() -> LONG {
        Transaction read(*m_db, Transaction::Read);
        if (KeyDepth(key) < 0) {
            return ERROR_KEY_DELETED;
        }
        // Every index is a separate query in fold order. Walking 0, 1, 2 therefore sees keys added
        // or removed between the calls.
        auto st = m_db->Prepare("SELECT name FROM keys WHERE parent = ?1 ORDER BY fold LIMIT 1 OFFSET ?2");
        st.Bind(1, key).Bind(2, static_cast<std::int64_t>(index));
        if (!st.Step()) {
            return ERROR_NO_MORE_ITEMS;
        }
        if (name) {
            *name = st.Text(0);
        }
        return ERROR_SUCCESS;
    });
}

LONG RegistryStore::EnumValue(KeyId key, DWORD index, std::string* name, DWORD* type, std::vector<std::uint8_t>* data)
{
    return Guarded([&]() -> LONG {
        Transaction read(*m_db, Transaction::Read);
        if (KeyDepth(key) < 0) {
            return ERROR_KEY_DELETED;
        }
        // Without a data pointer the blob column is not read at all.
        auto st = data ? m_db->Prepare("SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY fold LIMIT 1 OFFSET ?2")
                       : m_db->Prepare("SELECT name, type FROM vals WHERE key = ?1 ORDER BY fold LIMIT 1 OFFSET ?2");
        st.Bind(1, key).Bind(2, static_cast<std::int64_t>(index));
        if (!st.Step()) {
            return ERROR_NO_MORE_ITEMS;
        }
        if (name) {
            *name = st.Text(0);
        }
        if (type) {
            *type = static_cast<DWORD>(st.Int(1));
        }
        if (data) {
            *data = st.Bytes(2);
        }
        return ERROR_SUCCESS;
    });
}

LONG RegistryStore::QueryInfo(KeyId key, DWORD* subKeys, DWORD* values)
{
    return Guarded([&]() -> LONG {
        Transaction read(*m_db, Transaction::Read);
        if (KeyDepth(key) < 0) {
            return ERROR_KEY_DELETED;
        }
        if (subKeys) {
            auto st = m_db->Prepare("SELECT count(*) FROM keys WHERE parent = ?1");
            // count(*) always yields one row, so the Step result needs no check.
            st.Bind(1, key).Step();
            *subKeys = static_cast<DWORD>(st.Int(0));
        }
        if (values) {
            auto st = m_db->Prepare("SELECT count(*) FROM vals WHERE key = ?1");
            st.Bind(1, key).Step();
            *values = static_cast<DWORD>(st.Int(0));
        }
        return ERROR_SUCCESS;
    });
}

bool RegistryStore::LiesBelowItself(KeyId key)
{
    auto st = m_db->Prepare(kFindKeyOrRootBelow);
    return st.Bind(1, key).Bind(2, kRootKey).Step();
}

void RegistryStore::DeleteBelow(KeyId key, bool includingKey)
{
    // Values below are deleted before the keys, because the recursive query finds those keys only
    // through their rows in keys.
    m_db->Prepare(kDeleteValuesBelow).Bind(1, key).Run();
    m_db->Prepare(kDeleteKeysBelow).Bind(1, key).Run();
    m_db->Prepare("DELETE FROM vals WHERE key = ?1").Bind(1, key).Run();
    if (includingKey) {
        m_db->Prepare("DELETE FROM keys WHERE id = ?1").Bind(1, key).Run();
    }
}

LONG RegistryStore::FindExisting(KeyId parent, const std::vector<std::string>& path, KeyId& target)
{
    int depth = KeyDepth(parent);
    if (depth < 0) {
        return ERROR_KEY_DELETED;
    }
    // target starts as parent, so an empty path answers the parent itself.
    target = parent;
    return Walk(parent, path, target, depth) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LONG RegistryStore::DeleteKey(KeyId parent, const std::vector<std::string>& path)
{
    return Guarded([&]() -> LONG {
        Transaction write(*m_db, Transaction::Write);
        KeyId target = parent;
        if (const LONG found = FindExisting(parent, path, target); found != ERROR_SUCCESS) {
            return found;
        }
        // The hive's root is never deleted, including when it is reached through an empty path.
        if (target == kRootKey) {
            return ERROR_ACCESS_DENIED;
        }
        auto children = m_db->Prepare("SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
        if (children.Bind(1, target).Step()) {
            return ERROR_ACCESS_DENIED;   // as RegDeleteKey on Windows: subkeys must go first
        }
        DeleteBelow(target, true);
        write.Commit();
        return ERROR_SUCCESS;
    });
}

LONG RegistryStore::DeleteTree(KeyId parent, const std::vector<std::string>& path)
{
    return Guarded([&]() -> LONG {
        Transaction write(*m_db, Transaction::Write);
        KeyId target = parent;
        if (const LONG found = FindExisting(parent, path, target); found != ERROR_SUCCESS) {
            return found;
        }
        // The check is thrown as SQLITE_CORRUPT, so Guarded reports the hive as damaged with
        // ERROR_BADDB and nothing is deleted.
        if (LiesBelowItself(target)) {
            // Deleting it would delete the keys above it, the root too.
            throw SqliteError(SQLITE_CORRUPT, "a key lies below itself");
        }
        // With an empty path the key's values and subkeys go but the key itself stays.
        DeleteBelow(target, !path.empty());
        write.Commit();
        return ERROR_SUCCESS;
    });
}

// Climbs from key through its parents looking for ancestor. The climb is bounded at kMaxKeyDepth +
// 2 comparisons, so a parent chain that loops ends with false.
bool RegistryStore::IsSameOrBelow(KeyId key, KeyId ancestor)
{
    KeyId current = key;
    for (int steps = 0; steps <= kMaxKeyDepth + 1; ++steps) {
        if (current == ancestor) {
            return true;
        }
        auto st = m_db->Prepare("SELECT parent FROM keys WHERE id = ?1 AND parent IS NOT NULL");
        if (!st.Bind(1, current).Step()) {
            return false;   // reached the root
        }
        current = st.Int(0);
    }
    return false;
}

void RegistryStore::ReadNode(KeyId key, Node& node)
{
    // The set records every key read, so a tree that loops back is detected instead of recursing
    // without end.
    std::unordered_set<KeyId> visited;
    ReadNode(key, node, visited);
}

void RegistryStore::ReadNode(KeyId key, Node& node, std::unordered_set<KeyId>& visited)
{
    if (!visited.insert(key).second) {
        throw SqliteError(SQLITE_CORRUPT, "a key lies below itself");
    }
    {
        auto st = m_db->Prepare("SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY fold");
        st.Bind(1, key);
        while (st.Step()) {
            node.values.push_back(Value{st.Text(0), static_cast<DWORD>(st.Int(1)), st.Bytes(2)});
        }
    }
    std::vector<KeyId> children;
    {
        auto st = m_db->Prepare("SELECT id, name FROM keys WHERE parent = ?1 ORDER BY fold");
        st.Bind(1, key);
        while (st.Step()) {
            // Ids and nodes are pushed in the same order, so children[i] is the key behind
            // node.subkeys[i].
            children.push_back(st.Int(0));
            node.subkeys.push_back(Node{st.Text(1), {}, {}});
        }
    }
    // The statements above are done before the recursion uses them again.
    for (std::size_t i = 0; i < children.size(); ++i) {
        ReadNode(children[i], node.subkeys[i], visited);
    }
}

// Counts the levels below node: a leaf gives 0, and a node with a child that itself has a child
// gives 2.
int RegistryStore::Height(const Node& node) const
{
    int height = 0;
    for (const Node& child : node.subkeys) {
        height = std::max(height, 1 + Height(child));
    }
    return height;
}

// Merges rather than replaces. Values are upserted, and subkeys are matched by folded name or
// created. Anything already at key that is not in node stays.
void RegistryStore::WriteNode(KeyId key, int depth, const Node& node)
{
    for (const Value& value : node.values) {
        PutValue(key, value.name, value.type, value.data.data(), value.data.size());
    }
    for (const Node& child : node.subkeys) {
        bool created = false;
        const KeyId childId = ChildOrCreate(key, depth, child.name, created);
        WriteNode(childId, depth + 1, child);
    }
}

LONG RegistryStore::ReadTree(KeyId parent, const std::vector<std::string>& path, Node& out)
{
    return Guarded([&]() -> LONG {
        Transaction read(*m_db, Transaction::Read);
        int depth = KeyDepth(parent);
        if (depth < 0) {
            return ERROR_KEY_DELETED;
        }
        KeyId source = parent;
        if (!Walk(parent, path, source, depth)) {
            return ERROR_FILE_NOT_FOUND;
        }
        // out is reset because ReadNode only appends, and earlier content would otherwise mix with
        // the snapshot.
        out = Node{};
        ReadNode(source, out);
        return ERROR_SUCCESS;
    });
}

LONG RegistryStore::WriteTree(KeyId destination, const Node& tree)
{
    return Guarded([&]() -> LONG {
        Transaction write(*m_db, Transaction::Write);
        const int depth = KeyDepth(destination);
        if (depth < 0) {
            return ERROR_KEY_DELETED;
        }
        // The height is checked before anything is written. For example, a destination at depth
        // 500 with a tree 13 levels high gives 513 and is refused.
        if (depth + Height(tree) > kMaxKeyDepth) {
            return ERROR_INVALID_PARAMETER;
        }
        WriteNode(destination, depth, tree);
        write.Commit();
        return ERROR_SUCCESS;
    });
}

LONG RegistryStore::CopyTree(KeyId sourceParent, const std::vector<std::string>& path, KeyId destination)
{
    return Guarded([&]() -> LONG {
        // One write transaction covers the read and the write, so within one hive the copy sees
        // and produces a single consistent tree.
        Transaction write(*m_db, Transaction::Write);
        int sourceDepth = KeyDepth(sourceParent);
        const int destinationDepth = KeyDepth(destination);
        if (sourceDepth < 0 || destinationDepth < 0) {
            return ERROR_KEY_DELETED;
        }
        KeyId source = sourceParent;
        if (!Walk(sourceParent, path, source, sourceDepth)) {
            return ERROR_FILE_NOT_FOUND;
        }
        // This refuses a destination equal to the source or inside it, such as copying A into A\B,
        // where the copy would feed on its own output.
        if (IsSameOrBelow(destination, source)) {
            return ERROR_INVALID_PARAMETER;   // the copy would grow into itself
        }
        Node tree;
        ReadNode(source, tree);
        if (destinationDepth + Height(tree) > kMaxKeyDepth) {
            return ERROR_INVALID_PARAMETER;
        }
        WriteNode(destination, destinationDepth, tree);
        write.Commit();
        return ERROR_SUCCESS;
    });
}

}  // namespace platform
