#pragma once
// WorkHost's DNC folder (HKEY_CURRENT_USER\Software\Quorvanta\WorkHost\DNC, value Path), which the preview shows
// in its settings and strips from the barcode text of a job sheet. The preview never creates WorkHost's key.

#include <string>

// Empty when the key or the value is missing, is not a string, or does not fit 260 bytes with its end.
std::string ReadDncPath();

// Sets Path only when WorkHost's key exists; false when it does not or the write failed.
bool WriteDncPath(const std::string& path);
