#pragma once
// One folder's subfolders and files in the order every job source shows and takes them: folders first,
// then files, each by name compared without letter case (Windows-1252 folding), equal names by their bytes.
// Names that could not travel in a Tarvo line are left out and counted, so the caller can log them once.

#include <string>
#include <string_view>
#include <vector>

struct FolderListing {
    struct Item {
        std::string name;   // as the file system gives it
        std::string path;   // the folder text followed by the name
    };
    std::vector<Item> folders;
    std::vector<Item> files;
    int unsafeNames = 0;    // names left out because IsTarvoSafe refused them
    bool readable = true;   // false: the folder could not be read (the lists are empty)
};

// `folder` ends with "/" or gets one. "." and ".." are never listed.
FolderListing SortedFolderListing(const std::string& folder);

// The name order of the listing: true when `a` sorts before `b`.
bool FolderNameLess(std::string_view a, std::string_view b);

// A byte folded to lower case the way Windows-1252 text compares without case.
unsigned char FoldWindows1252(unsigned char byte);
