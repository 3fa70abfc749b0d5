// The custom paper module: the inch fields that keep a size typed in
// hundredths of an inch exactly, kept in step with the dot fields and the
// DEVMODE, the size limits of the free-size boxes, and the free-size slots
// refreshed when the free-size dialog opens.
#include "description/block/description_block.h"
#include "description/geometry/paper_dot_fields.h"
#include "persistence/modules/module_hooks.h"
#include "persistence/user_lists/free_size_list.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/module_events.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/library_variant.h"
#include "settings/units/custom_paper_limits.h"
#include "settings/units/display_units.h"
#include "settings/units/paper_geometry.h"

namespace {

// Answers module events so that, during inch entry, lengths shown, stored and sent to the DEVMODE
// come from the two inch fields instead of converted metric values. Events that carry typed,
// stepped or spun lengths write these fields, and the display and DEVMODE events read them back.
// The data is an array of 64-bit words used for both input and output; outside inch entry these
// length events leave it alone. A return of 1 says that the event is known, even when nothing
// changed.
constexpr uint16_t kOutputSizeControls[] = {kControl_PRESET_CHOICE_PRINTSIZE, kControl_BASIC_CHOICE_PRINTSIZE};
constexpr uint16_t kLimitControls[] = {
    kControl_FREESIZE_EDIT_LENGTH_MM, kControl_FREESIZE_EDIT_WIDTH_MM, kControl_FREESIZE_EDIT_LENGTH_INCH,
    kControl_FREESIZE_EDIT_WIDTH_INCH, kControl_FREESIZE_EDIT_WIDTH_MISC, kControl_FREESIZE_EDIT_LENGTH_MISC,
    kControl_FREE_EDIT_LENGTH1, kControl_FREE_EDIT_LENGTH2, kControl_FREE_EDIT_LENGTH3,
    kControl_FREE_EDIT_WIDTH1, kControl_FREE_EDIT_WIDTH2, kControl_FREE_EDIT_WIDTH3};

// These range tests hold as long as the control ids of a group are consecutive, from number 1 to
// number 3.
bool IsLengthBox(uint16_t id) { return id >= kControl_FREE_EDIT_LENGTH1 && id <= kControl_FREE_EDIT_LENGTH3; }
bool IsWidthBox(uint16_t id) { return id >= kControl_FREE_EDIT_WIDTH1 && id <= kControl_FREE_EDIT_WIDTH3; }
bool IsLengthSpin(uint16_t id) { return id >= kControl_FREE_SPIN_LENGTH1 && id <= kControl_FREE_SPIN_LENGTH3; }
bool IsWidthSpin(uint16_t id) { return id >= kControl_FREE_SPIN_WIDTH1 && id <= kControl_FREE_SPIN_WIDTH3; }

// Inch entry: inches shown, the free size chosen, the paper size being typed.
bool IsInchEntry(SettingsContext* ctx) {
  return IsInchFreeSizeSelected(ctx) && GetOptionValue(ctx, kField_wdmInputFreeSizeType) == 1;
}

// The inch field a box edits, or 0.
uint16_t InchFieldOfBox(const ControlRecord* box) {
  if (!box) return 0;
  if (IsLengthBox(box->controlId)) return kField_zdmPaperINCHLength;
  if (IsWidthBox(box->controlId)) return kField_zdmPaperINCHWidth;
  return 0;
}

}  // namespace

int CustomPaperModuleEvent(SettingsContext* ctx, int event, void* data, void* privateData) {
  uint64_t* words = static_cast<uint64_t*>(data);
  // For box events words[0] carries the control record; a missing array gives null, which
  // InchFieldOfBox turns into field 0, and then nothing is read or written.
  auto box = [&] { return words ? reinterpret_cast<const ControlRecord*>(words[0]) : nullptr; };
  switch (event) {
    case kModuleEventShownLength:
    case kModuleEventStoredLength:
      if (IsInchEntry(ctx) && words)
        if (uint16_t field = InchFieldOfBox(box())) words[1] = GetOptionValue(ctx, field);
      return 1;
    case kModuleEventTypedLength:
      if (IsInchEntry(ctx) && words)
        if (uint16_t field = InchFieldOfBox(box())) SetOptionValue(ctx, field, uint32_t(words[1]));
      return 1;
    case kModuleEventNewLength:
    case kModuleEventNumericStep:
      // Unlike a typed length, this one is converted to display units before it is stored, since
      // the inch fields hold what the user sees.
      if (IsInchEntry(ctx) && words)
        if (uint16_t field = InchFieldOfBox(box()))
          SetOptionValue(ctx, field, uint32_t(GetLengthInDisplayUnits(ctx, 0, int32_t(words[1]))));
      return 1;
    case kModuleEventValueRefused:
      if (IsInchEntry(ctx)) SyncCustomPaperInchSize(ctx);
      return 1;
    case kModuleEventSpinLength:
      if (IsInchEntry(ctx) && box()) {
        // Spin controls have ids of their own, so InchFieldOfBox would find no field for them.
        const uint16_t id = box()->controlId;
        if (IsLengthSpin(id)) SetOptionValue(ctx, kField_zdmPaperINCHLength, uint32_t(words[1]));
        if (IsWidthSpin(id)) SetOptionValue(ctx, kField_zdmPaperINCHWidth, uint32_t(words[1]));
      }
      return 1;
    case kModuleEventFreeSizeTaken:
      // The merge took a caller's paper size: the inch fields follow it
      // whichever size the free-size dialog last edited, or the next inch
      // entry would hand back the size they held before (none on a new
      // printer).
      if (IsInchFreeSizeSelected(ctx) && words && words[0]) {
        const DEVMODEW* devmode = reinterpret_cast<const DEVMODEW*>(words[0]);
        // A DEVMODE holds tenths of a millimetre, 254 to the inch: 2794 becomes 1100, and 2100
        // becomes 826, since the division drops the fraction.
        SetOptionValue(ctx, kField_zdmPaperINCHLength, uint32_t(int32_t(devmode->dmPaperLength) * 100 / 254));
        SetOptionValue(ctx, kField_zdmPaperINCHWidth, uint32_t(int32_t(devmode->dmPaperWidth) * 100 / 254));
      }
      return 1;
    case kModuleEventFreeSizeDevmode:
      if (IsInchEntry(ctx) && words && words[0]) {
        DEVMODEW* devmode = reinterpret_cast<DEVMODEW*>(words[0]);
        // Rounding up lets the size survive the way back: 826 hundredths are 2098.04 tenths of a
        // millimetre, and 2099 divides back to 826 where 2098 would give 825.
        devmode->dmPaperLength = short(InchToMetricRoundUp(uint32_t(GetOptionValue(ctx, kField_zdmPaperINCHLength))));
        devmode->dmPaperWidth = short(InchToMetricRoundUp(uint32_t(GetOptionValue(ctx, kField_zdmPaperINCHWidth))));
        words[1] = 1;
      }
      return 1;
    case kModuleEventSpinRange:
      if (words) {
        int32_t maximum = 0, minimum = 0;
        // The sender passes the addresses of three 32-bit integers; they are written only for a
        // control that has limits, so otherwise their earlier values stand.
        if (GetFreeSizeControlLimits(ctx, box(), &maximum, &minimum)) {
          *reinterpret_cast<int32_t*>(words[1]) = maximum;
          *reinterpret_cast<int32_t*>(words[2]) = minimum;
          *reinterpret_cast<int32_t*>(words[3]) = 1;
        }
      }
      return 1;
    case kModuleEventRuleDialog: {
      // The graphics library shows no dialog.
      if (GetHostLibrary() == kHostGraphics) return 0;
      const PageRecord* page = words ? reinterpret_cast<const PageRecord*>(words[0]) : nullptr;
      if (!page || page->pageId != kDialog_DIALOG_FREESIZE) return 1;
      // The slots are refreshed before the node is examined, so this happens even when no option
      // node came with the event. The flag is read here and not cleared.
      if (ctx->workArea->freeSizeRefresh)
        for (int slot = 0; slot < kRegisteredFreeSizes; ++slot) CopyFreeSizeSlotToOptions(ctx, slot);
      const OptionNode* node = reinterpret_cast<const OptionNode*>(words[1]);
      if (!node) return 1;
      const ControlRecord* control = FindControlBySymbolId(ctx, page, LoadRecord<OptionNode>(node).symbolId);
      if (!control) return 1;
      // The second argument tells the two sources apart: 3 for the paper size, 4 for a print size.
      if (control->controlId == kControl_PRESET_CHOICE_PAPERSIZE) ApplyPaperSizeChange(ctx, 3);
      for (uint16_t id : kOutputSizeControls)
        if (control->controlId == id) ApplyPaperSizeChange(ctx, 4);
      return 1;
    }
    case kModuleEventFreeSizeBox:
      if (words && box())
        for (uint16_t id : kLimitControls)
          if (box()->controlId == id) words[1] = 1;
      return 1;
    default:
      return 0;
  }
}
