// Job items on the user-interface side.
#include "ui64/services/job_items.h"
#include "persistence/companions/job_control.h"
#include "persistence/ini/ini_access.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/text/language_tables.h"
#include "ui64/install/printer_data_by_name.h"
#include "ui64/services/user_codes.h"

namespace {

using DeleteItemProc = DWORD (*)(HANDLE session, DWORD item);
using SetInformationProc = DWORD (*)(HANDLE session, DWORD kind, const void* record);
using OpenProc = DWORD (*)(const WCHAR* printer, HANDLE* session);
using CloseProc = DWORD (*)(HANDLE session);

// The display language as the companion takes it (information kind 1).
struct LanguageRecord {
  // The record carries its own byte count, 8: four for this DWORD and two for each of the two
  // WORDs.
  DWORD size;
  WORD primaryLanguage;
  WORD subLanguage;
};
static_assert(sizeof(LanguageRecord) == 8);
constexpr DWORD kInformationLanguage = 1;

// Looks up a companion operation by its slot and answers null unless the work area, an open
// session and the operation table are all there. The entry is cast without a check, so Proc must
// have the signature of that very slot. A result that is not null also proves ctx->workArea and
// the session, which is why the callers use both without testing again.
template <class Proc>
Proc SessionOperation(SettingsContext* ctx, int slot) {
  if (!ctx || !ctx->workArea) return nullptr;
  const JobControlBinding& b = ctx->workArea->jobControl;
  if (!b.session || !b.operations) return nullptr;
  return reinterpret_cast<Proc>(b.operations[slot]);
}

// Calls `work` in table order for the rows that share at least one bit with the mask. Rows without
// a field id and fields the context does not know are passed over silently, so `work` can rely on
// an entry that is not null.
template <class Work>
void ForEachMaskedField(SettingsContext* ctx, DWORD mask, Work work) {
  int count = 0;
  const JobItemEntry* rows = GetJobItemTable(&count);
  for (int i = 0; i < count; ++i)
    if ((mask & rows[i].mask) && rows[i].fieldId)
      if (FieldEntry* entry = FindFieldDescriptor(ctx, rows[i].fieldId)) work(rows[i], entry);
}

}  // namespace

DWORD BindAndOpenJobControlSession(SettingsContext* ctx) { return RunJobControlCommand(ctx, kJobControlBindOpen, 0); }
DWORD CloseAndUnbindJobControlSession(SettingsContext* ctx) { return RunJobControlCommand(ctx, kJobControlCloseUnbind, 0); }
DWORD FetchJobControlItems(SettingsContext* ctx, DWORD mask) { return RunJobControlCommand(ctx, kJobControlPull, mask); }
DWORD SendJobControlItems(SettingsContext* ctx, DWORD mask) { return RunJobControlCommand(ctx, kJobControlPush, mask); }
DWORD ResetJobControlItems(SettingsContext* ctx, DWORD mask) {
  return RunJobControlCommand(ctx, kJobControlPushCleared, mask);
}
DWORD ResetJobControlUserFlags(SettingsContext* ctx) { return RunJobControlCommand(ctx, kJobControlClearFlags, 0); }
DWORD PullJobControlItems(SettingsContext* ctx, DWORD mask) { return RunJobControlCommand(ctx, kJobControlPullOnce, mask); }
DWORD PushJobControlItems(SettingsContext* ctx, DWORD mask) { return RunJobControlCommand(ctx, kJobControlPushOnce, mask); }

DWORD DeleteJobControlItem(SettingsContext* ctx, DWORD item) {
  auto remove = SessionOperation<DeleteItemProc>(ctx, kJobOpDeleteItem);
  return remove ? remove(ctx->workArea->jobControl.session, item) : 0;
}

// The answer 0 for a missing session comes before the language is looked up, so the option is read
// only when there is a companion to tell.
DWORD SetJobControlLanguage(SettingsContext* ctx) {
  auto inform = SessionOperation<SetInformationProc>(ctx, kJobOpSetInformation);
  if (!inform) return 0;
  uint16_t sub = 0;
  // The choice is cut to its low byte for the lookup, which returns the primary language and hands
  // back the sublanguage through `sub`.
  uint16_t primary = FindLanguageEntry(uint8_t(GetOptionChoice(ctx, kField_zdmLanguageID)), &sub);
  LanguageRecord record{sizeof(LanguageRecord), primary, sub};
  return inform(ctx->workArea->jobControl.session, kInformationLanguage, &record);
}

// Reads through the printer handle of the context and needs no companion session. A value that
// cannot be read is not reported, since the result is 0 in any case.
int LoadJobItemFields(SettingsContext* ctx, DWORD mask) {
  ForEachMaskedField(ctx, mask, [&](const JobItemEntry&, FieldEntry* entry) {
    ReadFieldFromPrinterDataByName(ctx->printer, ctx, entry);
  });
  return 0;
}

int SaveJobItemFields(SettingsContext* ctx, DWORD mask) {
  ForEachMaskedField(ctx, mask, [&](const JobItemEntry&, FieldEntry* entry) {
    WriteFieldToPrinterDataByName(ctx->printer, ctx, entry);
  });
  return 0;
}

// Works on the fields alone and sends nothing to the companion; SaveJobItemFields is the step that
// writes the fields to printer data.
int ClearJobItems(SettingsContext* ctx, DWORD mask) {
  ForEachMaskedField(ctx, mask, [&](const JobItemEntry& row, FieldEntry* entry) {
    if (row.fieldId == kField_zdmTelLine) {
      SetFieldValue(ctx, entry, 0);
      return;
    }
    SetFieldString(ctx, entry, u"");
    // These two items are held in a second field as well. Emptying only the first would leave the
    // old password in the other.
    uint16_t copy = row.fieldId == kField_zdmJOBPassword      ? kField_wdmJOBPassword
                    : row.fieldId == kField_zdmStoredPassword ? kField_wdmStoredPassword
                                                              : 0;
    if (copy) SetFieldString(ctx, FindFieldDescriptor(ctx, copy), u"");
  });
  return 0;
}

// Probes by opening a session and closing it at once; the trial handle stays in a local variable
// and never enters the binding. Zero means success both for the interface and for the open
// operation, while this function answers 1 for success.
int CanOpenJobControlSession(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return 0;
  JobControlBinding* binding = &ctx->workArea->jobControl;
  // A binding that serves an open session stays for its owner.
  bool ownBinding = binding->module == nullptr;
  if (OpenJobControlInterface(binding, ctx) != 0) return 0;
  int answer = 1;
  // A session that is already open is proof enough, so `answer` stays 1 and no second one is
  // opened.
  if (!binding->session) {
    HANDLE session = nullptr;
    auto open = reinterpret_cast<OpenProc>(binding->operations[kJobOpOpen]);
    answer = open && open(GetPrinterSection(ctx), &session) == 0 ? 1 : 0;
    if (answer) reinterpret_cast<CloseProc>(binding->operations[kJobOpClose])(session);
  }
  // Only a library that was bound by this call is unbound again. Unbinding one that was there
  // before would take it away from the session still using it.
  if (ownBinding) UnbindJobControlLibrary(binding, ctx);
  return answer;
}

// The probe leaves no session behind, so the push at the end works by its own command. Resetting
// the flags and restoring the user code come first, and the push follows whether or not the probe
// succeeded.
DWORD SyncDriverInfoToJobControl(SettingsContext* ctx) {
  if (!CanOpenJobControlSession(ctx)) {
    ResetJobControlUserFlags(ctx);
    RestoreUserCodeFromLogCode(ctx);
  }
  return PushJobControlItems(ctx, kJobItemsDriverInfo);
}
