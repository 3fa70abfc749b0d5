// Window-manager constants the stand-in answers with.
#pragma once

// Dialog results.
#define IDOK 1
#define IDCANCEL 2
