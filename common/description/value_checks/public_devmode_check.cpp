// The public DEVMODE field check.
#include "description/value_checks/public_devmode_check.h"

#include <cstring>
#include "description/option_model/option_model_access.h"
#include "description/option_model/option_model_helpers.h"
#include "settings/context/context.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

namespace {
// The members in the order they are checked: the header members first, so
// that the dmFields reset is followed by the bits of the others.
constexpr uint16_t kCheckOrder[] = {
    kField_dmDeviceName,
    kField_dmSpecVersion,
    kField_dmDriverVersion,
    kField_dmSize,
    kField_dmDriverExtra,
    kField_dmFields,
    kField_dmOrientation,
    kField_dmPaperSize,
    kField_dmPaperLength,
    kField_dmPaperWidth,
    kField_dmScale,
    kField_dmCopies,
    kField_dmDefaultSource,
    kField_dmPrintQuality,
    kField_dmColor,
    kField_dmDuplex,
    kField_dmYResolution,
    kField_dmTTOption,
    kField_dmCollate,
    kField_dmFormName,
    kField_dmICMMethod,
    kField_dmICMIntent,
    kField_dmMediaType,
    kField_dmDitherType,
};

// The record's bytes are viewed in place, so a write through the result changes the settings
// record itself. Nothing here tests ctx or its record for null; CheckPublicDevmodeFields does that
// once before the first check.
DEVMODEW* Devmode(SettingsContext* ctx) { return reinterpret_cast<DEVMODEW*>(ctx->record->bytes); }

// Row k of the field table is field k + 1.
bool HasOption(SettingsContext* ctx, uint16_t fieldId) { return GetOptionNodeOfFieldRow(ctx, fieldId - 1) != nullptr; }

// The node is looked up first, so GetOptionType is asked only about a field that has an option; a
// field without one gets 0.
uint16_t TypeOf(SettingsContext* ctx, uint16_t fieldId) {
  return HasOption(ctx, fieldId) ? GetOptionType(fieldId, ctx) : 0;
}

// Both ends of the range are inclusive. An option without a value list counts as out of range, so
// a numeric member with no list goes to its reset.
bool InOptionRange(SettingsContext* ctx, uint16_t fieldId, int32_t value) {
  const void* record = GetOptionValueList(fieldId, ctx, nullptr);
  if (!record) return false;
  RangeValue range = LoadRecord<RangeValue>(record);
  return value >= range.minimum && value <= range.maximum;
}

int32_t ModelDefault(SettingsContext* ctx, int slot) {
  return int32_t(ctx->modelInfo->publicDefaults[slot]);
}
// Slots of the public defaults, from dmOrientation on.
enum PublicDefault { kDefOrientation,
                     // The enumerators count from 0 and index publicDefaults directly, so
                     // kDefCopies reads element 5. Their order must match the table's: inserting
                     // or moving one shifts the slots after it.
                     kDefPaper,
                     kDefLength,
                     kDefWidth,
                     kDefScale,
                     kDefCopies,
                     kDefSource,
                     kDefQuality,
                     kDefColor,
                     kDefDuplex,
                     kDefYResolution,
                     kDefTTOption,
                     kDefCollate };

// The type test has to come first, because InOptionRange reads the option's value list as a
// RangeValue, which is right only for a numeric option.
bool IsTypeNumberInRange(SettingsContext* ctx, uint16_t id, int32_t v, uint16_t type) {
  return type == kUiNumeric && InOptionRange(ctx, id, v);
}

// The values -4 to -1 are the Windows DMRES_ quality levels and pass for both types without a look
// at the range; positive values are resolutions in dpi. With a numeric range of 300 to 1200, -3
// passes by the first test, 600 by the range, and 0 is refused. A pick list takes every positive
// number.
bool QualityKept(SettingsContext* ctx, int32_t v) {
  uint16_t type = TypeOf(ctx, kField_dmPrintQuality);
  if ((type == kUiPickOne || type == kUiNumeric) && v >= -4 && v <= -1) return true;
  return (type == kUiPickOne && v > 0) || IsTypeNumberInRange(ctx, kField_dmPrintQuality, v, type);
}
}  // namespace

// The dmFields rule differs by member: paper length, paper width and form name clear their bit,
// while scale, colour, Y resolution and the four members from icmDefaults leave theirs as it was.
void ResetPublicField(DEVMODEW* d, SettingsContext* ctx, uint16_t fieldId) {
  const ModelInfo* m = ctx->modelInfo;
  switch (fieldId) {
    case kField_dmSpecVersion: d->dmSpecVersion = WORD(m->devmodeSpecVersion); break;
    case kField_dmDriverVersion: d->dmDriverVersion = WORD(m->driverVersion); break;
    case kField_dmSize: d->dmSize = WORD(kPublicDevmodeSize); break;
    // dmSize and dmDriverExtra must add up to kDevmodeSize, since readers of a DEVMODE find the
    // private part after the first dmSize bytes.
    case kField_dmDriverExtra: d->dmDriverExtra = WORD(kDevmodeSize - kPublicDevmodeSize); break;
    case kField_dmFields: d->dmFields = DWORD(m->defaultFields); break;
    case kField_dmOrientation:
      d->dmOrientation = short(ModelDefault(ctx, kDefOrientation));
      d->dmFields |= DM_ORIENTATION;
      break;
    case kField_dmPaperSize:
      d->dmPaperSize = short(ModelDefault(ctx, kDefPaper));
      d->dmFields |= DM_PAPERSIZE;
      break;
    case kField_dmPaperLength:
      d->dmPaperLength = short(ModelDefault(ctx, kDefLength));
      // A cleared bit marks the length as not in use, so the default written above does not
      // compete with the form chosen by dmPaperSize.
      d->dmFields &= ~DWORD(DM_PAPERLENGTH);
      break;
    case kField_dmPaperWidth:
      d->dmPaperWidth = short(ModelDefault(ctx, kDefWidth));
      d->dmFields &= ~DWORD(DM_PAPERWIDTH);
      break;
    case kField_dmScale: d->dmScale = short(ModelDefault(ctx, kDefScale)); break;
    case kField_dmCopies:
      d->dmCopies = short(ModelDefault(ctx, kDefCopies));
      d->dmFields |= DM_COPIES;
      break;
    case kField_dmDefaultSource:
      d->dmDefaultSource = short(ModelDefault(ctx, kDefSource));
      d->dmFields |= DM_DEFAULTSOURCE;
      break;
    case kField_dmPrintQuality:
      d->dmPrintQuality = short(ModelDefault(ctx, kDefQuality));
      d->dmFields |= DM_PRINTQUALITY;
      break;
    case kField_dmColor: d->dmColor = short(ModelDefault(ctx, kDefColor)); break;
    case kField_dmDuplex:
      d->dmDuplex = short(ModelDefault(ctx, kDefDuplex));
      d->dmFields |= DM_DUPLEX;
      break;
    case kField_dmYResolution:
      if (HasOption(ctx, kField_dmPrintQuality)) {
        // Quality is checked first so that the number copied below has already been kept or reset:
        // a quality of 600 gives a Y resolution of 600. The call can come back into this function
        // for dmPrintQuality, but that case calls no further check, so the nesting ends there.
        CheckPublicField(ctx, kField_dmPrintQuality);
        d->dmYResolution = d->dmPrintQuality;
      } else {
        d->dmYResolution = short(ModelDefault(ctx, kDefYResolution));
      }
      break;
    case kField_dmTTOption:
      d->dmTTOption = short(ModelDefault(ctx, kDefTTOption));
      d->dmFields |= DM_TTOPTION;
      break;
    case kField_dmFormName:
      // With a null or empty default name the old form name stays in place, and only its bit is
      // cleared below.
      if (m->defaultPaperName && m->defaultPaperName[0]) {
        std::memset(d->dmFormName, 0, sizeof d->dmFormName);
        // At most CCHFORMNAME - 1 characters are copied, so the zeros from the memset always leave
        // a terminator, even when the model's name is longer.
        for (int i = 0; i < CCHFORMNAME - 1 && m->defaultPaperName[i]; ++i) d->dmFormName[i] = m->defaultPaperName[i];
      }
      d->dmFields &= ~DWORD(DM_FORMNAME);
      break;
    case kField_dmICMMethod: d->dmICMMethod = DWORD(m->icmDefaults[0]); break;
    case kField_dmICMIntent: d->dmICMIntent = DWORD(m->icmDefaults[1]); break;
    case kField_dmMediaType: d->dmMediaType = DWORD(m->icmDefaults[2]); break;
    case kField_dmDitherType: d->dmDitherType = DWORD(m->icmDefaults[3]); break;
    default: break;
  }
}

// Each case either returns, which keeps the member, or breaks, which leads to the reset at the
// end. A new case must therefore return on every path where the value should survive.
void CheckPublicField(SettingsContext* ctx, uint16_t id) {
  DEVMODEW* d = Devmode(ctx);
  uint16_t type = TypeOf(ctx, id);
  bool has = HasOption(ctx, id);
  auto keep = [d](DWORD bit) { d->dmFields |= bit; };
  switch (id) {
    case kField_dmSpecVersion:
    case kField_dmDriverVersion:
    case kField_dmSize:
    case kField_dmDriverExtra:
    case kField_dmFields:
      // The header members are not judged by value: with an option node they stay as they are, and
      // without one they take the model's value.
      if (!has) ResetPublicField(d, ctx, id);
      return;
    case kField_dmOrientation:
      if (type == kUiPickOne && (d->dmOrientation == 1 || d->dmOrientation == 2)) return keep(DM_ORIENTATION);
      break;
    case kField_dmPaperSize:
      // 118 is the last standard Windows paper code and 256 is DMPAPER_USER, where driver-defined
      // sizes begin. Codes from 119 to 255, zero and negative ones are reset. Only the option's
      // type is consulted here, not its list of sizes.
      if (type == kUiPickPage && ((d->dmPaperSize >= 1 && d->dmPaperSize <= 118) || d->dmPaperSize >= 256))
        return keep(DM_PAPERSIZE);
      break;
    case kField_dmPaperLength:
    case kField_dmPaperWidth: {
      bool length = id == kField_dmPaperLength;
      short value = length ? d->dmPaperLength : d->dmPaperWidth;
      short other = length ? d->dmPaperWidth : d->dmPaperLength;
      DWORD bit = length ? DM_PAPERLENGTH : DM_PAPERWIDTH;
      // Zero means no custom dimension was given, so neither the value nor its bit is touched.
      if (type == kUiNumeric && value == 0) return;
      if (type == kUiNumeric && value > 0) {
        // A dimension is marked only when its partner is positive too. Length 2970 with width 2100
        // gets its bit, while length 2970 with width 0 keeps the number but loses the bit.
        if (other > 0) d->dmFields |= bit;
        else d->dmFields &= ~bit;
        return;
      }
      break;
    }
    case kField_dmScale:
      // A kept scale leaves DM_SCALE as the caller had it, and so does its reset.
      if ((type == kUiPickOne && d->dmScale > 0) || IsTypeNumberInRange(ctx, id, d->dmScale, type)) return;
      break;
    case kField_dmCopies:
      // The extra test for a positive count matters when the option's range starts at 0 or below.
      if (IsTypeNumberInRange(ctx, id, d->dmCopies, type) && d->dmCopies > 0) return keep(DM_COPIES);
      break;
    case kField_dmDefaultSource:
      // 1 to 15 are the standard Windows bins and 256 is DMBIN_USER, where driver-defined bins
      // begin; anything else is reset.
      if (type == kUiPickSlot && ((d->dmDefaultSource >= 1 && d->dmDefaultSource <= 15) || d->dmDefaultSource >= 256))
        return keep(DM_DEFAULTSOURCE);
      break;
    case kField_dmPrintQuality:
      if (QualityKept(ctx, d->dmPrintQuality)) return keep(DM_PRINTQUALITY);
      break;
    case kField_dmColor:
      if (type == kUiPickOne && d->dmColor > 0) return keep(DM_COLOR);
      break;
    case kField_dmDuplex:
      if ((type == kUiPickOne || type == kUiBoolean) && d->dmDuplex > 0) return keep(DM_DUPLEX);
      break;
    case kField_dmYResolution:
      // A refused value is replaced through the reset, which copies dmPrintQuality when that
      // member has an option.
      if ((type == kUiPickOne && d->dmYResolution > 0) || IsTypeNumberInRange(ctx, id, d->dmYResolution, type))
        return keep(DM_YRESOLUTION);
      break;
    case kField_dmTTOption:
      if (type == kUiPickOne && d->dmTTOption > 0) return keep(DM_TTOPTION);
      break;
    case kField_dmCollate:
      // Collate never reaches the shared reset, which has no case for it. Without sorting it is
      // forced off and unmarked. If the caller left DM_COLLATE clear, the value is derived from
      // zdmFuncSelectSort, any nonzero choice giving 1. If the bit is set, the caller's value
      // stands.
      if (!IsSortTypeAvailable(ctx)) {
        d->dmFields &= ~DWORD(DM_COLLATE);
        d->dmCollate = 0;
      } else if (!(d->dmFields & DM_COLLATE)) {
        d->dmCollate = GetOptionValue(ctx, kField_zdmFuncSelectSort) ? 1 : 0;
        d->dmFields |= DM_COLLATE;
      }
      return;
    case kField_dmFormName:
      if (has && d->dmFormName[0]) return keep(DM_FORMNAME);
      break;
    case kField_dmICMMethod:
      if (type == kUiPickOne && d->dmICMMethod != 0) return keep(DM_ICMMETHOD);
      break;
    case kField_dmICMIntent:
      if (type == kUiPickOne && d->dmICMIntent != 0) return keep(DM_ICMINTENT);
      break;
    case kField_dmMediaType:
      if (type == kUiPickOne && d->dmMediaType != 0) return;
      break;
    case kField_dmDitherType:
      if (type == kUiPickOne && d->dmDitherType != 0) return keep(DM_DITHERTYPE);
      break;
    default:
      return;  // the name, display and panning members are never changed
  }
  ResetPublicField(d, ctx, id);
}

// The first two arguments are ignored: the record that is checked and changed is ctx->record. A
// null context or record makes the call do nothing.
void CheckPublicDevmodeFields(SettingsRecord*, int, SettingsContext* ctx) {
  if (!ctx || !ctx->record) return;
  for (uint16_t id : kCheckOrder) CheckPublicField(ctx, id);
}
