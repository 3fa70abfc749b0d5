// Job and page control: the settings at the start of a document, the writer
// binding, the header blocks of the first page and of every page, the page
// end and the document end; the paper save slots, and the settings
// comparison of a reset.
#include <array>
#include <cstring>
#include <string>
#include <vector>
#include <winspool.h>
#include "description/evaluator/evaluator.h"
#include "description/evaluator/settings_blob_hook.h"
#include "description/geometry/paper_dot_fields.h"
#include "description/option_model/option_model_access.h"
#include "gr64/device/device_record.h"
#include "gr64/device/device_text.h"
#include "gr64/device/hooks.h"
#include "gr64/device/settings_variants.h"
#include "gr64/stream/block_format.h"
#include "gr64/stream/job_information.h"
#include "gr64/stream/output_writer.h"
#include "gr64/stream/records.h"
#include "persistence/bidi/bidi_settings.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_data_store.h"
#include "settings/catalogue/build_features.h"
#include "settings/catalogue/static_tables.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"
#include "settings/library/entry_guard.h"
#include "settings/records/private_header.h"
#include "settings/records/record_sizes.h"
#include "settings/units/paper_geometry.h"

namespace {

// Carries a print job from document start to document end and writes the blocks that frame its
// pages. DrvStartDoc rebuilds the settings through JobStartSettingsPass and takes the job name;
// DrvStartPage writes the job header, name and settings blob where they are due, then the page
// header; DrvSendPage closes the page and DrvEndDoc the document. They share the Pdev, whose
// stateFlags and pageCount decide which blocks a page gets. Paper slots in the context's work area
// hold the values a paper fit replaced, so that WriteSettingsBlob can send the originals. The
// reset helpers merge two DEVMODE copies and carry job information between contexts.
constexpr char kJobNamePrefix[] = "@PJL SET JOBNAME = \"";
constexpr char kJobNameEnd[] = "\"\r\n";
constexpr DWORD kJobNamePrefixBytes = sizeof kJobNamePrefix - 1;
constexpr DWORD kJobNameEndBytes = sizeof kJobNameEnd - 1;
// Pins the two lengths, so that an edit to either text stops the build until the name limit is
// looked at again: 255 - 20 - 3 leaves 232 bytes for the name.
static_assert(kJobNamePrefixBytes == 20 && kJobNameEndBytes == 3);
constexpr DWORD kJobNameLineMax = 255;
constexpr DWORD kJobNameMax = kJobNameLineMax - kJobNamePrefixBytes - kJobNameEndBytes;

// Bits of zdmFrontFunc that choose the paper fit. They are independent: with 0x28 both fits run,
// the first before the second, each with its own paper slot (0 and 1).
constexpr uint32_t kFrontFuncFitFirst = 0x8;
constexpr uint32_t kFrontFuncFitSecond = 0x20;

// The passwords the settings blob must not carry; the user code stays (the
// printer may read it for accounting).
constexpr uint16_t kBlankedInBlob[] = {kField_zdmJOBPassword, kField_zdmStoredPassword,
                                       kField_zdmSavePrintPassword, kField_zdmPrintAndSavePassword};

// Relies on pageCount already counting the current page, as it does once DrvStartPage has opened
// it. DrvSendPage therefore asks before it touches the count.
bool FirstPassThroughPage(const Pdev* p) { return p->passThrough && p->pageCount == 1; }

constexpr uint64_t kMethodNormal = 0;

// A locked, sample or held job is filed at the printer under its user ID and
// released there by it: one that has none, neither from its DEVMODE nor from
// the companion, could never be released, so it prints as a normal job. Which
// print types need one is the description's to say: the job is one its sheet
// would refuse with the user-ID message at OK.
void PrintJobWithoutUserIdAsNormal(SettingsContext* ctx) {
  const SymbolEntry* sheet = FindSymbolByName("ZPD_IDD_PRESET");
  const SymbolEntry* message = FindSymbolByName("ZPD_SecurePrintMessage");
  const OptionNode* node = sheet ? GetOptionNodeByItemId(sheet->symbolId, ctx) : nullptr;
  // A description without the sheet or the message has no such rule, and the job keeps its print
  // method.
  if (!node || !message) return;
  // Only the low 16 bits of the conditional value are compared with the message's symbol ID.
  if ((GetOptionConditionalValue(node, ctx) & 0xFFFF) == message->symbolId)
    SetOptionValue(ctx, kField_zdmPrnMethod, kMethodNormal);
}

// The job-information strings a settings reload must not lose.
struct KeptText {
  uint16_t field;
  // The text must be shorter than this: with 9, a text of 8 bytes is kept and one of 9 is not.
  DWORD limit;
  bool kept;
  std::array<BYTE, 260> text;
};

// Copies the text out of the context, because the reload may overwrite the field it lies in. The
// entry stays marked as not kept when the field is missing, larger than the buffer or too long.
void KeepText(SettingsContext* ctx, KeptText& k) {
  FieldEntry* entry = nullptr;
  auto* at = reinterpret_cast<const char*>(GetOptionValue(ctx, k.field, &entry));
  k.kept = false;
  if (!entry || !at) return;
  size_t size = FieldTypeSize(uint32_t(entry->type));
  // strnlen stops at the field size, so a field without a NUL is not read past its end.
  if (size > k.text.size() || strnlen(at, size) >= k.limit) return;
  k.text.fill(0);
  // The whole field is copied, not just the string; the zeros filled in before cover the rest of
  // the buffer.
  std::memcpy(k.text.data(), at, size);
  k.kept = true;
}

// The paper settings of a slot.
void SavePaperSlot(SettingsContext* ctx, int slot, int flag) {
  if (!ctx || !ctx->workArea) return;
  PaperSaveSlot& s = ctx->workArea->paperSlots[slot];
  if (flag) {
    s.outPaperSize = uint32_t(GetOptionValue(ctx, kField_zdmOutPaperSize));
    s.selectScale = uint32_t(GetOptionValue(ctx, kField_zdmFuncSelectScale));
    s.scaleType = uint32_t(GetOptionValue(ctx, kField_zdmScaleType));
    s.saved = 1;
  } else {
    // Only the mark is cleared. The three stored values stay but no longer count, since
    // RestorePaperSlot looks at the mark first.
    s.saved = 0;
  }
}

// Leaves the slot marked as saved. WriteSettingsBlob depends on this: after the restore it still
// asks IsPaperSlotSaved to learn whether the fit has to be applied again.
void RestorePaperSlot(SettingsContext* ctx, int slot) {
  if (!ctx || !ctx->workArea || !ctx->workArea->paperSlots[slot].saved) return;
  const PaperSaveSlot& s = ctx->workArea->paperSlots[slot];
  SetOptionValue(ctx, kField_zdmOutPaperSize, s.outPaperSize);
  SetOptionValue(ctx, kField_zdmFuncSelectScale, s.selectScale);
  SetOptionValue(ctx, kField_zdmScaleType, s.scaleType);
}

bool IsPaperSlotSaved(SettingsContext* ctx, int slot) {
  return ctx && ctx->workArea && ctx->workArea->paperSlots[slot].saved;
}

void SetPaperSlotSaved(SettingsContext* ctx, int slot, uint32_t value) {
  if (ctx && ctx->workArea) ctx->workArea->paperSlots[slot].saved = value;
}

// The settings record begins with the DEVMODE, so this is a view into the context's own bytes and
// not a copy; changes to the record show through it.
DEVMODEW* JobRecordDevmode(SettingsContext* ctx) { return reinterpret_cast<DEVMODEW*>(ctx->record->bytes); }

bool OutputPaperIsFitted(SettingsContext* ctx) {
  uint64_t out = GetOptionValue(ctx, kField_zdmOutPaperSize);
  return out >= kOutPaperSameAsInput && out <= kOutPaperFitLast;
}

// Duplex whose type is not one of the plain three.
bool SpecialDuplex(SettingsContext* ctx) {
  uint64_t type = GetOptionValue(ctx, kField_zdmDuplexType);
  return GetOptionValue(ctx, kField_zdmFuncSelectDuplex) && type != 1 && type != 2 && type != 3;
}

// Sets the output size and recomputes the destination geometry from the same value, so that the
// two agree.
void FitToDefaultPaper(SettingsContext* ctx) {
  uint32_t size = GetDefaultFitPaperSize(ctx);
  SetOptionValue(ctx, kField_zdmOutPaperSize, size);
  ComputeDestinationPaperGeometry(size, kField_zdmOutPaperSize, ctx, JobRecordDevmode(ctx));
}

}  // namespace

// Replaces a fitted output paper by the default fit size when NeedsOutputPaperFit says so. It is
// run at job start and again by WriteSettingsBlob after the original values were restored.
void FitOutputPaperFirst(SettingsContext* ctx) {
  if (!OutputPaperIsFitted(ctx)) return;
  if (!NeedsOutputPaperFit(ctx)) {
    // No fit is needed, so an older saved state must not be restored into the settings later.
    SetPaperSlotSaved(ctx, 0, 0);
    return;
  }
  // Has to come before FitToDefaultPaper and the scale changes, which overwrite the very fields
  // the slot saves.
  SavePaperSlot(ctx, 0, 1);
  FitToDefaultPaper(ctx);
  // N-up and the special duplex types keep their own scale settings; only the paper size changes
  // for them.
  if (!GetOptionValue(ctx, kField_zdmFuncSelectNup) && !SpecialDuplex(ctx)) {
    SetOptionValue(ctx, kField_zdmFuncSelectScale, 1);
    SetOptionValue(ctx, kField_zdmScaleType, 2);
  }
}

// Counterpart of FitOutputPaperFirst with the test reversed: it acts when NeedsOutputPaperFit is
// false, and uses slot 1.
void FitOutputPaperSecond(SettingsContext* ctx) {
  if (!OutputPaperIsFitted(ctx)) return;
  if (NeedsOutputPaperFit(ctx)) {
    SetPaperSlotSaved(ctx, 1, 0);
    return;
  }
  // Saved even if the paper size below stays as it is, because the scale fields may still change.
  SavePaperSlot(ctx, 1, 1);
  if (IsSizeInFitPaperList(uint16_t(GetDefaultFitPaperSize(ctx)), uint16_t(GetOptionValue(ctx, kField_dmPaperSize))))
    FitToDefaultPaper(ctx);
  // A scale that is on with a type other than 2 is left alone. For example, select 1 with type 3
  // stays, while select 1 with type 2 (what FitOutputPaperFirst sets) and select 0 with any type
  // both become select 1, type 1.
  if (!GetOptionValue(ctx, kField_zdmFuncSelectNup) && !SpecialDuplex(ctx) &&
      !(GetOptionValue(ctx, kField_zdmFuncSelectScale) && GetOptionValue(ctx, kField_zdmScaleType) != 2)) {
    SetOptionValue(ctx, kField_zdmFuncSelectScale, 1);
    SetOptionValue(ctx, kField_zdmScaleType, 1);
  }
}

// Brings sorting in line with the DEVMODE's collate member, runs the paper fits and then tells the
// modules, which thus see the settings after the fits.
void JobStartPaperPass(SettingsContext* ctx) {
  const DEVMODEW* dm = JobRecordDevmode(ctx);
  // Without DM_COLLATE the dmCollate member carries no meaning, so sorting goes off. With the flag
  // set, 1 turns sorting on and another value leaves the field as it is.
  if (!(dm->dmFields & DM_COLLATE)) SetOptionValue(ctx, kField_zdmFuncSelectSort, 0);
  else if (dm->dmCollate == 1) SetOptionValue(ctx, kField_zdmFuncSelectSort, 1);
  uint64_t front = GetOptionValue(ctx, kField_zdmFrontFunc);
  if (front & kFrontFuncFitFirst) FitOutputPaperFirst(ctx);
  if (front & kFrontFuncFitSecond) FitOutputPaperSecond(ctx);
  BroadcastModuleEvent(ctx, kModuleEventJobSettings, nullptr);
}

// Reloads the job's settings in layers: stored printer settings, bidi settings if their flag is
// on, then the DEVMODE, so that later layers can override earlier ones. The user's job texts are
// taken aside before and put back after, since they would otherwise be lost to the reload.
int JobStartSettingsPass(SettingsContext* ctx, const DEVMODEW* devmode, DWORD flags, HANDLE printer, DWORD jobId) {
  bool inWorkBlock = IsBuildFeatureEnabled(kFeaturePasswordsInWorkBlock);
  // With the work block feature on, the two passwords are kept from their wdm fields, which allow
  // up to 227 bytes instead of 8. CarryJobInformation makes the same choice, and both must agree
  // on where the passwords are.
  KeptText kept[] = {
      {kField_zdmUserID, 9, false, {}},
      {kField_zdmUserCode, 9, false, {}},
      {kField_zdmOwnerName, 17, false, {}},
      {kField_zdmDocumentName, 17, false, {}},
      {inWorkBlock ? uint16_t(kField_wdmJOBPassword) : uint16_t(kField_zdmJOBPassword), inWorkBlock ? 228u : 9u, false, {}},
      {inWorkBlock ? uint16_t(kField_wdmStoredPassword) : uint16_t(kField_zdmStoredPassword), inWorkBlock ? 228u : 9u, false, {}},
      {kField_zdmTelNo, 65, false, {}},
  };
  for (KeptText& k : kept) KeepText(ctx, k);
  uint64_t telLine = GetOptionValue(ctx, kField_zdmTelLine);

  LoadSettingsFieldClass(printer, ctx, -1, 0);
  LoadSettingsFieldClass(printer, ctx, 3, 2);
  if (IsBidiSettingsFlagOn(ctx)) LoadBidiSettings(ctx);
  GrDevmodeToSettings(ctx, devmode, flags);
  // Must follow the DEVMODE merge, because it reads dmFields, dmCollate and the paper fields from
  // the merged record.
  JobStartPaperPass(ctx);
  RefreshBiDirectFlag(ctx);

  // An empty text is not put back, so a value that the reload brought in survives. For these text
  // fields the value passed is the address of the buffer.
  for (KeptText& k : kept)
    if (k.kept && k.text[0]) SetOptionValue(ctx, k.field, uint64_t(reinterpret_cast<uintptr_t>(k.text.data())));
  // Unlike the texts, this number is put back unconditionally, zero included.
  SetOptionValue(ctx, kField_zdmTelLine, telLine);
  PullJobInformation(ctx, printer, jobId);
  SetOptionValue(ctx, kField_zdmFunc2SelectPreviewFlag, 1);
  return 1;
}

namespace {

// The job's document name from the spooler, when it has one.
std::u16string SpoolerDocumentName(Pdev* pdev, const WCHAR* documentName) {
  std::u16string name = documentName ? documentName : u"";
  // The spooler is asked only for EMF-spooled jobs; otherwise, and on each failure below, the name
  // given to DrvStartDoc is used, or an empty one if that was null.
  if (!pdev->emfSpool) return name;
  DWORD needed = 0;
  // The first call has no buffer and only reports the size needed. Zero means that the spooler
  // gave no size.
  GetJobW(pdev->printer, pdev->jobId, 2, nullptr, 0, &needed);
  if (!needed) return name;
  auto* info = static_cast<JOB_INFO_2W*>(DevicePoolAlloc(pdev->pool, needed));
  if (!info) return name;
  if (GetJobW(pdev->printer, pdev->jobId, 2, reinterpret_cast<BYTE*>(info), needed, &needed) && info->pDocument &&
      info->pDocument[0])
    name = info->pDocument;
  // pDocument points into this buffer, so the name has to be copied out before the buffer is
  // freed.
  DevicePoolFree(pdev->pool, info);
  return name;
}

void FreeJobName(Pdev* pdev) {
  if (pdev->jobName) DevicePoolFree(pdev->pool, pdev->jobName);
  pdev->jobName = nullptr;
  pdev->jobNameLength = 0;
}

// The print method stored for the printer differs from the job's: merge again.
bool PrintMethodCheck(Pdev* pdev) {
  SettingsContext* ctx = pdev->settingsContext;
  FieldEntry* entry = nullptr;
  uint64_t method = GetOptionValue(ctx, kField_zdmPrnMethod, &entry);
  if (!entry || !entry->iniKey) return true;
  // A missing key reads as 0, so a job whose method is not 0 is merged again in that case too.
  UINT stored = ReadIniInt(GetPrinterSection(ctx), entry->iniKey, 0, GetUserSettingsIniPath(ctx));
  if (stored == method) return true;
  return GrDevmodeToSettings(ctx, nullptr, kGrMergeAtStartDoc) != 0;
}

// The job-name line: at most 232 bytes of the name, whole double-byte
// characters only; a double quote or a control byte becomes an apostrophe so
// that the name cannot end the line or start another.
BOOL WriteJobNameBlock(Pdev* pdev) {
  // The limit counts bytes, not characters, and is applied before the copy; n + 1 bytes are enough
  // because each replacement is one byte for one byte.
  DWORD n = DWORD(pdev->jobNameLength) < kJobNameMax ? DWORD(pdev->jobNameLength) : kJobNameMax;
  auto* copy = static_cast<BYTE*>(DevicePoolAlloc(pdev->pool, n + 1));
  if (!copy) return FALSE;
  const auto* name = reinterpret_cast<const BYTE*>(pdev->jobName);
  UINT codePage = GetACP();
  DWORD copied = 0;
  for (DWORD i = 0; i < n;) {
    if (IsDBCSLeadByteEx(codePage, name[i])) {
      // A lead byte whose second half falls beyond the limit is dropped. With n = 232 and a lead
      // byte at index 231, 231 bytes are copied.
      if (i + 1 >= n) break;
      // The pair is copied unchanged, so its second byte is not mistaken for a quote or control
      // character.
      copy[copied++] = name[i];
      copy[copied++] = name[i + 1];
      i += 2;
      continue;
    }
    BYTE c = name[i++];
    copy[copied++] = (c == '"' || c < 0x20) ? BYTE('\'') : c;
  }
  // The length uses copied and not n, since a split pair may have shortened the name, and it must
  // match the three writes below. A name of 3 bytes gives 20 + 3 + 3 = 26.
  BlockHeaderBytes header = MakeBlockHeader(kBlockJobHeader, kJobNamePrefixBytes + copied + kJobNameEndBytes);
  BOOL ok = WriteStreamBytes(&pdev->stream, header.bytes, sizeof header.bytes);
  if (ok) {
    WriteStreamBytes(&pdev->stream, kJobNamePrefix, kJobNamePrefixBytes);
    WriteStreamBytes(&pdev->stream, copy, copied);
    WriteStreamBytes(&pdev->stream, kJobNameEnd, kJobNameEndBytes);
  }
  DevicePoolFree(pdev->pool, copy);
  return ok;
}

// The job's settings record as the context holds it, passwords blanked.
BOOL WriteSettingsBlob(Pdev* pdev) {
  SettingsContext* ctx = pdev->settingsContext;
  const DEVMODEW* dm = JobRecordDevmode(ctx);
  DWORD n = DWORD(dm->dmSize) + dm->dmDriverExtra;
  if (n < GetDevmodeSize()) n = GetDevmodeSize();
  // The upper limit comes last so that it wins over the minimum above; the copy below then reads
  // no more than one settings record.
  if (n > GetSettingsRecordSize()) n = GetSettingsRecordSize();
  BlockHeaderBytes header = MakeBlockHeader(kBlockSettingsBlob, n);
  // Written before the slots are restored, so a failure here returns with the fitted settings
  // still in place.
  if (!WriteStreamBytes(&pdev->stream, header.bytes, sizeof header.bytes)) return FALSE;
  uint64_t front = GetOptionValue(ctx, kField_zdmFrontFunc);
  if (front & kFrontFuncFitFirst) RestorePaperSlot(ctx, 0);
  if (front & kFrontFuncFitSecond) RestorePaperSlot(ctx, 1);
  auto* copy = static_cast<BYTE*>(DevicePoolAlloc(pdev->pool, n));
  BOOL ok = FALSE;
  if (copy) {
    // Blanking is done on a copy, because the context still needs its passwords after the blob is
    // sent.
    std::memcpy(copy, ctx->record->bytes, n);
    for (uint16_t field : kBlankedInBlob) {
      FieldEntry* entry = FindFieldDescriptor(ctx, field);
      BYTE* at = entry ? GetFieldAddress(ctx, entry) : nullptr;
      if (!at) continue;
      size_t offset = size_t(at - ctx->record->bytes), size = FieldTypeSize(uint32_t(entry->type));
      // A field that does not lie wholly within the n bytes is not blanked, as writing it would
      // run past the copy.
      if (offset + size <= n) std::memset(copy + offset, 0, size);
    }
    ok = WriteStreamBytes(&pdev->stream, copy, n);
    DevicePoolFree(pdev->pool, copy);
  }
  // Reached even when the copy could not be allocated, so the context does not stay with the
  // unfitted paper. The fit saves the slot anew, and clearing the mark afterwards keeps a later
  // blob from restoring it again.
  if ((front & kFrontFuncFitFirst) && IsPaperSlotSaved(ctx, 0)) {
    FitOutputPaperFirst(ctx);
    SetPaperSlotSaved(ctx, 0, 0);
  }
  if ((front & kFrontFuncFitSecond) && IsPaperSlotSaved(ctx, 1)) {
    FitOutputPaperSecond(ctx);
    SetPaperSlotSaved(ctx, 1, 0);
  }
  return ok;
}

// The state the printer keeps is forgotten at every page start.
void ForgetPrinterState(Pdev* pdev) {
  pdev->penValid = pdev->ropValid = pdev->backgroundModeValid = 0;
  pdev->brushValid = pdev->coloursValid = pdev->fontValid = 0;
  InvalidateClipCache(pdev->clipCache);
}

}  // namespace

// Starts a document, or continues one after a reset when kStateCarriedOver is set. In the second
// case the writer document, the page count and the job name all stay.
GR_EXPORT BOOL WINAPI DrvStartDoc(SURFOBJ* surface, LPWSTR documentName, DWORD jobId) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    Pdev* pdev = CheckSurfacePdev(surface);
    if (!pdev) return FALSE;
    SettingsContext* ctx = pdev->settingsContext;
    // An ID of 0 leaves the earlier one in place. This has to precede the settings pass, which
    // looks up job information by this ID.
    if (jobId) pdev->jobId = jobId;
    JobStartSettingsPass(ctx, pdev->devmodeCopy, kGrMergeAtStartDoc, pdev->printer, pdev->jobId);
    pdev->apiUse = DWORD(GetOptionValue(ctx, kField_zdmAPIUseFlag));
    pdev->settingsBlobWanted = DWORD(IsSettingsBlobWanted(ctx, kField_wdmJudgeHookCore00));
    if (pdev->apiUse || pdev->settingsBlobWanted) pdev->imageScalingAllowed = 0;
    if (!PrintMethodCheck(pdev)) return FALSE;
    // Comes after PrintMethodCheck, whose merge may change the settings that this test judges.
    PrintJobWithoutUserIdAsNormal(ctx);
    if (!(pdev->stateFlags & kStateCarriedOver) && !StartWriterDocument(pdev)) return FALSE;
    pdev->stateFlags |= kStateDocumentStarted;
    // The carried-over flag is not cleared here: DrvStartPage still needs it to write the job
    // header again.
    if (!(pdev->stateFlags & kStateCarriedOver)) {
      pdev->pageCount = 0;
      pdev->stateFlags &= ~kStatePageOpen;
      FreeJobName(pdev);
    }
    std::u16string name = SpoolerDocumentName(pdev, documentName);
    if (!name.empty() && !pdev->jobName) {
      // At two bytes a character, 0x3FFF characters make 32766 bytes, which still fits the 16-bit
      // jobNameLength; the extra two bytes leave room for the NUL.
      DWORD units = DWORD(name.size() < 0x3FFF ? name.size() : 0x3FFF);
      auto* text = static_cast<BYTE*>(DevicePoolAlloc(pdev->pool, (SIZE_T(units) + 1) * 2));
      // Without memory the document goes on unnamed, and DrvStartPage then leaves out the name
      // block.
      if (text) {
        DWORD n = ConvertToDeviceText(text, name.c_str(), units * 2, kDeviceTextMode);
        text[n] = 0;
        pdev->jobName = reinterpret_cast<char*>(text);
        pdev->jobNameLength = int16_t(n);
      }
    }
    return TRUE;
  });
}

// Opens a page and writes what must precede its drawing records. The order is fixed: job-level
// blocks first, then the page header, then the page start record.
GR_EXPORT BOOL WINAPI DrvStartPage(SURFOBJ* surface) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    Pdev* pdev = CheckSurfacePdev(surface);
    if (!pdev) return FALSE;
    SettingsContext* ctx = pdev->settingsContext;
    pdev->pageStarted = 1;
    StartWriterPage(pdev);
    if (pdev->stateFlags & kStateWriteFailed) return FALSE;
    // The page is already open and counted, so a repeated call writes no second header.
    if (pdev->stateFlags & kStatePageOpen) return TRUE;
    pdev->stateFlags |= kStatePageOpen;
    ++pdev->pageCount;
    // pageCount is already raised, so 1 means the first page. After a reset the job header and
    // blob are sent again with the new settings, but the job name goes out only on page 1.
    if (pdev->pageCount == 1 || (pdev->stateFlags & kStateCarriedOver)) {
      pdev->stateFlags &= ~kStateCarriedOver;
      ResetStream(&pdev->stream);
      if (!WriteJobHeaderBlock(&pdev->stream, ctx)) return FALSE;
      if (pdev->pageCount == 1 && pdev->jobName && !WriteJobNameBlock(pdev)) return FALSE;
      if (pdev->settingsBlobWanted && !WriteSettingsBlob(pdev)) return FALSE;
    }
    // The first page of a pass-through job gets the job-level blocks but no page header, page
    // start record, page end record or trailer; DrvSendPage makes the same test, so that the two
    // sides match.
    if (!FirstPassThroughPage(pdev) && !WritePageHeaderBlock(&pdev->stream, ctx)) return FALSE;
    ForgetPrinterState(pdev);
    if (!FirstPassThroughPage(pdev) &&
        !WritePageStartRecord(&pdev->stream, DWORD(pdev->printableWidthDots), DWORD(pdev->printableLengthDots),
                              pdev->resolution, pdev->resolution))
      return FALSE;
    return TRUE;
  });
}

GR_EXPORT BOOL WINAPI DrvSendPage(SURFOBJ* surface) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    Pdev* pdev = CheckSurfacePdev(surface);
    if (!pdev) return FALSE;
    ClearGlyphCache(pdev);
    if (!EndWriterPage(pdev)) return FALSE;
    if (!FirstPassThroughPage(pdev) && !WritePageEndRecord(&pdev->stream)) return FALSE;
    // The page's buffered records go out before the trailer block is written, which keeps the
    // trailer behind them.
    if (!FlushStream(&pdev->stream)) return FALSE;
    if (!FirstPassThroughPage(pdev) && !WritePageTrailerBlock(&pdev->stream, pdev->settingsContext)) return FALSE;
    // DrvStartPage counts a page as it opens it; one that was not open is counted here instead, so
    // that no page counts twice.
    if (!(pdev->stateFlags & kStatePageOpen)) ++pdev->pageCount;
    pdev->stateFlags &= ~kStatePageOpen;
    return TRUE;
  });
}

// Also drops kStateCarriedOver, so the next DrvStartDoc begins a new document with its own page
// count and name.
GR_EXPORT BOOL WINAPI DrvEndDoc(SURFOBJ* surface, FLONG flags) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    Pdev* pdev = CheckSurfacePdev(surface);
    if (!pdev) return FALSE;
    EndWriterDocument(pdev);
    FreeSpareStreamBlocks(&pdev->stream);
    FreeJobName(pdev);
    pdev->stateFlags &= ~(kStateDocumentStarted | kStateCarriedOver);
    return TRUE;
  });
}

namespace {

// DEVMODE copies hold the settings at the positions of the settings record.
uint64_t ValueIn(SettingsContext* ctx, const DEVMODEW* dm, uint16_t field) {
  SettingsContext view = *ctx;
  view.record = reinterpret_cast<SettingsRecord*>(const_cast<DEVMODEW*>(dm));
  return GetOptionValue(&view, field);
}

}  // namespace

// Same colour, print quality and duplex switch.
int IsResetCompatible(const DEVMODEW* a, const DEVMODEW* b, SettingsContext* ctx) {
  if (!a || !b) return 0;
  return a->dmColor == b->dmColor && a->dmPrintQuality == b->dmPrintQuality &&
         ValueIn(ctx, a, kField_zdmFuncSelectDuplex) == ValueIn(ctx, b, kField_zdmFuncSelectDuplex);
}

// Copies the listed fields from source to target. Fields that are not listed keep the target's
// value, so a new setting that should follow a reset has to be added here.
void ApplyResetFields(DEVMODEW* target, const DEVMODEW* source, SettingsContext* ctx) {
  SettingsContext to = *ctx, from = *ctx;
  to.record = reinterpret_cast<SettingsRecord*>(target);
  from.record = reinterpret_cast<SettingsRecord*>(const_cast<DEVMODEW*>(source));
  // The shallow copy would otherwise share the job's work area, and a change made through it could
  // reach the running job.
  to.workArea = nullptr;
  // Fields of the DEVMODE only: the copies hold nothing else. A bit field is
  // copied with the unit that holds it, except the three single bits.
  auto copy = [&](uint16_t field, bool bitOnly) {
    FieldEntry* entry = FindFieldDescriptor(ctx, field);
    if (!entry || FieldTypeBlock(uint32_t(entry->type)) != 1) return;
    BYTE* at = GetFieldAddress(&to, entry);
    const BYTE* fromAt = GetFieldAddress(&from, entry);
    if (!at || !fromAt) return;
    size_t size = FieldTypeSize(uint32_t(entry->type));
    if (bitOnly && FieldTypeIsBit(uint32_t(entry->type))) {
      // The descriptor belongs to the job's context and not to the copy, so its state is put back
      // after the value is set.
      uint64_t state = entry->state;
      SetFieldValue(&to, entry, GetFieldValue(&from, entry));
      entry->state = state;
    } else {
      std::memmove(at, fromAt, size);
    }
  };
  const uint16_t first[] = {kField_zdmExtPrintArea, kField_dmOrientation, kField_dmPaperSize, kField_dmCopies,
                            kField_zdmScaleH, kField_zdmScaleV};
  for (uint16_t f : first) copy(f, false);
  // Decided by the target's value, before that field is itself copied. With another output paper,
  // the target keeps its size, source, media and tray.
  if (GetOptionValue(&to, kField_zdmOutPaperSize) == kOutPaperSameAsInput) {
    const uint16_t paper[] = {kField_zdmOutPaperSize, kField_dmDefaultSource, kField_dmMediaType,
                              kField_zdmMediaType, kField_zdmOutputTrayID};
    for (uint16_t f : paper) copy(f, false);
  }
  const uint16_t rest[] = {
      kField_zdmImagePrint,
      kField_zdmColorProcess,
      kField_zdmExtOutputEMFSpool,
      kField_zdmColorMatching,
      kField_zdmColorMatchingMode,
      kField_zdmICMType,
      kField_zdmICMIntent,
      kField_zdmAdjustMode,
      kField_zdmAdjustObject,
      kField_zdmColorMode,
      kField_zdmCharBlack,
      kField_zdmAutoCorrectPhoto,
      kField_zdmDitherType,
      kField_zdmBrightness,
      kField_zdmContrast,
      kField_zdmSaturation,
      kField_zdmColorBalanceR,
      kField_zdmColorBalanceG,
      kField_zdmColorBalanceB,
      kField_zdmPlaneUseCMYKCyan,
      kField_zdmDstResolutionBoth,
      kField_zdmQualityFunc168Line,
      kField_zdmUseUserMacro,
      kField_zdmPrintMacro,
      kField_zdmBalanceMacro,
      kField_zdmUserPrintMacro,
      kField_zdmTTFont,
      kField_zdmResBorder,
      kField_zdmSmoothing,
      kField_zdmExtOutputprinterSide,
      kField_zdmCosmeticLine,
      kField_zdmFuncSelectTonerSave,
      kField_zdmTonerSave,
      kField_zdmTonerSaveDensityType,
      kField_zdmTonerSaveDensityText,
      kField_zdmTonerSaveDensityLine,
      kField_zdmTonerSaveDensityImage,
  };
  for (uint16_t f : rest)
    copy(f, f == kField_zdmExtOutputEMFSpool || f == kField_zdmExtOutputprinterSide || f == kField_zdmFuncSelectTonerSave);
}

// The copies come from callers: each is compared and changed as a whole
// settings record of this layout (block 1 where this driver puts it, zeros
// past what the copy holds), and only the bytes the new copy holds go back.
int MergeResetDevmode(const DEVMODEW* oldDevmode, DEVMODEW* newDevmode, SettingsContext* ctx) {
  if (!oldDevmode || !newDevmode || !ctx) return 0;
  DWORD oldSize = DWORD(oldDevmode->dmSize) + oldDevmode->dmDriverExtra;
  DWORD newSize = DWORD(newDevmode->dmSize) + newDevmode->dmDriverExtra;
  if (oldSize != newSize) return 0;
  // Copies at most GetDevmodeSize() bytes and leaves zeros behind them. The block offsets are set
  // after the copy, because the copied bytes would otherwise overwrite them.
  auto view = [](const DEVMODEW* dm, DWORD size) {
    std::vector<BYTE> record(GetSettingsRecordSize(), 0);
    std::memcpy(record.data(), dm, size < GetDevmodeSize() ? size : GetDevmodeSize());
    SetSettingsBlockOffsets(reinterpret_cast<SettingsRecord*>(record.data()));
    return record;
  };
  std::vector<BYTE> oldView = view(oldDevmode, oldSize), newView = view(newDevmode, newSize);
  auto* oldRecord = reinterpret_cast<DEVMODEW*>(oldView.data());
  auto* newRecord = reinterpret_cast<DEVMODEW*>(newView.data());
  if (!IsResetCompatible(oldRecord, newRecord, ctx)) return 0;
  // Starts from the old settings, so whatever ApplyResetFields does not copy stays as it was
  // before the reset.
  std::vector<BYTE> merged = oldView;
  ApplyResetFields(reinterpret_cast<DEVMODEW*>(merged.data()), newRecord, ctx);
  // The old copy's bytes past the settings record, if any, come as they are.
  std::memcpy(newDevmode, oldDevmode, newSize);
  std::memcpy(newDevmode, merged.data(), newSize < GetDevmodeSize() ? newSize : GetDevmodeSize());
  return 1;
}

// Hands on the same eight fields that JobStartSettingsPass keeps over its reload, here without a
// test for empty texts. Does nothing if either context is null.
void CarryJobInformation(SettingsContext* to, SettingsContext* from) {
  if (!to || !from) return;
  bool inWorkBlock = IsBuildFeatureEnabled(kFeaturePasswordsInWorkBlock);
  const uint16_t fields[] = {
      kField_zdmUserCode,
      kField_zdmOwnerName,
      inWorkBlock ? uint16_t(kField_wdmJOBPassword) : uint16_t(kField_zdmJOBPassword),
      kField_zdmUserID,
      kField_zdmDocumentName,
      kField_zdmTelNo,
      kField_zdmTelLine,
      inWorkBlock ? uint16_t(kField_wdmStoredPassword) : uint16_t(kField_zdmStoredPassword),
  };
  auto carry = [&](uint16_t field) {
    // The descriptor comes from the receiving context and the value from the other; a field
    // unknown to the receiver is skipped.
    FieldEntry* entry = FindFieldDescriptor(to, field);
    if (entry) SetFieldValue(to, entry, GetOptionValue(from, field));
  };
  for (uint16_t f : fields) carry(f);
  // The authentication fields are carried only if the source context supports the feature level.
  if (IsFeatureLevelSupported(from, 0, nullptr)) {
    carry(kField_wdmAuthenticationUserName);
    carry(kField_wdmAuthenticationNetworkKey);
    carry(kField_wdmAuthenticationPassword);
  }
}
