// Colour transforms the engine asks the driver for: each one with the
// destination profile it was made from, kept in a list of the device record
// until the engine deletes it.
#pragma once
#include <windows.h>

struct Pdev;

struct ColourTransformEntry {
  ColourTransformEntry* next;
  HANDLE transform;  // from CreateColorTransformW
  HANDLE profile;    // the destination profile, opened from memory
};

// Deletes every transform and closes every profile still listed (a device
// record that goes away with transforms the engine never deleted).
void ReleaseColourTransforms(Pdev* pdev);
