// What installation cut or refused of a settings package, told where the
// administrator of the spooler's machine looks: the debugger output of the
// process that installs. A package may come from any user of the machine, so
// the administrator learns which file and key were not taken as written.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>

// Writes "settings package PACKAGE: [SECTION] KEY=VALUE WHAT".
void ReportPackageNotice(const WCHAR* package, const WCHAR* section, const WCHAR* key, int64_t value,
                         const std::u16string& what);

// A number as decimal text, for the WHAT of a notice.
std::u16string DecimalText(int64_t value);

// Tells the list counts of the package's section ("NumDeficonfiles" and
// "NumDefqualityfiles") that name no list the installer walks as written: one
// below 0 lists nothing, one above 65534 is read up to 65534 (65535 means no
// list).
void TellPackageListCounts(const WCHAR* package, const WCHAR* section);
