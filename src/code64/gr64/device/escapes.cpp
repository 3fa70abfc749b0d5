// Escapes: the standard queries, and the job-information escapes through
// which a program hands the driver user code, owner, passwords and the like
// before or during a job. Every escape reads at most its input size and
// writes at most its output size.
#include "gr64/device/escapes.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#include "gr64/device/device_record.h"
#include "gr64/device/device_text.h"
#include "gr64/device/hooks.h"
#include "gr64/stream/header_text.h"
#include "settings/catalogue/build_features.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"
#include "settings/library/entry_guard.h"

namespace {

// Answers the engine's escape calls for a valid surface. DrvEscape finds the device record, drops
// escapes that IsEscapeSupported does not list, then either runs a dedicated handler or looks the
// number up in two tables, one naming the setting to write and one the setting to read. Settings
// live in the record's settings context, while pass-through data goes to its output stream. Input
// and output are copied with memcpy because the caller's buffers need not be aligned. The support
// list and the dispatch must change together, or an escape is announced and then not answered.
constexpr ULONG kQueryEscSupport = 8;
constexpr ULONG kSetCopyCount = 17;
constexpr ULONG kPassThrough = 19;
constexpr ULONG kGetTechnology = 20;
constexpr ULONG kGetDeviceUnits = 42;
constexpr ULONG kFirstJobEscape = 111;
constexpr ULONG kLastJobEscape = 126;
constexpr ULONG kGetVersion = 140;
constexpr ULONG kGetHelperName = 141;

constexpr ULONG kMaxCopies = 999;
// Returned by the copy count and pass-through escapes for bad input, to tell it apart from the 0
// of an unsupported escape.
constexpr ULONG kFailed = ULONG(-1);
constexpr uint32_t kProtectedFieldBytes = 229;
constexpr char kVersionText[] = "VORDAN.LIB MASTER 1.27";
constexpr char kTechnology[] = "ZOLP";

// The setting of a job-information escape; 0 when the escape sets none.
uint16_t SettingOfEscape(ULONG escape) {
  // The build feature moves both passwords together between two sets of fields; the other escapes
  // keep one field in either build.
  const bool workBlock = IsBuildFeatureEnabled(kFeaturePasswordsInWorkBlock);
  switch (escape) {
    case 111: return kField_zdmUserCode;
    case 112: return kField_zdmOwnerName;
    case 113: return workBlock ? kField_wdmJOBPassword : kField_zdmJOBPassword;
    case 114: return kField_zdmUserID;
    case 115: return kField_zdmDocumentName;
    case 116: return kField_zdmTelNo;
    case 118: return workBlock ? kField_wdmStoredPassword : kField_zdmStoredPassword;
    case 123: return kField_wdmAuthenticationUserName;
    case 124: return kField_wdmAuthenticationNetworkKey;
    case 125: return kField_wdmAuthenticationPassword;
    default: return 0;
  }
}

// The setting whose low 16 bits a reading escape returns; 0 for none.
uint16_t SettingReadByEscape(ULONG escape) {
  switch (escape) {
    case 119: return kField_dmDefaultSource;
    case 120: return kField_zdmPrnMethod;
    case 126: return kField_zdmAPIUseFlag;
    default: return 0;
  }
}

// Only the work block variants count here; the zdm password fields are handled as ordinary text.
bool IsProtectedField(uint16_t field) {
  return field == kField_wdmJOBPassword || field == kField_wdmStoredPassword;
}

// Text fields take what fits with a terminator; the protected fields take
// their bytes as they are. No input clears the field.
void SetFieldFromInput(SettingsContext* ctx, uint16_t field, const BYTE* in, ULONG inSize) {
  FieldEntry* entry = FindFieldDescriptor(ctx, field);
  if (!entry) return;
  const uint32_t width = FieldTypeSize(uint32_t(entry->type));
  // Returning here for a zero width also keeps width - 1 below from wrapping.
  if (!in || inSize == 0 || width == 0) {
    SetFieldValue(ctx, entry, 0);
    return;
  }
  std::vector<BYTE> value(width, 0);
  // The buffer starts zeroed, so the byte held back is the terminator: a field of 9 bytes given 12
  // keeps 8 and a zero. Protected fields hold nothing back but stop at 229 bytes.
  const uint32_t room = IsProtectedField(field) ? std::min(width, kProtectedFieldBytes) : width - 1;
  std::memcpy(value.data(), in, std::min<ULONG>(inSize, room));
  // The field receives the address of this local buffer, which is valid only until the function
  // returns.
  SetFieldValue(ctx, entry, uint64_t(reinterpret_cast<uintptr_t>(value.data())));
}

// Leading decimal digits of an 8-bit text within its size, as atoi reads them.
int32_t DecimalPrefix(const BYTE* in, ULONG inSize) {
  ULONG i = 0;
  while (i < inSize && (in[i] == ' ' || in[i] == '\t')) ++i;
  bool negative = false;
  if (i < inSize && (in[i] == '-' || in[i] == '+')) negative = in[i++] == '-';
  int64_t value = 0;
  for (; i < inSize && in[i] >= '0' && in[i] <= '9'; ++i) {
    value = value * 10 + (in[i] - '0');
    // Clamping after each digit keeps the next multiplication well inside 64 bits, however many
    // digits follow. "-12a" gives -12, and text without digits gives 0.
    if (value > INT32_MAX) value = INT32_MAX;
  }
  return int32_t(negative ? -value : value);
}

// All or nothing: a buffer that is too small is left untouched and the result is 0.
ULONG CopyOut(const void* bytes, ULONG size, ULONG outSize, PVOID out) {
  if (!out || outSize < size) return 0;
  std::memcpy(out, bytes, size);
  return 1;
}

ULONG SetCopyCount(Pdev* pdev, ULONG inSize, const BYTE* in, ULONG outSize, PVOID out) {
  if (!in || inSize < sizeof(ULONG)) return kFailed;
  ULONG count;
  std::memcpy(&count, in, sizeof count);
  // The limit is applied before the value is narrowed to 16 bits: 5000 becomes 999, and 0 becomes
  // 1.
  if (count >= kMaxCopies) count = kMaxCopies;
  if (count == 0) count = 1;
  pdev->copies = int16_t(count);
  // The count is kept in both the record and the settings, which must agree. The value handed back
  // is the one in force, not the one asked for.
  SetOptionValue(pdev->settingsContext, kField_dmCopies, count);
  if (out && outSize >= sizeof count) std::memcpy(out, &count, sizeof count);
  return 1;
}

ULONG GetDeviceUnits(const Pdev* pdev, ULONG outSize, PVOID out) {
  // The offsets are reported as 0 unless a page is open, so the same query can answer differently
  // within one job.
  const bool page = (pdev->stateFlags & kStatePageOpen) != 0;
  const float units[4] = {float(pdev->printableWidthDots), float(pdev->printableLengthDots),
                          page ? float(pdev->offsetX) : 0.0f, page ? float(pdev->offsetY) : 0.0f};
  return CopyOut(units, sizeof units, outSize, out);
}

// Escape 121: the settings INI path of the context's work area. A text that
// does not fit whole is refused rather than cut into another path.
ULONG SetSettingsIniPath(Pdev* pdev, ULONG inSize, const BYTE* in) {
  ContextWorkArea* work = pdev->settingsContext ? pdev->settingsContext->workArea : nullptr;
  // With no work area or no input nothing changes, yet the escape still reports success.
  if (!work || !in) return 1;
  const ULONG units = inSize / sizeof(WCHAR);
  WCHAR path[MAX_PATH];
  ULONG n = 0;
  for (; n < units; ++n) {
    WCHAR c;
    std::memcpy(&c, in + n * sizeof(WCHAR), sizeof c);
    if (c == 0) break;
    // Room is kept for the terminator: 259 characters are accepted and a 260th refuses the whole
    // path. The work area is written only after this loop, so a refusal leaves the earlier path in
    // place.
    if (n + 1 >= ULONG(MAX_PATH)) return 0;
    path[n] = c;
  }
  path[n] = 0;
  std::memcpy(work->iniPath, path, (n + 1) * sizeof(WCHAR));
  return 1;
}

ULONG GetHelperName(const Pdev* pdev, ULONG outSize, PVOID out) {
  if (!out || outSize == 0) return 0;
  const WCHAR* name = pdev->helperLibraryName ? pdev->helperLibraryName : u"";
  DWORD units = 0;
  while (name[units]) ++units;
  // Each unit can become two bytes, and one more is for the terminator.
  std::vector<BYTE> text(size_t(units) * 2 + 1, 0);
  DWORD bytes = ConvertToDeviceText(text.data(), name, units * 2, kDeviceTextMode);
  // The converted length decides, not the number of characters, and the terminator must fit as
  // well. A record without a helper name yields an empty text, which needs one byte.
  if (bytes + 1 > outSize) return 0;
  std::memcpy(out, text.data(), bytes);
  static_cast<BYTE*>(out)[bytes] = 0;
  return 1;
}

}  // namespace

// Pass-through is the one answer that depends on the record; a null record counts as not
// supporting it.
int IsEscapeSupported(const Pdev* pdev, ULONG escape) {
  switch (escape) {
    case kQueryEscSupport:
    case kSetCopyCount:
    case kGetTechnology:
    case kGetDeviceUnits:
    case kGetVersion:
    case kGetHelperName:
      return 1;
    case kPassThrough:
      return pdev && pdev->passThrough ? 1 : 0;
    default:
      return escape >= kFirstJobEscape && escape <= kLastJobEscape ? 1 : 0;
  }
}

// The input is a 16-bit count followed by that many bytes. With an input of 10 bytes a count of 8
// is accepted and 9 fails; the size test comes first so that the subtraction below cannot wrap.
ULONG PassThroughBytes(Pdev* pdev, ULONG inSize, const BYTE* in) {
  if (!in || inSize < sizeof(uint16_t)) return kFailed;
  uint16_t count;
  std::memcpy(&count, in, sizeof count);
  // A count beyond what was handed over would send bytes the caller never gave.
  if (count > inSize - sizeof count) return kFailed;
  // Records already queued must leave before the raw bytes, or the printer would receive them out
  // of order.
  if (!FlushStream(&pdev->stream)) return kFailed;
  if (!WriteStreamBytes(&pdev->stream, in + sizeof count, count)) return kFailed;
  return count;
}

GR_EXPORT ULONG WINAPI DrvEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, PVOID input, ULONG outSize,
                                 PVOID out) {
  return GuardEntry<ULONG>(0, [&]() -> ULONG {
    Pdev* pdev = CheckSurfacePdev(surface);
    if (!pdev) return 0;
    if (!IsEscapeSupported(pdev, escape)) return 0;
    const BYTE* in = static_cast<const BYTE*>(input);
    // A null input counts as empty whatever size came with it, so the handlers need not trust the
    // pair.
    if (!in) inSize = 0;
    SettingsContext* ctx = pdev->settingsContext;

    switch (escape) {
      case kQueryEscSupport: {
        if (inSize < sizeof(uint16_t)) return 0;
        uint16_t tested;
        std::memcpy(&tested, in, sizeof tested);
        // For the copy count the answer is the highest count, 999, instead of a plain 1.
        return tested == kSetCopyCount ? kMaxCopies : ULONG(IsEscapeSupported(pdev, tested));
      }
      case kSetCopyCount: return SetCopyCount(pdev, inSize, in, outSize, out);
      case kPassThrough: return PassThroughBytes(pdev, inSize, in);
      case kGetTechnology: return CopyOut(kTechnology, sizeof kTechnology, outSize, out);
      case kGetDeviceUnits: return GetDeviceUnits(pdev, outSize, out);
      case kGetVersion: return CopyOut(kVersionText, sizeof kVersionText, outSize, out);
      case kGetHelperName: return GetHelperName(pdev, outSize, out);
      case 117:
        // The number passes through 32 bits unsigned, so -1 is stored as 0xFFFFFFFF without sign
        // bits above it.
        SetOptionValue(ctx, kField_zdmTelLine, uint64_t(uint32_t(in ? DecimalPrefix(in, inSize) : 0)));
        return 1;
      case 121: return SetSettingsIniPath(pdev, inSize, in);
      case 122: FillEscapeStrings(in, inSize); return 1;
      default: break;
    }
    // The answer is 1 even when the context has no such field, because SetFieldFromInput reports
    // nothing back.
    if (uint16_t field = SettingOfEscape(escape)) {
      SetFieldFromInput(ctx, field, in, inSize);
      return 1;
    }
    if (uint16_t field = SettingReadByEscape(escape)) {
      // A missing or short output buffer skips the copy but not the success result.
      if (out && outSize >= sizeof(uint16_t)) {
        uint16_t value = uint16_t(GetOptionValue(ctx, field));
        std::memcpy(out, &value, sizeof value);
      }
      return 1;
    }
    return 0;
  });
}
