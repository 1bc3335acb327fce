#pragma once
// The name a job sheet's barcode carries: the job's path relative to the DNC folder the job host serves jobs
// from, so that a scanner at the machine finds the job there; for a job outside that folder, its file name.
// Upper case either way, for every letter of Latin-1. The text is UTF-8 (a path's bytes that are no UTF-8 are read
// as Windows-1252); the barcode maker encodes it so that readers decode it as written.

#include <optional>
#include <string>

// `dncFolder` is a local path (empty when the job host has none). The folder is compared exactly and only
// at a folder boundary: "/Jobs" is not "/jobs", and "/dnc2/x.trj" is not inside "/dnc".
std::string BarcodeText(const std::string& jobPath, const std::string& dncFolder);

// The DNC folder as the job host stores it (possibly in Windows form, "C:\DNC") as a local path; empty when it
// names a drive the drive map does not hold.
std::string LocalDncFolder(const std::string& storedDncPath);

// The text a 1-D barcode font writes: the name between the start and stop asterisks, blanks as '_'.
std::string FontBarcodeText(const std::string& barcodeText);

// What the sheet prints where its barcode would stand when it has none, so that nobody takes the sheet to the
// machine expecting to scan it: the font barcode without a font set or installed, or a 2-D symbol not made.
std::string NoFontBarcodeNote(const std::string& fontName);
std::string NoPdf417Note();
