#pragma once
// Marks what the Datavell library exports; everything else, the static helpers linked into it included,
// stays inside it.

#define DATAVELL_API __attribute__((visibility("default")))
