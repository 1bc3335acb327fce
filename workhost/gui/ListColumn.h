#pragma once
// A column of a report list: its title and its width in pixels.

struct ListColumn {
    const char* title;
    int width;
};
