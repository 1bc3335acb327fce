// A save keeps what the file was, as a shop with a shared project folder and several accounts sees it: every row
// saves one file as one account and then checks every name in the folder against what it was before: the bytes
// through each name (the new ones where the name reaches the saved file, when the save went through), the owner,
// group and permissions, links that stay links to the same target, hard links that stay one file, and no file
// left over beside it or in the temporary folder. Rows with other accounts or a full disk need the superuser.

#include "FileReplacement.h"
#include "TextFileIo.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Read once at start-up; it decides both which accounts the rows use and which rows can run.
const bool kRoot = ::geteuid() == 0;

// The shop's accounts: as the superuser, the owner of the projects, another member of their group and a group
// the owner is not in; otherwise the user running the tests is the owner and their own group the shop's.
struct Accounts {
    // As root these are bare numeric ids: the child takes them with setres*id and the files are
    // given to them with lchown, so they need no entry in the user database.
    uid_t owner = kRoot ? 1500 : ::getuid();
    gid_t ownerGroup = kRoot ? 1500 : ::getgid();
    uid_t member = 1600;
    gid_t memberGroup = 1600;
    gid_t shop = kRoot ? 2000 : ::getgid();
    gid_t outsiders = 3000;
};
const Accounts kIds;

// owner and member switch to those accounts in the child only when running as root; otherwise the
// child keeps the tester's account.
enum class Saver { owner, member, root };
// fullDisk mounts a small tmpfs over the shop folder and fills it; fileSizeLimit lowers
// RLIMIT_FSIZE in the saving child.
enum class Block { none, fullDisk, fileSizeLimit };

const std::string kOld = "[HPGL]\r\nPen1 = 1\r\n";
// Pen lines are added until the text reaches 10000 bytes, well past kFileSizeLimit, so a limited
// save must fail partway, while kOld fits under the limit.
const std::string kNew = [] {
    std::string text = "[HPGL]\r\n";
    for (int pen = 1; text.size() < 10000; ++pen)
        text += "Pen" + std::to_string(pen) + " = " + std::to_string(pen % 8 + 1) + "\r\n";
    return text;
}();
constexpr rlim_t kFileSizeLimit = 4096;  // less than the new contents, more than the old

// A POSIX ACL as the system stores it in the extended attribute: entries in the order the system requires
// (owner, named users, owning group, named groups, mask, others), each a tag, permission bits and an id.
enum AclTag : std::uint16_t {
    kOwner = 0x01,
    kUser = 0x02,
    kOwningGroup = 0x04,
    kGroup = 0x08,
    kMask = 0x10,
    kOthers = 0x20,
};
struct AclEntry {
    AclTag tag;
    std::uint16_t permissions;  // rwx as 4, 2, 1
    std::uint32_t id = 0xFFFFFFFF;  // a named user's or group's; none for the others
    bool operator==(const AclEntry&) const = default;
};
using Acl = std::vector<AclEntry>;
constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr const char* kDefaultAcl = "system.posix_acl_default";

// Packs each value little-endian: a 4-byte version, then 8 bytes per entry, made of a 2-byte tag,
// 2-byte permissions and a 4-byte id; {kOwner, 6} becomes 01 00 06 00 FF FF FF FF.
std::string AclBytes(const Acl& acl)
{
    std::string bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);  // the version of the format
    for (const AclEntry& entry : acl) {
        put(entry.tag, 2);
        put(entry.permissions, 2);
        put(entry.id, 4);
    }
    return bytes;
}

std::optional<Acl> ReadAcl(const fs::path& path, const char* name)
{
    char bytes[1024];
    // lgetxattr reads the name's own attribute, not that of the file a link leads to; a missing
    // attribute returns -1 and so gives no ACL.
    const ssize_t size = ::lgetxattr(path.c_str(), name, bytes, sizeof bytes);
    if (size < 4)
        return std::nullopt;
    // Reads size bytes from at as a little-endian number, putting the highest byte in first and
    // shifting it up.
    const auto get = [&](std::size_t at, int size) {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return value;
    };
    Acl acl;
    // The version word is skipped and each whole 8-byte entry is decoded; trailing bytes too few
    // for an entry are dropped.
    for (std::size_t at = 4; at + 8 <= static_cast<std::size_t>(size); at += 8)
        acl.push_back({static_cast<AclTag>(get(at, 2)), static_cast<std::uint16_t>(get(at + 2, 2)), get(at + 4, 4)});
    return acl;
}

// Gives a text to compare in failure messages: kFileAcl reads "user::rw- user:1700:rw- group::r--
// group:3000:r-- mask::rw- other::r-- ", and no ACL reads "none".
std::string AclText(const std::optional<Acl>& acl)
{
    if (!acl)
        return "none";
    std::string text;
    for (const AclEntry& entry : *acl) {
        const bool named = entry.tag == kUser || entry.tag == kGroup;
        text += entry.tag == kOwner || entry.tag == kUser         ? "user:"
                : entry.tag == kOwningGroup || entry.tag == kGroup ? "group:"
                : entry.tag == kMask                               ? "mask:"
                                                                   : "other:";
        text += (named ? std::to_string(entry.id) : std::string()) + ":";
        text += std::string(entry.permissions & 4 ? "r" : "-") + (entry.permissions & 2 ? "w" : "-") +
                (entry.permissions & 1 ? "x" : "-") + " ";
    }
    return text;
}

// The shop's ACLs: the owner and the group as the mode has them, a colleague (1700) and the office (3000) named.
const Acl kFileAcl = {{kOwner, 6}, {kUser, 6, 1700}, {kOwningGroup, 4}, {kGroup, 4, 3000}, {kMask, 6}, {kOthers, 4}};
const Acl kFolderDefaultAcl = {{kOwner, 7},       {kUser, 6, 1700}, {kOwningGroup, 5},
                               {kGroup, 7, 3000}, {kMask, 7},       {kOthers, 5}};

// What a file created with mode 0666 in a folder with this default ACL gets, as the system gives it: the owner's,
// the mask's (or the owning group's where there is no mask) and the others' permissions cut to rw-.
Acl CreatedUnder(const Acl& defaultAcl)
{
    // For kFolderDefaultAcl the owner's 7 becomes 6, the mask's 7 becomes 6 and the others' 5
    // becomes 4, while the owning group's 5 is kept because there is a mask, and named entries are
    // kept as they are.
    const bool masked =
        std::any_of(defaultAcl.begin(), defaultAcl.end(), [](const AclEntry& e) { return e.tag == kMask; });
    Acl acl = defaultAcl;
    for (AclEntry& entry : acl)
        if (entry.tag == kOwner || entry.tag == kOthers || entry.tag == kMask || (entry.tag == kOwningGroup && !masked))
            entry.permissions &= 6;
    return acl;
}

// Mode bits an ACL gives: the owner's permissions in the user bits, the mask's in the group bits
// and the others' in the other bits; the result of CreatedUnder(kFolderDefaultAcl) gives 0600 |
// 060 | 04 = 0664.
mode_t ModeOf(const Acl& acl)
{
    mode_t mode = 0;
    for (const AclEntry& entry : acl) {
        if (entry.tag == kOwner)
            mode |= static_cast<mode_t>(entry.permissions) << 6;
        else if (entry.tag == kMask)
            mode = (mode & ~070u) | static_cast<mode_t>(entry.permissions) << 3;
        else if (entry.tag == kOthers)
            mode |= entry.permissions;
    }
    return mode;
}

// Builds a row's scene; names are relative to folder, and "." is the folder itself.
struct Shop {
    fs::path folder;
    // Makes any parent folders, writes kOld, then sets the owner and mode.
    void File(const std::string& name, uid_t uid, gid_t gid, mode_t mode) const
    {
        const fs::path path = folder / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << kOld;
        Own(name, uid, gid, mode);
    }
    void Own(const std::string& name, uid_t uid, gid_t gid, mode_t mode) const
    {
        const fs::path path = folder / name;
        // Only root may give a file to another account, so otherwise the files stay the tester's
        // and only the mode is set; lchown changes the name itself, even where it is a link.
        if (kRoot) {
            EXPECT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
        }
        EXPECT_EQ(::chmod(path.c_str(), mode), 0) << path;
    }
    void Link(const std::string& name, const std::string& target) const
    {
        EXPECT_EQ(::symlink(target.c_str(), (folder / name).c_str()), 0) << name;
    }
    // Writes the raw ACL bytes as the extended attribute; rows that need this are skipped when
    // aclsKept is false, since the call would then fail.
    void SetAcl(const std::string& name, const char* which, const Acl& acl) const
    {
        const std::string bytes = AclBytes(acl);
        EXPECT_EQ(::setxattr((folder / name).c_str(), which, bytes.data(), bytes.size(), 0), 0)
            << name << ": " << std::strerror(errno);
    }
    void HardLink(const std::string& name, const std::string& existing) const
    {
        fs::create_directories((folder / name).parent_path());
        // A second name for the same inode, here in a subfolder that is made first.
        EXPECT_EQ(::link((folder / existing).c_str(), (folder / name).c_str()), 0) << name;
    }
};

struct Row {
    const char* name;
    Saver saver;
    // Runs in the test process before the first snapshot; only the save itself runs as saver.
    std::function<void(const Shop&)> setup;
    // Relative to the shop folder; a name that setup does not make is saved as a new file.
    std::string saveAs;
    Block block = Block::none;
    std::string error;  // empty when the save goes through; {folder} stands for the shop's folder
    bool needsOtherAccounts = false;
    // A row with either flag is skipped without the superuser or without a file system that keeps
    // ACLs; a fullDisk row needs the superuser too.
    bool needsAcls = false;
};

const std::vector<Row> kRows = {
    {"another member of the group saves the owner's file", Saver::member,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.shop, 0664);
         // The folder's mode is set after its files are made, so a row can make its files in a
         // folder that it then leaves read-only.
         s.Own(".", kIds.owner, kIds.shop, 0775);
     },
     "shop.qva", Block::none, "", true},
    {"root saves the owner's file", Saver::root,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.shop, 0664);
         s.Own(".", kIds.owner, kIds.shop, 0775);
     },
     "shop.qva", Block::none, "", true},
    {"the owner saves a file of a group the owner is not in", Saver::owner,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.outsiders, 0664);
         s.Own(".", kIds.owner, kIds.shop, 0775);
     },
     "shop.qva", Block::none, "", true},
    {"the owner saves a file of mode rw-r----- with the set-group-ID bit", Saver::owner,
     [](const Shop& s) {
         // Set-group-ID on a file with no group execute bit; the save must keep this exact mode.
         s.File("shop.qva", kIds.owner, kIds.shop, 02640);
         s.Own(".", kIds.owner, kIds.shop, 0775);
     },
     "shop.qva", Block::none, "", false},
    {"the owner saves in a set-group-ID folder", Saver::owner,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.shop, 0664);
         // Set-group-ID on the folder hands its group on to new files, which the new-file check
         // compares against folderStatus.st_gid.
         s.Own(".", kIds.owner, kIds.shop, 02775);
     },
     "shop.qva", Block::none, "", false},
    {"another member saves in a set-group-ID folder", Saver::member,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.shop, 0664);
         s.Own(".", kIds.owner, kIds.shop, 02775);
     },
     "shop.qva", Block::none, "", true},
    {"another member makes a new file in a set-group-ID folder", Saver::member,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.shop, 0664);
         s.Own(".", kIds.owner, kIds.shop, 02775);
     },
     "new.qva", Block::none, "", true},
    {"a symbolic link", Saver::owner,
     [](const Shop& s) {
         s.File("real.qva", kIds.owner, kIds.shop, 0664);
         s.Link("link.qva", "real.qva");
         s.Own(".", kIds.owner, kIds.shop, 0775);
     },
     "link.qva", Block::none, "", false},
    {"a chain of two symbolic links into another folder", Saver::owner,
     [](const Shop& s) {
         // machines is made by File; both links are relative and resolve from the shop folder.
         s.File("machines/real.qva", kIds.owner, kIds.shop, 0664);
         s.Link("middle.qva", "machines/real.qva");
         s.Link("first.qva", "middle.qva");
         s.Own("machines", kIds.owner, kIds.shop, 0775);
         s.Own(".", kIds.owner, kIds.shop, 0775);
     },
     "first.qva", Block::none, "", false},
    {"a hard link", Saver::owner,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.shop, 0664);
         // Snapshot reaches the second name through its recursive walk, and it must keep sharing
         // the inode of shop.qva.
         s.HardLink("machines/shop.qva", "shop.qva");
         s.Own(".", kIds.owner, kIds.shop, 0775);
     },
     "shop.qva", Block::none, "", false},
    {"the owner saves a writable file in a read-only folder", Saver::owner,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.shop, 0664);
         // The owner cannot make a new name in a 0555 folder, yet the row expects the save to
         // succeed and leave no extra name.
         s.Own(".", kIds.owner, kIds.shop, 0555);
     },
     "shop.qva", Block::none, "", false},
    {"another member saves a writable file in a read-only folder", Saver::member,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.shop, 0664);
         s.Own(".", kIds.owner, kIds.shop, 0555);
     },
     "shop.qva", Block::none, "", true},
    {"the owner saves a file with an ACL (a named user and group, group r--, mask rw-)", Saver::owner,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.shop, 0664);
         s.SetAcl("shop.qva", kAccessAcl, kFileAcl);
         s.Own(".", kIds.owner, kIds.shop, 0775);
     },
     "shop.qva", Block::none, "", false, true},
    {"root saves a file with an ACL", Saver::root,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.shop, 0664);
         s.SetAcl("shop.qva", kAccessAcl, kFileAcl);
         s.Own(".", kIds.owner, kIds.shop, 0775);
     },
     "shop.qva", Block::none, "", true, true},
    {"another member whom only the ACL lets write saves the file", Saver::member,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.outsiders, 0644);
         // The file's group and mode 0644 give the member no write; only the named-user entry for
         // the member, under mask rw-, does.
         s.SetAcl("shop.qva", kAccessAcl,
                  {{kOwner, 6}, {kUser, 6, kIds.member}, {kOwningGroup, 4}, {kMask, 6}, {kOthers, 4}});
         s.Own(".", kIds.owner, kIds.shop, 0775);
     },
     "shop.qva", Block::none, "", true, true},
    {"the owner saves a file without an ACL in a folder with a default ACL", Saver::owner,
     [](const Shop& s) {
         // A file with no ACL in a folder with a default ACL must come through with mode 0640 and
         // still no ACL.
         s.File("shop.qva", kIds.owner, kIds.shop, 0640);
         s.Own(".", kIds.owner, kIds.shop, 0775);
         s.SetAcl(".", kDefaultAcl, kFolderDefaultAcl);
     },
     "shop.qva", Block::none, "", false, true},
    {"the owner saves a file with an ACL in a folder with a default ACL", Saver::owner,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.shop, 0664);
         s.SetAcl("shop.qva", kAccessAcl, kFileAcl);
         s.Own(".", kIds.owner, kIds.shop, 0775);
         s.SetAcl(".", kDefaultAcl, kFolderDefaultAcl);
     },
     "shop.qva", Block::none, "", false, true},
    {"the owner makes a new file in a folder with a default ACL", Saver::owner,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.shop, 0664);
         s.Own(".", kIds.owner, kIds.shop, 0775);
         s.SetAcl(".", kDefaultAcl, kFolderDefaultAcl);
     },
     "new.qva", Block::none, "", false, true},
    {"a new file in a read-only folder", Saver::member,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.shop, 0664);
         s.Own(".", kIds.owner, kIds.shop, 0555);
     },
     "new.qva", Block::none, "Permission denied: the folder {folder} may not be written", true},
    {"a read-only file", Saver::owner,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.shop, 0444);
         s.Own(".", kIds.owner, kIds.shop, 0775);
     },
     "shop.qva", Block::none, "Permission denied"},
    {"a read-only file, saved as root", Saver::root,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.shop, 0444);
         s.Own(".", kIds.owner, kIds.shop, 0775);
     },
     "shop.qva", Block::none, "Permission denied", true},
    {"a full disk", Saver::owner,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.shop, 0664);
         s.Own(".", kIds.owner, kIds.shop, 0775);
     },
     "shop.qva", Block::fullDisk, "No space left on device", true},
    {"a full disk under a file another member writes in place", Saver::member,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.shop, 0664);
         // The member cannot make a name in this 0555 folder, and the row expects the disk's error
         // text.
         s.Own(".", kIds.owner, kIds.shop, 0555);
     },
     "shop.qva", Block::fullDisk, "No space left on device", true},
    {"a file-size limit", Saver::owner,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.shop, 0664);
         s.Own(".", kIds.owner, kIds.shop, 0775);
     },
     "shop.qva", Block::fileSizeLimit, "File too large"},
    {"a file-size limit under a hard-linked file", Saver::owner,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.shop, 0664);
         // Both names must keep the old bytes when the limit stops the save.
         s.HardLink("machines/shop.qva", "shop.qva");
         s.Own(".", kIds.owner, kIds.shop, 0775);
     },
     "shop.qva", Block::fileSizeLimit, "File too large"},
    {"a file-size limit in a read-only folder", Saver::owner,
     [](const Shop& s) {
         s.File("shop.qva", kIds.owner, kIds.shop, 0664);
         s.Own(".", kIds.owner, kIds.shop, 0555);
     },
     "shop.qva", Block::fileSizeLimit, "File too large (in the temporary folder {temp})"},
};

// What one name in the folder was.
struct NameState {
    // Only the file type bits, so a link and the file it reaches stay apart.
    mode_t type = 0;
    std::string linkText;
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
    ino_t inode = 0;                     // of the name itself (a link's own)
    std::optional<Acl> acl;              // the name's own access ACL
    std::optional<Acl> defaultAcl;       // a folder's
    std::optional<ino_t> reaches;        // the file the name leads to
    std::optional<std::string> bytes;    // read through the name
};

std::map<std::string, NameState> Snapshot(const fs::path& folder)
{
    std::map<std::string, NameState> names;
    // The folder itself is added first, since the iterator lists only what lies below it.
    std::vector<fs::path> paths{folder};
    // With default options the walk does not enter a link to a folder, so each link is recorded
    // once, as itself.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        paths.push_back(entry.path());
    for (const fs::path& path : paths) {
        NameState state;
        struct stat own {};
        EXPECT_EQ(::lstat(path.c_str(), &own), 0) << path;
        state.type = own.st_mode & S_IFMT;
        state.uid = own.st_uid;
        state.gid = own.st_gid;
        // 07777 keeps the set-id and sticky bits with the permissions, so a lost set-group-ID bit
        // shows.
        state.mode = own.st_mode & 07777;
        state.inode = own.st_ino;
        if (S_ISLNK(own.st_mode))
            state.linkText = fs::read_symlink(path).string();
        state.acl = ReadAcl(path, kAccessAcl);
        state.defaultAcl = ReadAcl(path, kDefaultAcl);
        struct stat reached {};
        // stat follows links, so a link's reaches and bytes are those of its target; a dangling
        // link or a folder leaves both empty.
        if (::stat(path.c_str(), &reached) == 0 && S_ISREG(reached.st_mode)) {
            state.reaches = reached.st_ino;
            state.bytes = ReadFileBytes(path.string());
        }
        names[path == folder ? "." : fs::relative(path, folder).string()] = state;
    }
    return names;
}

struct SaveOutcome {
    bool saved = false;
    std::string error;
    std::string howItEnded;  // empty when the saving process exited normally
};

// Saves in a child process as the given account, the way a program of the suite starts: the file-size signal at
// its default, a umask of 022, the given temporary folder.
SaveOutcome SaveAs(Saver saver, const std::string& path, Block block, const std::string& temporaryFolder)
{
    // The child writes one report down the pipe, '1' or '0' for saved followed by the error text,
    // and the parent reads it to end of file.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {false, "", "no pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        bool ready = true;
        // The groups are set before the uid: once the uid is no longer 0, setgroups and setresgid
        // would be refused; the supplementary groups are the saver's own and the shop's.
        if (kRoot && saver != Saver::root) {
            const uid_t uid = saver == Saver::owner ? kIds.owner : kIds.member;
            const gid_t gid = saver == Saver::owner ? kIds.ownerGroup : kIds.memberGroup;
            const gid_t groups[] = {gid, kIds.shop};
            ready = ::setgroups(2, groups) == 0 && ::setresgid(gid, gid, gid) == 0 && ::setresuid(uid, uid, uid) == 0;
        }
        ::umask(022);
        ::setenv("TMPDIR", temporaryFolder.c_str(), 1);
        // fork carries the parent's signal disposition over, so it is set here again for the
        // child.
        std::signal(SIGXFSZ, SIG_DFL);
        if (block == Block::fileSizeLimit) {
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            // Only the soft limit is lowered, to kFileSizeLimit bytes.
            limit.rlim_cur = kFileSizeLimit;
            ready = ready && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
        std::string error;
        // When an account or limit could not be taken, no save is attempted.
        const bool saved = ready && ReplaceFileContents(path, kNew, error);
        if (!ready)
            error = "the saver's account could not be taken";
        const std::string report = (saved ? "1" : "0") + error;
        // A short or failed write shows up in the parent as an empty or cut report.
        [[maybe_unused]] const ssize_t sent = ::write(pipeFds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string report;
    char buffer[512];
    // read returns 0 only once every write end is closed, which is why the parent closed its own
    // copy before this loop; EINTR retries.
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    SaveOutcome outcome;
    // howItEnded stays empty only on a normal exit with status 0; a child ended by SIGXFSZ reads
    // "ended by signal" with that signal's number.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        outcome.howItEnded = WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                                 : "exit " + std::to_string(WEXITSTATUS(status));
    // An empty report, from a child that ended before writing, counts as not saved with no error
    // text.
    outcome.saved = !report.empty() && report[0] == '1';
    outcome.error = report.empty() ? "" : report.substr(1);
    return outcome;
}

// The test process's own view of the mounts, so that a small file system made full stays its own.
bool PrivateMounts(std::string& why)
{
    // static, so the namespace is unshared only once per process and later calls reuse the first
    // result, a failure included; marking every mount under / private keeps the tmpfs mounted
    // later from spreading to the host's mount table.
    static const std::string failure = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return std::string("unshare: ") + std::strerror(errno);
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("private mounts: ") + std::strerror(errno);
        return std::string();
    }();
    why = failure;
    return failure.empty();
}

// Fills the file system until a write fails for want of space.
void Fill(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    // Writes 4096-byte blocks until a write returns 0 or less.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // errno is read straight after the loop, so it belongs to the failing write.
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
}

std::string Replaced(std::string text, const std::string& mark, const std::string& by)
{
    // Replaces every occurrence; by must not contain mark, or the loop would never end.
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
        text.replace(at, mark.size(), by);
    return text;
}

class ReplacementKeepsTheFileTest : public testing::Test {
protected:
    ReplacementKeepsTheFileTest()
    {
        std::string pattern = (fs::temp_directory_path() / "replacement-keeps-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        base = pattern;
        // mkdtemp makes the folder 0700; opening it to 0755 lets the accounts the child switches
        // to reach the shop folder inside it.
        fs::permissions(base, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        // Probed once per test in base, the file system on which the rows run.
        aclsKept = AclsKept();
    }
    ~ReplacementKeepsTheFileTest() override { fs::remove_all(base); }

    // Whether the file system of the test's folder keeps ACLs.
    bool AclsKept() const
    {
        const fs::path probe = base / "acl-probe";
        std::ofstream(probe) << "";
        // A small access ACL with a named user, set on an empty file; success means the file
        // system stores ACLs.
        const std::string bytes =
            AclBytes({{kOwner, 6}, {kUser, 4, 1700}, {kOwningGroup, 4}, {kMask, 4}, {kOthers, 0}});
        const bool kept = ::setxattr(probe.c_str(), kAccessAcl, bytes.data(), bytes.size(), 0) == 0;
        fs::remove(probe);
        return kept;
    }

    fs::path base;
    bool aclsKept = false;
};

TEST_F(ReplacementKeepsTheFileTest, ASaveKeepsOwnerGroupModeAndEveryNameOfTheFile)
{
    int rowsRun = 0;
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const bool needsRoot = row.needsOtherAccounts || row.block == Block::fullDisk;
        if (needsRoot && !kRoot) {
            std::printf("[ SKIPPED  ] %s: needs the superuser to take other accounts or mount a file system\n",
                        row.name);
            continue;
        }
        if (row.needsAcls && !aclsKept) {
            std::printf("[ SKIPPED  ] %s: the temporary folder's file system keeps no ACLs\n", row.name);
            continue;
        }
        const fs::path folder = base / "shop";
        const fs::path temporary = base / "tmp";
        fs::create_directories(folder);
        fs::create_directories(temporary);
        // Every permission plus the sticky bit, so any account may make a file here but not remove
        // another's.
        fs::permissions(temporary, fs::perms::all | fs::perms::sticky_bit);
        bool mounted = false;
        if (row.block == Block::fullDisk) {
            std::string why;
            // PrivateMounts comes first, so the 256k tmpfs laid over the shop folder is seen only
            // by this process and its children.
            if (!PrivateMounts(why) || ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0) {
                std::printf("[ SKIPPED  ] %s: no small file system to fill (%s)\n", row.name,
                            why.empty() ? std::strerror(errno) : why.c_str());
                fs::remove_all(folder);
                continue;
            }
            mounted = true;
            // The filler is a name like any other in the snapshot, so it too must come through the
            // save unchanged.
            ASSERT_NO_FATAL_FAILURE(Fill(folder / "filler"));
        }
        const Shop shop{folder};
        row.setup(shop);

        // Taken after setup; every name in it must still be there after the save, with the same
        // type, link text, owner, mode and ACLs.
        const auto before = Snapshot(folder);
        const std::string savedPath = (folder / row.saveAs).string();
        struct stat target {};
        // existed tells whether the saved name leads to a file now; that file's inode picks out
        // the names whose bytes must turn into kNew.
        const bool existed = ::stat(savedPath.c_str(), &target) == 0;
        struct stat folderStatus {};
        ASSERT_EQ(::stat(folder.c_str(), &folderStatus), 0);

        const SaveOutcome outcome = SaveAs(row.saver, savedPath, row.block, temporary.string());
        EXPECT_EQ(outcome.howItEnded, "");
        const std::string expectedError =
            Replaced(Replaced(row.error, "{folder}", folder.string()), "{temp}", temporary.string());
        // An empty error in the row expects success; any other text expects failure with exactly
        // that text.
        EXPECT_EQ(outcome.saved, expectedError.empty());
        EXPECT_EQ(outcome.error, expectedError);

        const auto after = Snapshot(folder);
        for (const auto& [name, was] : before) {
            SCOPED_TRACE(name);
            const auto now = after.find(name);
            ASSERT_NE(now, after.end()) << "gone";
            EXPECT_EQ(now->second.type, was.type);
            EXPECT_EQ(now->second.linkText, was.linkText);
            EXPECT_EQ(now->second.uid, was.uid);
            EXPECT_EQ(now->second.gid, was.gid);
            EXPECT_EQ(now->second.mode, was.mode);
            EXPECT_EQ(AclText(now->second.acl), AclText(was.acl));
            EXPECT_EQ(AclText(now->second.defaultAcl), AclText(was.defaultAcl));
            // A name whose reached inode is the target's must read kNew after a successful save;
            // in the hard-link row both shop.qva and machines/shop.qva do, and every other name
            // keeps its bytes.
            const bool reachesSaved = existed && was.reaches == target.st_ino;
            EXPECT_EQ(now->second.bytes, reachesSaved && outcome.saved ? std::optional(kNew) : was.bytes);
            // Names that were one file are one file still.
            for (const auto& [other, otherWas] : before) {
                // Each pair of regular-file names that shared an inode before must share one
                // after, so a save that put a new inode under only one name fails here.
                if (other != name && otherWas.type == S_IFREG && was.type == S_IFREG && otherWas.inode == was.inode) {
                    EXPECT_EQ(after.at(other).inode, now->second.inode) << "split from " << other;
                }
            }
        }
        for (const auto& [name, now] : after) {
            // The only new name allowed is the one saved, and only when it did not exist and the
            // save went through.
            if (before.count(name) || (!existed && name == row.saveAs && outcome.saved))
                continue;
            ADD_FAILURE() << name << " was left in the folder";
        }
        if (!existed && outcome.saved) {
            // A new file: the saver's, of the folder's group where the folder hands its group on, as the umask
            // leaves it.
            const NameState& made = after.at(row.saveAs);
            const uid_t saverUid = row.saver == Saver::root ? 0 : row.saver == Saver::owner ? kIds.owner : kIds.member;
            const gid_t saverGid = row.saver == Saver::root    ? 0
                                   : row.saver == Saver::owner ? kIds.ownerGroup
                                                               : kIds.memberGroup;
            // Without root the child keeps the tester's account, so the new file is the tester's,
            // with its group unless a set-group-ID folder hands its own on.
            EXPECT_EQ(made.uid, kRoot ? saverUid : ::getuid());
            EXPECT_EQ(made.gid, (folderStatus.st_mode & S_ISGID) ? folderStatus.st_gid : kRoot ? saverGid : ::getgid());
            // In a folder with a default ACL, the ACL it hands on (the umask then does not count).
            const std::optional<Acl> inherited = before.at(".").defaultAcl;
            // Without an inherited ACL the child's umask of 022 leaves 0644; under
            // kFolderDefaultAcl, CreatedUnder and ModeOf give 0664.
            EXPECT_EQ(made.mode, inherited ? ModeOf(CreatedUnder(*inherited)) : 0644u);
            EXPECT_EQ(AclText(made.acl), inherited ? AclText(CreatedUnder(*inherited)) : "none");
            EXPECT_EQ(made.bytes, std::optional(kNew));
        }
        // The child's TMPDIR points here; the folder must be empty again whether the save
        // succeeded or failed.
        EXPECT_TRUE(fs::is_empty(temporary)) << "left in the temporary folder";

        if (mounted) {
            // MNT_DETACH lets the tmpfs go even while it is still busy; the shop folder beneath is
            // then removed.
            EXPECT_EQ(::umount2(folder.c_str(), MNT_DETACH), 0) << std::strerror(errno);
        }
        // Rows can leave the folder 0555, and remove_all could not delete its entries without
        // write access to it.
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove_all(folder);
        fs::remove_all(temporary);
        ++rowsRun;
    }
    // When every row was skipped, the test reports as skipped rather than passed.
    if (rowsRun == 0)
        GTEST_SKIP() << "every row needs the superuser";
}

// A save replaces the file with a new one that carries every extended attribute the account may set, as it carries
// the ACL: a Samba share's Windows attributes and ACL (user.DOSATTRIB, security.NTACL, which only root may set) and
// a desktop's tags come through each save.
TEST(ReplacementKeepsTheAttributes, ASaveCarriesEveryExtendedAttributeTheAccountMaySet)
{
    std::string pattern = (fs::temp_directory_path() / "replacement-xattr-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const std::string path = (folder / "machine.qva").string();
    std::ofstream(path, std::ios::binary) << "[Hpgl]\r\nPen1 = 1\r\n";
    // The values hold zero bytes, so each length is given explicitly.
    std::vector<std::pair<std::string, std::string>> attributes = {
        {"user.DOSATTRIB", std::string("0x20\0\x03\0\x03", 9)}, {"user.xdg.tags", "shop,rq1"}};
    // Added only when running as root; otherwise only the user-namespace attributes are set and
    // checked.
    if (::geteuid() == 0)
        attributes.push_back({"security.NTACL", std::string("\x04\0\x01\0NT ACL", 10)});
    for (const auto& [name, value] : attributes) {
        // GTEST_SKIP returns from the test at once, so the folder is removed before it.
        if (::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) != 0) {
            fs::remove_all(folder);
            GTEST_SKIP() << "the file system keeps no " << name << ": " << std::strerror(errno);
        }
    }
    std::string error;
    ASSERT_TRUE(ReplaceFileContents(path, "[Hpgl]\r\nPen1 = 7\r\n", error)) << error;
    for (const auto& [name, value] : attributes) {
        // 64 bytes holds each value set here; a longer value would make getxattr fail with ERANGE
        // and be counted as lost.
        std::string read(64, '\0');
        const ssize_t size = ::getxattr(path.c_str(), name.c_str(), read.data(), read.size());
        EXPECT_GE(size, 0) << name << " was lost: " << std::strerror(errno);
        if (size >= 0) {
            // Only the bytes getxattr reported are compared, since the buffer is longer than the
            // value.
            EXPECT_EQ(read.substr(0, static_cast<std::size_t>(size)), value) << name;
        }
    }
    fs::remove_all(folder);
}

}  // namespace
