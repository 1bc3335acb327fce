#pragma once
// The filter of the Open Job File dialog: one entry per non-empty extension list (HPGL, CNC, native) and "All
// Files", in the "label|patterns|...||" form, and the entry that starts selected for the open job's extension.
// The file dialog gives GTK its patterns in both letter cases.

#include "ExtensionLists.h"

#include <string>

// "HPGL Files ( *.plt; *.hpgl)| *.plt; *.hpgl|...All Files (*.*)|*.*||".
std::string BuildOpenFilter(const JobExtensionLists& lists);

// The entry for the job's extension counted as though all three lists had an entry: 1 HPGL, 2 CNC, 3 native,
// 4 All Files.
int OpenFilterIndex(const JobExtensionLists& lists, const std::string& jobExtension);

// The same entry counted from 0 among the entries the filter really has, so an empty list before it cannot
// shift the selection onto another entry.
int OpenFilterEntry(const JobExtensionLists& lists, const std::string& jobExtension);
