// The sections of the settings files that every printer shares, and whether
// a printer's name gives it a section of its own: each printer files its
// settings in the section of its name, beside those shared ones.
#pragma once
#include <windows.h>

// Why a printer's name cannot be its own section.
enum class PrinterSectionFault {
  kNone,
  // The name is a section all printers share: a language code ("us"), a
  // stamp or free size of a language ("Stamp3us", "FreeSize0us", either
  // with "Lock" after it) or the user codes' last code ("KESTO UserCode").
  kSharedSection,
  // The name does not convert to the ANSI code page and back unchanged: the
  // settings files are ANSI text, where such names become one another's.
  kNotAnsi,
};

// The sections compare as the files compare them: case ignored, blanks
// around the name ignored, "[" and "]" read as ",".
PrinterSectionFault CheckPrinterSectionName(const WCHAR* printerName);
