#pragma once
// Marks what the Translate library exports; everything else in it stays hidden.

#define TRANSLATE_EXPORT __attribute__((visibility("default")))
