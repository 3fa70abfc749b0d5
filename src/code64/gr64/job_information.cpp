// Job information from the job-control companion. The companion's items are
// fetched with the job-information escapes and the companion binding; until
// then the settings keep the job's own values.
#include "job_information.h"

int FetchJobInformation(SettingsContext* ctx, HANDLE printer, DWORD jobId) { return 0; }
