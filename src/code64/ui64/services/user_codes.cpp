// User codes on the user-interface side.
#include "ui64/services/user_codes.h"
#include <cstring>
#include "persistence/printer_data/printer_info.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/system/user_code.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/text/ansi_text.h"
#include "ui64/services/job_items.h"

namespace {

// The code differs from what the sheet opened with (or last applied).
bool UserCodeTextChanged(const SettingsContext* ctx) {
  const FieldEntry* code = FindFieldDescriptor(ctx, kField_zdmUserCode);
  const BYTE* now = GetFieldAddress(ctx, code);
  const BYTE* then = GetInitialFieldAddress(ctx, code);
  return now && then && std::memcmp(now, then, kUserCodeBytes) != 0;
}
}  // namespace

int LoadUserCodeForPrinter(SettingsContext* ctx) {
  if (!ctx || IsRemotePrinter(ctx)) return 0;
  // Unreadable values count as 0 and as the empty text.
  BYTE serverUse = 0;
  GetPrinterDataValue(ctx->printer, &serverUse, 1, u"ServerUse");
  if (!serverUse) return LoadUserCode(ctx);
  BYTE use = 0;
  GetPrinterDataValue(ctx->printer, &use, 1, u"UserCodeUse");
  SetOptionValue(ctx, kField_zdmLogCodeUse, use);
  // The code ends within its 9 bytes, whatever the stored value holds.
  char code[kUserCodeBytes] = {};
  if (!GetPrinterDataValue(ctx->printer, code, kUserCodeBytes, u"UserCode")) std::memset(code, 0, sizeof code);
  code[kUserCodeBytes - 1] = 0;
  WCHAR text[kUserCodeBytes] = {};
  AnsiToWide(text, code, kUserCodeBytes);
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmLogCode), text);
  return 1;
}

int RestoreUserCodeFromLogCode(SettingsContext* ctx) {
  if (!LoadUserCodeForPrinter(ctx)) return 1;
  if (GetOptionValue(ctx, kField_zdmLogCodeUse) == 0) return 1;
  WCHAR code[kUserCodeBytes + 1] = {};
  if (!GetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmLogCode), code) || !code[0]) return 1;
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmUserCode), code);
  PushJobControlItems(ctx, kJobItemUserCode);
  return 1;
}

int PullUserCode(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return 0;
  if (PullJobControlItems(ctx, kJobItemUserCode) != 0) RestoreUserCodeFromLogCode(ctx);
  // What the sheet shows now is what it loaded, not a change of the person's.
  const FieldEntry* code = FindFieldDescriptor(ctx, kField_zdmUserCode);
  const BYTE* now = GetFieldAddress(ctx, code);
  if (BYTE* initial = GetInitialFieldAddress(ctx, code); now && initial) std::memcpy(initial, now, kUserCodeBytes);
  return 1;
}

int UpdateUserCodeProviderFlags(SettingsContext*) { return 0; }
int LoadUserCodeIfEnabledUi(SettingsContext*) { return 1; }
int InitializeUserCodeIfEnabled(SettingsContext*) { return 1; }
int SaveUserCodeIfEnabled(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return 0;
  const bool codeChanged = UserCodeTextChanged(ctx);
  if (!codeChanged && GetOptionValue(ctx, kField_zdmLogCodeUse) == GetInitialOptionValue(ctx, kField_zdmLogCodeUse))
    return 0;
  // A code a print server supplies is the server's to keep.
  if (IsRemotePrinter(ctx) && GetOptionValue(ctx, kField_zdmServerLogCode)) return 0;
  WCHAR code[kUserCodeBytes + 1] = {};
  GetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmUserCode), code);
  SetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmLogCode), code);
  SaveUserCode(ctx);
  // The companion keeps the code alone (the printer data keeps the switch):
  // a switch turned leaves a code it holds, or one a program hands over, as it is.
  if (codeChanged) PushJobControlItems(ctx, kJobItemUserCode);
  return 1;
}
