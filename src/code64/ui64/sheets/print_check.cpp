// The print-time check of a job's DEVMODE.
#include "ui64/sheets/print_check.h"
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include "description/block/description_block.h"
#include "description/option_model/option_model_access.h"
#include "persistence/system/resource_strings.h"
#include "session/contexts.h"
#include "settings/context/context.h"
#include "settings/fields/field_ids.h"
#include "settings/library/global_memory.h"
#include "settings/text/wide_text.h"
#include "ui64/install/user_install.h"
#include "ui64/services/devmode_merge.h"
#include "ui64/services/settings_contexts.h"
#include "ui64/sheets/reason_text.h"

namespace {

// Decides whether a job may print by looking up the form its DEVMODE asks for. DevQueryPrintEntry
// opens a settings context for the call, merges the job's DEVMODE into it and closes it again.
// CheckJobForm works on the merged DEVMODE inside the context's record: FindJobForm resolves the
// form against the spooler's list, then the form is looked up by name or compared with the
// description's papers. A spooler form that is found is written back into that merged DEVMODE, so
// the check changes the context's record.
constexpr DWORD kJobMergeFlags = 0x8000008;
// Forms match within 1 mm, in thousandths of a millimetre.
constexpr LONG kFormTolerance = 1000;
// The form check names no reason of its own: a form the printer cannot match
// lets the job print, and the printer reports what it lacks.
constexpr UINT kFormReasonNone = 0;

// Copies a name cut to `capacity` - 1 characters, terminated.
void CopyName(WCHAR* to, size_t capacity, const WCHAR* from) {
  // A null source gives an empty string. The capacity must be at least 1, since `capacity` - 1
  // would wrap at 0; with 32, a name of 40 characters keeps its first 31.
  size_t length = from ? WideLength(from) : 0;
  if (length >= capacity) length = capacity - 1;
  if (length) std::memcpy(to, from, length * sizeof(WCHAR));
  to[length] = 0;
}

// The spooler's forms, freed when they go.
struct Forms {
  explicit Forms(HANDLE printer) : rows(EnumPrinterForms(printer, &count)) {}
  ~Forms() { FreeZeroed(rows); }
  // The block has one owner; a copy would free it a second time.
  Forms(const Forms&) = delete;
  Forms& operator=(const Forms&) = delete;
  // Must stay declared before `rows`: members initialise in this order, and the other way round
  // the 0 would overwrite the number EnumPrinterForms has just stored.
  DWORD count = 0;
  FORM_INFO_1W* rows;
};

}  // namespace

BOOL DevQueryPrintEntry(DEVQUERYPRINT_INFO* info) {
  if (!info) return FALSE;
  if (!info->pDevMode) return TRUE;
  if (CheckUserInstall(info->hPrinter) != 1) return TRUE;
  SettingsContext* ctx =
      OpenSettingsContextWithSubKind(info->hPrinter, info->hPrinter, nullptr, kKindUserInterface, 0);
  if (!ctx) return FALSE;
  // Stays FALSE when the merge fails, and both outcomes pass through the one close below.
  BOOL printable = FALSE;
  if (MergeDevmode(ctx, info->pDevMode, kJobMergeFlags)) printable = CheckJobForm(info, ctx) ? TRUE : FALSE;
  CloseSettingsContext(ctx);
  return printable;
}

int CheckJobForm(DEVQUERYPRINT_INFO* info, SettingsContext* ctx) {
  // This points into the context's record, so it is valid only while the context is open.
  auto* devmode = reinterpret_cast<DEVMODEW*>(ctx->record->bytes);
  JobFormRecord record{};
  bool matched = false;
  switch (FindJobForm(info->hPrinter, devmode, &record)) {
    case kJobFormCustom: matched = MatchPaperList(&record, ctx) != 0; break;
    case kJobFormSpooler: {
      const short source = devmode->dmDefaultSource;
      // dmDefaultSource counts only when its field bit is set. For the two manual sources a paper
      // that fits by size is enough; for other sources the model must know the form by name.
      const bool manualFeed = (devmode->dmFields & DM_DEFAULTSOURCE) && source != DMBIN_FORMSOURCE &&
                              (source == DMBIN_MANUAL || source == DMBIN_ENVMANUAL);
      matched = manualFeed ? MatchPaperList(&record, ctx) != 0 : FindFormPaperEntry(record.name, ctx) != nullptr;
      break;
    }
    default: break;
  }
  if (matched) return 1;
  // A failed step without a reason of its own lets the job print.
  if (kFormReasonNone == 0) return 1;
  FormatReasonText(GetResourceModule(ctx), info->pszErrorStr, info->cchErrorStr, &info->cchNeeded, u"%!",
                   kFormReasonNone);
  return 0;
}

FORM_INFO_1W* EnumPrinterForms(HANDLE printer, DWORD* count) {
  DWORD needed = 0, returned = 0;
  if (count) *count = 0;
  // The sizing call is expected to fail with ERROR_INSUFFICIENT_BUFFER. Success with no buffer
  // means there are no forms, which callers see as null with a count of 0.
  if (EnumFormsW(printer, 1, nullptr, 0, &needed, &returned) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
      needed == 0)
    return nullptr;
  auto* block = static_cast<BYTE*>(AllocZeroed(needed));
  if (!block) return nullptr;
  if (!EnumFormsW(printer, 1, block, needed, &needed, &returned)) {
    FreeZeroed(block);
    return nullptr;
  }
  if (count) *count = returned;
  return reinterpret_cast<FORM_INFO_1W*>(block);
}

int FindJobForm(HANDLE printer, DEVMODEW* devmode, JobFormRecord* record) {
  Forms forms(printer);
  // The name pointer refers to the record's own buffer, so a plain copy of a JobFormRecord would
  // still point into the original.
  record->form.pName = record->name;
  if (!forms.rows || forms.count == 0) return kJobFormNone;
  const FORM_INFO_1W* found = nullptr;
  DWORD index = 0;
  const DWORD fields = devmode->dmFields;
  // A positive width and length, both flagged, take precedence over the index and the name. When
  // no form has that size, the job counts as custom and the other two fields are not tried.
  if ((fields & DM_PAPERLENGTH) && (fields & DM_PAPERWIDTH) && devmode->dmPaperWidth > 0 &&
      devmode->dmPaperLength > 0) {
    // DEVMODE sizes are tenths of a millimetre, forms thousandths: 2100 x 2970 becomes 210000 x
    // 297000. A form 209500 wide still matches, and the first match in the list wins.
    const LONG width = LONG(devmode->dmPaperWidth) * 100, length = LONG(devmode->dmPaperLength) * 100;
    for (DWORD i = 0; i < forms.count && !found; ++i) {
      const SIZEL size = forms.rows[i].Size;
      if (std::labs(size.cx - width) <= kFormTolerance && std::labs(size.cy - length) <= kFormTolerance) {
        found = &forms.rows[i];
        index = i;
      }
    }
    if (!found) {
      // Flags of 0 leave FORM_BUILTIN clear, so MatchPaperList accepts a custom size without
      // comparing papers.
      record->form.Flags = 0;
      record->form.Size = {width, length};
      record->form.ImageableArea = {0, 0, width, length};
      record->name[0] = 0;
      return kJobFormCustom;
    }
  } else if (fields & DM_PAPERSIZE) {
    // The paper size is a 1-based position in the spooler's list, so 9 picks rows[8]. Testing for
    // less than 1 first keeps negative values out of the unsigned comparison.
    if (devmode->dmPaperSize < 1 || DWORD(devmode->dmPaperSize) > forms.count) return kJobFormNone;
    index = DWORD(devmode->dmPaperSize) - 1;
    found = &forms.rows[index];
  } else if (fields & DM_FORMNAME) {
    // dmFormName may fill its array with no terminator; the extra zeroed element supplies one.
    WCHAR wanted[CCHFORMNAME + 1] = {};
    std::memcpy(wanted, devmode->dmFormName, sizeof devmode->dmFormName);
    for (DWORD i = 0; i < forms.count && !found; ++i) {
      if (forms.rows[i].pName && WideEquals(forms.rows[i].pName, wanted)) {
        found = &forms.rows[i];
        index = i;
      }
    }
    if (!found) return kJobFormNone;
  } else {
    return kJobFormNone;
  }
  record->form = *found;
  CopyName(record->name, std::size(record->name), found->pName);
  // The copied pName points into the forms block, which is freed on return, so it is redirected to
  // the record's own name.
  record->form.pName = record->name;
  devmode->dmPaperWidth = short(found->Size.cx / 100);
  devmode->dmPaperLength = short(found->Size.cy / 100);
  devmode->dmPaperSize = short(index + 1);
  devmode->dmFields |= DM_FORMNAME;
  CopyName(devmode->dmFormName, CCHFORMNAME, found->pName);
  return kJobFormSpooler;
}

int MatchPaperList(const JobFormRecord* record, SettingsContext* ctx) {
  if (FindFormPaperEntry(record->name, ctx) || !(record->form.Flags & FORM_BUILTIN)) return 1;
  const OptionNode* node = FindOptionNode(kField_dmPaperSize, ctx);
  const int values = GetOptionValueCount(kField_dmPaperSize, ctx);
  if (!node || LoadRecord<OptionNode>(node).fieldId == 0 || GetOptionType(kField_dmPaperSize, ctx) != kUiPickPage ||
      values <= 0)
    return 0;
  bool larger = false;
  int64_t smallest = std::numeric_limits<int64_t>::max();
  auto* value = static_cast<const OptionValue*>(GetOptionValueList(kField_dmPaperSize, ctx, nullptr));
  for (int i = 0; i < values && value; ++i) {
    const auto paper = LoadRecord<PageOptionValue>(value);
    // A paper of 2970 x 4200 against a form of 210000 x 297000 gives 87000 and 123000, so it is
    // large enough. Turned papers are not tried: 2970 x 2100 gives 87000 and -87000 and does not
    // fit.
    const int64_t dw = int64_t(paper.width) * 100 - record->form.Size.cx;
    const int64_t dl = int64_t(paper.length) * 100 - record->form.Size.cy;
    if (std::llabs(dw) <= 1 && std::llabs(dl) <= 1) return 1;
    if (dw >= 0 && dl >= 0 && dw + dl < smallest) {
      smallest = dw + dl;
      larger = true;
    }
    value = paper.base.next;
  }
  return larger ? 1 : 0;
}
