// Job information from the job-control companion.
#pragma once
#include <windows.h>

struct SettingsContext;

// Fetches the job's user items from the job-control companion into the
// settings; 0 when done or nothing to fetch.
int FetchJobInformation(SettingsContext* ctx, HANDLE printer, DWORD jobId);
