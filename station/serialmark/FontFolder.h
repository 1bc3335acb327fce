#pragma once
// Where the files of a font folder and of a graphic item are found. Job files are written on Windows: a stored
// path may use "\" as its separator and its files may be named in another letter case (METRICS.FM). A
// relative path is taken from the station's data folder, never from the current folder, which nothing fixes.

#include <optional>
#include <string>

namespace serialmark {

// The path with every "\" turned into "/", and a relative one put under `dataDir` (which may be empty).
std::string ResolveDataPath(const std::string& dataDir, const std::string& path);

// The file `name` in `folder`: the exact name first, else the only entry whose name matches without regard to
// letter case (the first in name order when several do). None when no entry matches.
std::optional<std::string> FindFileIgnoringCase(const std::string& folder, const std::string& name);

// The file at `path` (resolved as above) whose last component may differ in letter case; none when missing.
std::optional<std::string> FindPathIgnoringCase(const std::string& dataDir, const std::string& path);

}  // namespace serialmark
