// Status items 16 and 17: the watermark that the query interface defines in
// its own stamp slot, and the stamp a job prints.
#include <cstring>

#include "exclude/items/item_handlers.h"
#include "exclude/support/query_support.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/settings_undo.h"
#include "settings/values/supported_values.h"

namespace {

// The same numbers stand in the record at byte 4 and in kField_zdmWmKind, so no translation takes
// place between them.
enum WatermarkKind : uint32_t { kKindOff = 0,
                                kKindText = 1,
                                kKindBitmap = 2,
                                kKindOverlay = 3,
                                kKindSecurity = 128 };
// Indexed by VersionIndex, like the minimum API versions below. Version 2 adds the words from 372
// to 408, version 3 those at 412 and 416, which gives 420 bytes.
constexpr uint32_t kRecordSizes[] = {372, 412, 420};
constexpr int32_t kMinimumApiVersions[] = {1, 3, 10};
constexpr uint32_t kMaxSize = 999;
// The value the rotate field holds for on; the record carries it as bit 0 of the word at 396.
constexpr uint32_t kTileRotated = 2;

// Text slots of the item 16 record.
constexpr size_t kTextAt = 44, kTextBytes = 33;
// The slots follow one another without gaps: 44 + 33 = 77, 77 + 32 = 109 and 109 + 263 = 372,
// where the version 2 words begin. GetStampItem clears all three with one memset and depends on
// this.
constexpr size_t kFaceAt = 77, kFaceBytes = LF_FACESIZE;
constexpr size_t kStampPathAt = 109, kStampPathBytes = 263;
constexpr size_t kSecondTextMost = 32;

constexpr uint32_t kCapsTwoPlaneKinds = 77, kCapsPrintOrder = 78, kCapsStampNumbers = 32;

// Cuts a long text to bytes - 1 and copies no terminator, so the slot must already be zeroed. A
// 40-byte text in the 33-byte slot keeps 32 bytes and the zero behind them.
void PutSlot(SettingsContext* ctx, void* record, size_t at, size_t bytes, uint16_t field) {
  char text[kTextBufferChars * 2];
  size_t length = GetAnsiTextField(ctx, field, text, sizeof text);
  if (length >= bytes) length = bytes - 1;
  std::memcpy(static_cast<BYTE*>(record) + at, text, length);
}

// Versions 0 and 1 share index 0, 2 gives 1, and 3 and above give 2, so a newer caller is served
// with the largest known record.
uint32_t VersionIndex(uint32_t version) { return version == 0 ? 0 : (version > 3 ? 2 : version - 1); }

bool InOptionList(uint16_t field, uint32_t value) { return IsValueInOptionList(field, int32_t(value)) != 0; }

// The colour index, and its three components when the stamp colour table has a row.
void WriteColor(SettingsContext* ctx, uint16_t field, uint16_t red, uint16_t green, uint16_t blue, uint32_t index) {
  // An index without a colour row is still stored, and the three components then keep their
  // earlier values.
  SetOptionValue(ctx, field, index);
  if (const StampColorEntry* color = FindStampColor(index)) {
    SetOptionValue(ctx, red, color->red);
    SetOptionValue(ctx, green, color->green);
    SetOptionValue(ctx, blue, color->blue);
  }
}

// Which kinds capability 77 offers two-plane printing for; false when out of memory.
struct TwoPlaneKinds {
  bool text = false, bitmap = false;
  bool Holds(uint32_t kind) const { return kind == kKindText ? text : kind == kKindBitmap && bitmap; }
};

bool ReadTwoPlaneKinds(SettingsContext* ctx, TwoPlaneKinds& out) {
  CapsValueList kinds(ctx, kCapsTwoPlaneKinds);
  out.text = kinds.Holds(kKindText);
  out.bitmap = kinds.Holds(kKindBitmap);
  return !kinds.OutOfMemory();
}

bool OneOrZero(uint32_t value) { return value <= 1; }

// The gates of a set; -1 refuses, 0 out of memory.
int CheckStampGates(SettingsContext* ctx, uint32_t v, uint32_t kind, TwoPlaneKinds& planes) {
  if (GetCurrentApiVersion() < kMinimumApiVersions[v - 1]) return -1;
  if (v == 3 && (kind == kKindText || kind == kKindBitmap)) {
    // Filled in here for the later steps: the value check and the write both read planes. For
    // other kinds and versions it keeps its false defaults.
    if (!ReadTwoPlaneKinds(ctx, planes)) return 0;
  }
  if (!InOptionList(kField_zdmWmKind, kind)) return -1;
  // A security stamp needs API version 3 or later, a record of version 2 or later, whose larger
  // size holds the tile words, and the API function flag.
  if (kind == kKindSecurity && (GetCurrentApiVersion() < 3 || v < 2 || !IsApiFunctionFlag1(ctx))) return -1;
  return 1;
}

// The values of the record, before any write.
int CheckStampValues(SettingsContext* ctx, const void* record, uint32_t v, uint32_t kind, bool textKind,
                     const TwoPlaneKinds& planes) {
  auto word = [&](size_t at) { return RecordWord(record, at); };
  // Overlays and security stamps without text have no position, so their word at 8 is ignored.
  bool placed = kind == kKindText || kind == kKindBitmap || textKind;
  if (placed && !InOptionList(kField_wdmWmPosi, word(8))) return -1;
  if ((placed || kind == kKindOverlay) && !OneOrZero(word(12))) return -1;
  if (!OneOrZero(word(16))) return -1;
  if (textKind) {
    if (!InOptionList(kField_wdmWmFontStyle, word(20)) || !InOptionList(kField_wdmWmEffect, word(24))) return -1;
  }
  // Where capability 77 lists the text kind, a version 3 text stamp is stored with colour 0
  // whatever word 28 says, so that word goes unchecked.
  bool fixedBlack = kind == kKindText && v == 3 && planes.text;
  if (kind == kKindText && !fixedBlack && !InOptionList(kField_wdmWmColor, word(28))) return -1;
  if (kind == kKindSecurity && !IsOneOf(word(28), {0, 4, 5})) return -1;
  if (word(32) > 100) return -1;
  if (textKind && (word(36) < 6 || word(36) > kMaxSize)) return -1;
  if (kind == kKindBitmap && (word(36) < 30 || word(36) > kMaxSize)) return -1;
  RecordText text = ReadRecordText(record, kTextAt, kTextBytes);
  RecordText face = ReadRecordText(record, kFaceAt, kFaceBytes);
  RecordText path = ReadRecordText(record, kStampPathAt, kStampPathBytes);
  // Stamp texts end up inside PJL lines.
  if (!IsPjlSafeTextA(text.text) || !IsPjlSafeTextA(face.text) || !IsPjlSafeTextA(path.text)) return -1;
  if (textKind) {
    if (word(40) >= 360) return -1;
    if (kind == kKindText && text.length == 0) return -1;
    if (face.length == 0 || !IsFontFamilyInstalled(ctx, face.text)) {
      SetContextApiLastError(ctx, kApiErrorFontMissing);
      return -1;
    }
  }
  if (kind == kKindBitmap || kind == kKindOverlay) {
    if (path.length == 0 || !IsUsableStampFile(ctx, int(kind), path.text)) {
      SetContextApiLastError(ctx, kApiErrorBadFileName);
      return -1;
    }
  }
  if (kind == kKindSecurity && path.length > kSecondTextMost) return -1;
  // A turned text is accepted only at positions 0 and 64; with word 8 at 1 and word 40 at 45 the
  // set is refused.
  if (textKind && word(8) != 0 && word(8) != 64 && word(40) != 0) return -1;
  if (kind == kKindSecurity && textKind) {
    // These words lie beyond the 372 bytes of a version 1 record. CheckStampGates has already
    // refused the security kind for that version, so the record is large enough for them here.
    if (word(372) >= 1000 || !InOptionList(kField_wdmWmTextPattern, word(376)) ||
        !InOptionList(kField_wdmWmTilePattern, word(380)) || !InOptionList(kField_wdmWmTileColor, word(384)) ||
        word(388) > 100 || !InOptionList(kField_wdmWmTileMask, word(392)))
      return -1;
  }
  if (kind == kKindSecurity && !InOptionList(kField_wdmWmSecretPattern, word(400))) return -1;
  if (v == 3 && (kind == kKindText || kind == kKindBitmap)) {
    // A word whose capability is missing is ignored here and is not written later, so its content
    // cannot refuse the stamp.
    if (planes.Holds(kind) && !OneOrZero(word(412))) return -1;
    if (IsCapabilityOffered(ctx, kCapsPrintOrder) && !OneOrZero(word(416))) return -1;
  }
  return 1;
}

// Expects values that CheckStampValues has passed and repeats its conditions on the kind, so a
// change to one must be made in both. Fields that do not belong to the kind keep what the context
// held.
void WriteStampFields(SettingsContext* ctx, const void* record, uint32_t v, uint32_t kind, bool textKind,
                      const TwoPlaneKinds& planes) {
  auto word = [&](size_t at) { return RecordWord(record, at); };
  bool placed = kind == kKindText || kind == kKindBitmap || textKind;
  SetOptionValue(ctx, kField_zdmWmKind, kind);
  if (textKind) SetOptionValue(ctx, kField_wdmWmUnit, 0);
  if (placed) SetOptionValue(ctx, kField_wdmWmPosi, word(8));
  SetOptionValue(ctx, kField_wdmWmOpaque, word(12));
  SetOptionValue(ctx, kField_wdmWmPage, word(16));
  SetOptionValue(ctx, kField_wdmWmStartPage, 1);
  SetOptionValue(ctx, kField_wdmWmEndPage, 1);
  if (textKind) {
    SetOptionValue(ctx, kField_wdmWmFontStyle, word(20));
    SetOptionValue(ctx, kField_wdmWmEffect, word(24));
    bool fixedBlack = kind == kKindText && v == 3 && planes.text;
    WriteColor(ctx, kField_wdmWmColor, kField_wdmWmColorR, kField_wdmWmColorG, kField_wdmWmColorB,
               fixedBlack ? 0 : word(28));
    SetOptionValue(ctx, kField_wdmWmDensity, word(32));
    SetOptionValue(ctx, kField_wdmWmFontPoint, word(36));
  }
  if (kind == kKindBitmap) SetOptionValue(ctx, kField_wdmWmFontScale, word(36));
  if (textKind) {
    SetOptionValue(ctx, kField_wdmWmAngle, word(40));
    SetAnsiTextField(ctx, kField_wdmWmChar, ReadRecordText(record, kTextAt, kTextBytes).text);
    SetAnsiTextField(ctx, kField_wdmWmFontName, ReadRecordText(record, kFaceAt, kFaceBytes).text);
  }
  if (kind == kKindBitmap || kind == kKindOverlay || kind == kKindSecurity)
    SetAnsiTextField(ctx, kField_wdmWmImage, ReadRecordText(record, kStampPathAt, kStampPathBytes).text);
  if (kind == kKindSecurity && textKind) {
    SetOptionValue(ctx, kField_wdmWmLinePitch, word(372));
    SetOptionValue(ctx, kField_wdmWmTextPattern, word(376));
    SetOptionValue(ctx, kField_wdmWmTilePattern, word(380));
    WriteColor(ctx, kField_wdmWmTileColor, kField_wdmWmTileColorR, kField_wdmWmTileColorG, kField_wdmWmTileColorB,
               word(384));
    SetOptionValue(ctx, kField_wdmWmTileDensity, word(388));
    SetOptionValue(ctx, kField_wdmWmTileMask, word(392));
    // Only bit 0 counts: 1 and 3 both store 2, and 2 stores 0.
    SetOptionValue(ctx, kField_wdmWmTileRotate, (word(396) & 1) ? kTileRotated : 0);
  }
  if (kind == kKindSecurity) {
    SetAnsiTextField(ctx, kField_wdmWmChar, ReadRecordText(record, kTextAt, kTextBytes).text);
    SetOptionValue(ctx, kField_wdmWmSecretPattern, word(400));
  }
  if (v == 3 && (kind == kKindText || kind == kKindBitmap)) {
    if (planes.Holds(kind)) SetOptionValue(ctx, kField_wdmWMPrinterStamp2PlanePrint, word(412));
    if (IsCapabilityOffered(ctx, kCapsPrintOrder)) SetOptionValue(ctx, kField_wdmWMFuncSelectOrder, word(416));
  }
}

void ClearStampTexts(SettingsContext* ctx) {
  SetAnsiTextField(ctx, kField_wdmWmChar, "");
  SetAnsiTextField(ctx, kField_wdmWmImage, "");
}

}  // namespace

// Gates, value checks, write and save run in that order. Returns 1 when the stamp slot was saved,
// 0 when the capability list ran out of memory, and -1 for a refusal or a failed save.
int SetStampItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  uint32_t v = VersionIndex(RecordWord(record, 0)) + 1;
  uint32_t kind = RecordWord(record, 4);
  // A security stamp counts as text when the first byte of its text slot is not zero; it then also
  // needs a font, a size and the tile words.
  bool textKind = kind == kKindText || (kind == kKindSecurity && record && static_cast<const BYTE*>(record)[kTextAt]);
  TwoPlaneKinds planes;
  int gate = CheckStampGates(ctx, v, kind, planes);
  if (gate != 1) return gate;
  ClearStampTexts(ctx);
  if (CheckStampValues(ctx, record, v, kind, textKind, planes) != 1) return -1;
  // The definition lasts only in the query interface's stamp slot.
  PushSettingsUndo(ctx);
  WriteStampFields(ctx, record, v, kind, textKind, planes);
  // Must run between the write and the pop, since the pop takes the written fields back out of the
  // context.
  int stored = SaveStampByIndex(ctx, kApiStampSlot);
  PopSettingsUndo(ctx, 1);
  // A stamp that never reached the user settings is not a success.
  if (stored != 1) {
    SetContextApiLastError(ctx, kApiErrorFailed);
    return -1;
  }
  return 1;
}

// Loads the stored stamp into the context, copies its fields to the record and takes the load back
// with the undo entry. Every return after the push therefore pops once.
int GetStampItem(SettingsContext* ctx, uint32_t, void* record, uint32_t version) {
  uint32_t index = VersionIndex(version);
  uint32_t v = index + 1;
  if (GetCurrentApiVersion() < kMinimumApiVersions[index]) {
    SetContextApiLastError(ctx, kApiErrorRecordVersion);
    return -1;
  }
  int32_t size = int32_t(kRecordSizes[index]);
  // The version is tested first, so a size query for a record the API version does not offer fails
  // too.
  if (!record) return size;
  if (!HasApiStampEntry(ctx)) {
    SetContextApiLastError(ctx, kApiErrorNoStamp);
    return -1;
  }
  PushSettingsUndo(ctx);
  ClearStampTexts(ctx);
  LoadStampByIndex(ctx, kApiStampSlot);
  uint32_t kind = FieldWord(ctx, kField_zdmWmKind);
  PutRecordWord(record, 4, kind);
  // A version 1 record has no room for the tile words, so a security stamp is refused rather than
  // reported in part. The kind has already been written at byte 4 by then.
  if (kind == kKindSecurity && v == 1) {
    SetContextApiLastError(ctx, kApiErrorRecordVersion);
    PopSettingsUndo(ctx, 1);
    return -1;
  }
  bool textKind = kind == kKindText || (kind == kKindSecurity && GetAnsiTextField(ctx, kField_wdmWmChar, nullptr, 0));
  bool placed = kind == kKindText || kind == kKindBitmap || textKind;
  // Gives 0 for a word that the stamp's kind does not use, so that no value from elsewhere in the
  // context shows up in the record.
  auto field = [&](uint16_t id, bool when) { return when ? FieldWord(ctx, id) : 0u; };
  PutRecordWord(record, 8, field(kField_wdmWmPosi, placed));
  PutRecordWord(record, 12, field(kField_wdmWmOpaque, placed || kind == kKindOverlay));
  PutRecordWord(record, 16, FieldWord(ctx, kField_wdmWmPage));
  PutRecordWord(record, 20, field(kField_wdmWmFontStyle, textKind));
  PutRecordWord(record, 24, field(kField_wdmWmEffect, textKind));
  PutRecordWord(record, 28, field(kField_wdmWmColor, textKind));
  PutRecordWord(record, 32, field(kField_wdmWmDensity, textKind));
  PutRecordWord(record, 36, textKind ? FieldWord(ctx, kField_wdmWmFontPoint) : field(kField_wdmWmFontScale, kind == kKindBitmap));
  PutRecordWord(record, 40, field(kField_wdmWmAngle, textKind));
  std::memset(static_cast<BYTE*>(record) + kTextAt, 0, kTextBytes + kFaceBytes + kStampPathBytes);
  if (textKind) {
    PutSlot(ctx, record, kTextAt, kTextBytes, kField_wdmWmChar);
    PutSlot(ctx, record, kFaceAt, kFaceBytes, kField_wdmWmFontName);
  }
  if (kind == kKindBitmap || kind == kKindOverlay) PutSlot(ctx, record, kStampPathAt, kStampPathBytes, kField_wdmWmImage);
  if (v >= 2) {
    bool tiled = kind == kKindSecurity && textKind;
    PutRecordWord(record, 372, field(kField_wdmWmLinePitch, tiled));
    PutRecordWord(record, 376, field(kField_wdmWmTextPattern, tiled));
    PutRecordWord(record, 380, field(kField_wdmWmTilePattern, tiled));
    PutRecordWord(record, 384, field(kField_wdmWmTileColor, tiled));
    PutRecordWord(record, 388, field(kField_wdmWmTileDensity, tiled));
    PutRecordWord(record, 392, field(kField_wdmWmTileMask, tiled));
    PutRecordWord(record, 396, tiled && FieldWord(ctx, kField_wdmWmTileRotate) == kTileRotated ? 1 : 0);
    PutRecordWord(record, 400, 0);
    PutRecordWord(record, 404, 0);
    PutRecordWord(record, 408, 0);
    if (kind == kKindSecurity) {
      // For security stamps this slot holds the second text, at most 32 bytes on a set, kept in
      // the same field as an image path.
      PutSlot(ctx, record, kStampPathAt, kStampPathBytes, kField_wdmWmImage);
      PutRecordWord(record, 400, FieldWord(ctx, kField_wdmWmSecretPattern));
    }
  }
  if (v == 3) {
    PutRecordWord(record, 412, 0);
    PutRecordWord(record, 416, 0);
    if (kind == kKindText || kind == kKindBitmap) {
      TwoPlaneKinds planes;
      // Without memory for the capability list the words at 412 and 416 stay 0 and the rest of the
      // record is still returned.
      if (!ReadTwoPlaneKinds(ctx, planes)) {
        PopSettingsUndo(ctx, 1);
        return size;
      }
      if (planes.Holds(kind)) PutRecordWord(record, 412, FieldWord(ctx, kField_wdmWMPrinterStamp2PlanePrint));
      if (IsCapabilityOffered(ctx, kCapsPrintOrder)) PutRecordWord(record, 416, FieldWord(ctx, kField_wdmWMFuncSelectOrder));
    }
  }
  PopSettingsUndo(ctx, 1);
  return size;
}

bool IsListedStampNumber(SettingsContext* ctx, uint32_t number) {
  return CapsValueList(ctx, kCapsStampNumbers).Holds(number);
}

// Stamp numbers count from 1 and list indexes from 0, so number 3 copies entry 2. The stamp passes
// through the context under an undo entry, and the caller's own settings return with the pop.
int CopyStampToApiSlot(SettingsContext* ctx, uint32_t number) {
  PushSettingsUndo(ctx);
  ClearStampTexts(ctx);
  LoadStampByIndex(ctx, int(number) - 1);
  int stored = SaveStampByIndex(ctx, kApiStampSlot);
  PopSettingsUndo(ctx, 1);
  if (stored != 1) {
    SetContextApiLastError(ctx, kApiErrorFailed);
    return -1;
  }
  return 1;
}

int SetStampSelectionItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint32_t number = RecordWord(record, 4);
  uint32_t onOff = RecordWord(record, 28);
  // Switching off needs no valid stamp number, and the selected stamp id stays as it was.
  if (FindStatusSwitchField(id) && onOff == 0) {
    SetOptionValue(ctx, kField_zdmFuncSelectWaterMark, 0);
    return 1;
  }
  if (number == uint32_t(kApiStampSlot)) {
    if (!HasApiStampEntry(ctx)) return -1;
  } else if (!IsListedStampNumber(ctx, number)) {
    return -1;
  }
  // The slot of the query interface is stored as it is; a listed number is stored one lower.
  // GetStampSelectionItem adds the one again.
  SetOptionValue(ctx, kField_zdmWmID, number == uint32_t(kApiStampSlot) ? number : number - 1);
  SetOptionValue(ctx, kField_zdmFuncSelectWaterMark, onOff);
  return 1;
}

int GetStampSelectionItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  constexpr int kSize = 32;
  if (!record) return kSize;
  uint32_t stamp = FieldWord(ctx, kField_zdmWmID);
  PutRecordWord(record, 4, stamp == uint32_t(kApiStampSlot) ? stamp : stamp + 1);
  PutRecordWord(record, 28, FieldWord(ctx, kField_zdmFuncSelectWaterMark));
  return kSize;
}
