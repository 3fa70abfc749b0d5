// Print-time check.
#include "ui64/print_check.h"

// The query structure is ignored, so even null gets TRUE.
BOOL DevQueryPrintEntry(struct _DEVQUERYPRINT_INFO*) { return TRUE; }
