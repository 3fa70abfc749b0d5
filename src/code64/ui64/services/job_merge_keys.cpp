// Job-merge and preview keys: copied from the model-list INI into the
// printer's section of the user-settings INI.
#include "ui64/services/job_merge_keys.h"
#include <initializer_list>
#include <iterator>
#include <utility>
#include <winspool.h>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/printer_data/printer_info.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/system/system_checks.h"
#include "settings/context/context.h"
#include "settings/library/global_memory.h"
#include "settings/text/wide_text.h"

namespace {

// Fills a printer's section of the user-settings INI with job-merge and preview keys, driven by a
// fixed table. CopyJobMergeKeys walks that table, and the row's kind together with the mode
// decides whether a row is written and from where: the model list, the caller's value or a flag in
// printer data. The modes that copy or refresh end by saving the printer settings.
// WritePerUserJobMergePaths stands apart from the table and finds the INI path and the section
// from the printer handle alone.
struct JobMergeKey {
  const WCHAR* key;
  int kind;
  bool suffixed;
};
constexpr JobMergeKey kJobMergeKeys[] = {
#define ZOLP_JOB_MERGE_KEY(key, kind, suffixed) {key, kind, suffixed},
#include "ui64/services/job_merge_keys.def"
#undef ZOLP_JOB_MERGE_KEY
};
// A row added to or removed from the .def file stops the build here until this count is changed
// too.
static_assert(std::size(kJobMergeKeys) == 19);

constexpr int kKindModel = 0;
constexpr int kKindValue = 1;
constexpr int kKindRefreshFlag = 2;

}  // namespace

int CopyJobMergeKeys(SettingsContext* ctx, int mode, const WCHAR* value) {
  if (!ctx) return 0;
  const WCHAR* ini = GetUserSettingsIniPath(ctx);
  const WCHAR* section = GetPrinterSection(ctx);
  if (!ini || !ini[0] || !section || !section[0]) return 0;
  // This mode writes only the rows of kind value, which the other modes leave alone, and returns
  // without saving the printer settings.
  if (mode == kJobMergeSetPackage) {
    if (!value) return 0;
    for (const JobMergeKey& row : kJobMergeKeys)
      if (row.kind == kKindValue) WriteIniString(section, row.key, value, ini);
    return 1;
  }
  const WCHAR* modelList = GetModelListIniPath(ctx);
  const WCHAR* language = GetLanguageSection(ctx);
  for (const JobMergeKey& row : kJobMergeKeys) {
    if (row.kind == kKindModel) {
      WCHAR key[64] = {};
      WideCopy(key, 64, row.key);
      // The suffix belongs to the key as the model list spells it. The value is stored under the
      // plain row.key, whichever suffix was read.
      if (row.suffixed) WideAppend(key, 64, IsNt5OrLater() ? u"2k" : u"nt");
      WCHAR text[MAX_PATH] = {};
      ReadIniString(language, key, u"", text, MAX_PATH, modelList);
      // On a refresh a key the model still has is skipped, which keeps the user's value; an empty
      // text is written over a dropped one. The initial copy writes every text, empty or not.
      if (mode != kJobMergeRefresh || !text[0]) WriteIniString(section, row.key, text, ini);
    } else if (row.kind == kKindRefreshFlag) {
      DWORD flag = 0;
      // A refresh turns the flag on without asking the printer data. Otherwise a value that is
      // missing or zero gives "0".
      const bool on = mode == kJobMergeRefresh ||
                      (GetPrinterDataValue(ctx->printer, &flag, sizeof(flag), row.key) && flag != 0);
      WriteIniString(section, row.key, on ? u"1" : u"0", ini);
    }
  }
  SavePrinterSettings(ctx->printer, ctx);
  return 1;
}

int RefreshJobMergeKeys(SettingsContext* ctx) { return CopyJobMergeKeys(ctx, kJobMergeRefresh, nullptr); }

int WritePerUserJobMergePaths(HANDLE printer) {
  WCHAR ini[MAX_PATH] = {};
  if (!BuildIniFileName(ini, 1, printer) || !ini[0]) return 0;
  auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(printer, 2));
  if (!info || !info->pPrinterName) {
    if (info) FreeZeroed(info);
    return 0;
  }
  WCHAR section[kIniSectionNameMax + 1] = {};
  // The name is copied out first because it lies inside the block freed on the next line.
  WideCopy(section, kIniSectionNameMax + 1, info->pPrinterName);
  FreeZeroed(info);
  WCHAR folder[MAX_PATH] = {};
  ComputePerUserSettingsDir(folder, MAX_PATH);
  for (const auto& [key, leaf] : {std::pair{u"DrvDefJobMergePath", u"\\KSP"}, std::pair{u"DrvDefPreviewPath", u"\\PREVIEW"}}) {
    WCHAR path[MAX_PATH] = {};
    // A path that cannot be built leaves its key as it was, and the function still answers 1.
    if (WideCopy(path, MAX_PATH, folder) && WideAppend(path, MAX_PATH, leaf)) WriteIniString(section, key, path, ini);
  }
  return 1;
}
