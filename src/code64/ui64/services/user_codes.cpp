// User codes on the user-interface side.
#include "ui64/services/user_codes.h"
#include <cstring>
#include "persistence/printer_data/printer_info.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/system/user_code.h"
#include "settings/text/ansi_text.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/services/job_items.h"

namespace {
constexpr int kUserCodeBytes = 9;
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

int UpdateUserCodeProviderFlags(SettingsContext*) { return 0; }
int LoadUserCodeIfEnabledUi(SettingsContext*) { return 1; }
int InitializeUserCodeIfEnabled(SettingsContext*) { return 1; }
int SaveUserCodeIfEnabled(SettingsContext*) { return 0; }
