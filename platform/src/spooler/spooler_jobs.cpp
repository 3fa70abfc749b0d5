// GetJobW for jobs registered in the machine root, and the printer account
// switch (RevertToPrinterSelf / ImpersonatePrinterClient).
#include <ctime>
#include "spooler_handle.h"

namespace zolp {
namespace {

// Reports one stored job in the layout of level 1 or 2, and hands out and takes back the printer
// account token. GetJobW loads the printer, the job and the job list first, derives position, data
// type and time from them, and then lets PackResult lay out the record and its strings. The token
// calls share no state with it beyond the process's handle table.
SYSTEMTIME ToSystemTime(int64_t ms) {
  time_t seconds = time_t(ms / 1000);
  tm utc{};
  gmtime_r(&seconds, &utc);
  SYSTEMTIME st{};
  // tm counts years from 1900 and months from 0, so 125 and 0 become 2025 and 1. The weekday needs
  // no shift, as both sides count from Sunday as 0.
  st.wYear = WORD(utc.tm_year + 1900);
  st.wMonth = WORD(utc.tm_mon + 1);
  st.wDayOfWeek = WORD(utc.tm_wday);
  st.wDay = WORD(utc.tm_mday);
  st.wHour = WORD(utc.tm_hour);
  st.wMinute = WORD(utc.tm_min);
  st.wSecond = WORD(utc.tm_sec);
  // The part of a second that the division above drops: 1500 ms gives second 1 and 500 here.
  st.wMilliseconds = WORD(ms % 1000);
  return st;
}

// The token RevertToPrinterSelf hands back: the client's context, given back
// (and closed) by ImpersonatePrinterClient. The stand-in runs every call as
// the machine's current user, so switching changes nothing else.
struct PrinterClientToken : HandleObject {};

}  // namespace
}  // namespace zolp

using namespace zolp;

BOOL WINAPI GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded) {
  PrinterRecord r;
  if (!LookupPrinter(hPrinter, &r)) return FALSE;
  if (!pcbNeeded) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  JobRecord job;
  if (!LoadJob(r.name, JobId, job)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto ids = ListJobIds(r.name);
  // Position is the 1-based place in the printer's job list: with ids 3, 7, 9, job 7 is at 2. It
  // stays 0 if the list does not hold the job.
  DWORD position = 0;
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == JobId) position = DWORD(i + 1);
  std::u16string datatype = job.datatype.empty() ? u"RAW" : job.datatype;
  SYSTEMTIME submitted = ToSystemTime(job.submittedMs);
  switch (Level) {
    case 1:
      // PackResult runs this fill twice and checks the buffer only against the first run, so both
      // must place the same strings. Keep loading and deriving outside it.
      return PackResult(pJob, cbBuf, pcbNeeded, sizeof(JOB_INFO_1W), [&](RecordPacker& p, BYTE* at) {
        JOB_INFO_1W info{};
        info.JobId = job.id;
        info.pPrinterName = p.String(r.name);
        info.pMachineName = p.StringOrNull(job.machineName);
        info.pUserName = p.StringOrNull(job.userName);
        info.pDocument = p.StringOrNull(job.document);
        info.pDatatype = p.String(datatype);
        info.pStatus = p.StringOrNull(job.statusText);
        info.Status = job.status;
        info.Priority = job.priority;
        info.Position = position;
        info.TotalPages = job.totalPages;
        info.PagesPrinted = job.pagesPrinted;
        info.Submitted = submitted;
        Store(at, info);
      });
    case 2:
      return PackResult(pJob, cbBuf, pcbNeeded, sizeof(JOB_INFO_2W), [&](RecordPacker& p, BYTE* at) {
        JOB_INFO_2W info{};
        info.JobId = job.id;
        info.pPrinterName = p.String(r.name);
        info.pMachineName = p.StringOrNull(job.machineName);
        info.pUserName = p.StringOrNull(job.userName);
        info.pDocument = p.StringOrNull(job.document);
        info.pNotifyName = p.StringOrNull(job.notifyName);
        info.pDatatype = p.String(datatype);
        info.pPrintProcessor = p.String(u"winprint");
        // Packs a real empty string, so the caller gets a non-null pointer, unlike the
        // StringOrNull fields.
        info.pParameters = p.String(u"");
        info.pDriverName = p.String(r.driverName);
        info.pDevMode = p.Devmode(job.devmode);
        info.pStatus = p.StringOrNull(job.statusText);
        info.Status = job.status;
        info.Priority = job.priority;
        info.Position = position;
        info.TotalPages = job.totalPages;
        info.Size = job.size;
        info.Submitted = submitted;
        info.PagesPrinted = job.pagesPrinted;
        Store(at, info);
      });
    default:
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
  }
}

HANDLE WINAPI RevertToPrinterSelf(void) { return NewHandle(std::make_shared<PrinterClientToken>()); }

BOOL WINAPI ImpersonatePrinterClient(HANDLE hToken) {
  // The type is checked before removal, so a handle of another kind is refused and stays open.
  // Removal uses the token up: passing it a second time fails with ERROR_INVALID_HANDLE.
  if (!LookupHandleAs<PrinterClientToken>(hToken) || !RemoveHandle(hToken)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
