#pragma once
// A panel file of static texts in rows of 100, as a designer lays out a large table of captions: the shape the
// large-panel tests and the panel bench open.

#include <string>

namespace ZEL::test {

void WriteStaticTextPanelFile(const std::string& path, int items);

}  // namespace ZEL::test
