// Window-manager constants the stand-in answers with.
#pragma once

// Dialog results.
#define IDOK 1
#define IDCANCEL 2
#ifndef MB_ICONINFORMATION
#define MB_ICONINFORMATION 0x00000040u
#endif
