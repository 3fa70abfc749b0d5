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
  // with "Lock" after it), the user codes' last code ("KESTO UserCode") or
  // a section of a fixed name in a file that holds printers' sections
  // ("PrinterInformation", fixed_sections.h).
  kSharedSection,
  // A blank before or after the name: the files read section names without
  // them, so the name's section is never found as written, and it is the
  // section of the name without them.
  kPadded,
  // "[" or "]" in the name: sections keep them as ",", so such names become
  // one another's ("A[1]" and "A]1[").
  kBracket,
  // The name does not convert to the ANSI code page and back unchanged: the
  // settings files are ANSI text, where such names become one another's.
  kNotAnsi,
};

// The sections compare as the files compare them: case ignored, blanks
// around the name ignored, "[" and "]" read as ",".
PrinterSectionFault CheckPrinterSectionName(const WCHAR* printerName);
