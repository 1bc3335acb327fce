#pragma once
// Open-file dialog filters written for Windows ("Setup Files (*.RQS)|*.RQS|All Files (*.*)|*.*||") as a
// case-sensitive file system needs them: every "*.EXT" pattern also in the other letter case, "*.*" as "*",
// and no empty pair at the end.

#include <string>

std::string CaseSensitiveFilter(const std::string& windowsFilter);
