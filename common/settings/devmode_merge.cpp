// The merge of an incoming DEVMODE's parts into a settings DEVMODE.
#include "settings/devmode_merge.h"
#include <algorithm>
#include <cstring>
#include "settings/context.h"
#include "settings/default_devmode.h"
#include "settings/devmode_identity.h"
#include "settings/devmode_versions.h"
#include "settings/private_header.h"
#include "settings/record_sizes.h"

namespace {

WORD SpecVersionOfSize(WORD size) {
  switch (size) {
    case 188: return 0x320;
    case 212: return 0x400;
    case 220: return 0x401;
    default: return 0;
  }
}

}  // namespace

// The conversion items of the description run with the DEVMODE versions;
// until then nothing is upgraded.
int UpgradePrivateDevmode(DEVMODEW* devmode, SettingsContext* ctx) { return 0; }

int MergeDriverDevmode(const DEVMODEW* source, DEVMODEW* destination) {
  if (!source || !destination) return -1;
  WORD keepSize = destination->dmSize, keepExtra = destination->dmDriverExtra;
  WORD keepDriverVersion = destination->dmDriverVersion;
  // The older 188-byte form merges field by field with the DEVMODE versions;
  // until then its common leading members are taken like any other.
  std::memcpy(destination, source, std::min(source->dmSize, destination->dmSize));
  destination->dmSpecVersion = SpecVersionOfSize(keepSize) ? SpecVersionOfSize(keepSize) : destination->dmSpecVersion;
  destination->dmDriverVersion = keepDriverVersion;
  destination->dmSize = keepSize;
  destination->dmDriverExtra = keepExtra;
  if (source->dmDriverExtra != GetPrivateDevmodeSize() || source->dmDriverVersion != keepDriverVersion) return -1;
  WORD n = std::min(source->dmDriverExtra, keepExtra);
  std::memcpy(reinterpret_cast<BYTE*>(destination) + keepSize, reinterpret_cast<const BYTE*>(source) + source->dmSize,
              n);
  if (n == GetPrivateDevmodeSize()) SetSettingsBlockOffsets(reinterpret_cast<SettingsRecord*>(destination));
  return n;
}

// The model checks of each member come with the public DEVMODE merge; until
// then the members dmFields names are taken as they are.
void MergePublicDevmodeFields(DEVMODEW* settings, const DEVMODEW* incoming, SettingsContext* ctx) {
  if (!settings || !incoming) return;
  const DWORD f = incoming->dmFields;
  if (f & DM_ORIENTATION) settings->dmOrientation = incoming->dmOrientation;
  if (f & DM_PAPERSIZE) settings->dmPaperSize = incoming->dmPaperSize;
  if ((f & DM_PAPERLENGTH) && (f & DM_PAPERWIDTH) && !(f & DM_PAPERSIZE) && incoming->dmPaperLength >= 1 &&
      incoming->dmPaperWidth >= 1) {
    settings->dmPaperLength = incoming->dmPaperLength;
    settings->dmPaperWidth = incoming->dmPaperWidth;
  }
  if (f & DM_SCALE) settings->dmScale = incoming->dmScale;
  if (f & DM_COPIES) settings->dmCopies = incoming->dmCopies;
  if (f & DM_DEFAULTSOURCE) settings->dmDefaultSource = incoming->dmDefaultSource;
  if (f & DM_PRINTQUALITY) settings->dmPrintQuality = incoming->dmPrintQuality;
  if (f & DM_COLOR) settings->dmColor = incoming->dmColor;
  if (f & DM_DUPLEX) settings->dmDuplex = incoming->dmDuplex;
  if (f & DM_YRESOLUTION) settings->dmYResolution = incoming->dmYResolution;
  if (f & DM_TTOPTION) settings->dmTTOption = incoming->dmTTOption;
  if (f & DM_COLLATE) settings->dmCollate = incoming->dmCollate;
  if (f & DM_FORMNAME) std::memcpy(settings->dmFormName, incoming->dmFormName, sizeof settings->dmFormName);
  if (f & DM_MEDIATYPE) settings->dmMediaType = incoming->dmMediaType;
  settings->dmFields |= f & (DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE | DM_COPIES |
                             DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_YRESOLUTION |
                             DM_TTOPTION | DM_COLLATE | DM_FORMNAME | DM_MEDIATYPE);
}

// The mapping onto the private options comes with the public DEVMODE merge;
// until then only the paper geometry follows the public members.
void MapPublicFieldsToOptions(DEVMODEW* settings, const DEVMODEW* incoming, SettingsContext* ctx) {
  if (!settings || !incoming) return;
  DeriveDependentFields(settings, ctx, 0);
}

DEVMODEW* RecomputeDerivedSettings(DEVMODEW* devmode, SettingsContext* ctx, int mode) {
  DeriveDependentFields(devmode, ctx, mode);
  return devmode;
}
