// The print-time check of a job's DEVMODE.
#pragma once
#include <windows.h>

struct _DEVQUERYPRINT_INFO;
// Every job may print until the check of its settings is built.
BOOL DevQueryPrintEntry(struct _DEVQUERYPRINT_INFO* info);
