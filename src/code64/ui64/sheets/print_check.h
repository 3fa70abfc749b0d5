// The print-time check of a job's DEVMODE: whether the printer can print the
// job's form, and the reason text when it cannot.
#pragma once
#include <windows.h>
#include <cstddef>
#include <winddiui.h>
#include <winspool.h>

struct SettingsContext;

// The job's form: the spooler's form record and the name it points to.
struct JobFormRecord {
  FORM_INFO_1W form;
  WCHAR name[36];
};
static_assert(sizeof(JobFormRecord) == 112 && offsetof(JobFormRecord, name) == 40);

// Results of FindJobForm.
inline constexpr int kJobFormSpooler = 0;  // one of the spooler's forms
inline constexpr int kJobFormCustom = 1;   // a size outside the spooler's forms
inline constexpr int kJobFormNone = 2;     // no forms, or none by index or name

// DevQueryPrintEx: FALSE without an info record or when the job's DEVMODE
// cannot be merged, else the form check's answer; TRUE without a DEVMODE or
// when the per-user check fails.
BOOL DevQueryPrintEntry(DEVQUERYPRINT_INFO* info);
// 1 printable; 0 refused, with the reason in the info's text buffer.
int CheckJobForm(DEVQUERYPRINT_INFO* info, SettingsContext* ctx);
// Finds the DEVMODE's form among the spooler's (by size within 1 mm, by
// paper index, by form name) into `record`; a found form is written back to
// the DEVMODE's paper size, width, length and form name. kJobForm* above.
int FindJobForm(HANDLE printer, DEVMODEW* devmode, JobFormRecord* record);
// 1 when the printer offers a paper for the form: a form the model knows, a
// form that is not built in, or a built-in form that one of the description's
// papers matches within 1 micrometre or is at least as large as.
int MatchPaperList(const JobFormRecord* record, SettingsContext* ctx);
// The spooler's forms (level 1) in a block the caller frees with FreeZeroed,
// their number through `count`; null on any failure.
FORM_INFO_1W* EnumPrinterForms(HANDLE printer, DWORD* count);
