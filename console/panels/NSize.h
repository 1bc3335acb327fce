#pragma once
// A width and a height, such as an item type's minimum size or the screen's size.

namespace ZEL {

struct NSize {
    int width = 0;
    int height = 0;

    friend bool operator==(const NSize&, const NSize&) = default;
};

}  // namespace ZEL
