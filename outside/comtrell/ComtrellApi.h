#pragma once
// Marks what the Comtrell library exports; everything else, the static helpers linked into it included,
// stays inside it.

#define COMTRELL_API __attribute__((visibility("default")))
