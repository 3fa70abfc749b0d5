// The device-capability entry point: the table of indexes and the context
// that the answers over the printer's options share.
#pragma once
#include <windows.h>

// Where a capability's answer comes from.
enum class CapabilitySource { Constant,
                              Printer,
                              Context,
                              Unmerged };

struct DeviceCapabilityRow {
  WORD index;        // DC_FIELDS (1) to DC_NUP (33)
  const char* name;  // "DC_FIELDS"
  CapabilitySource source;
};

// The row of an index (its low 16 bits), or null outside 1 to 33.
const DeviceCapabilityRow* FindDeviceCapability(DWORD index);
// DrvDeviceCapabilities: the answer of the index's low 16 bits, writing the
// output only when it is given; -1 (as DWORD) for an index outside 1 to 33, a
// failed per-user check, a context that cannot be opened or merged, and the
// answers that have none. Context answers park their context in the cache of
// kind 0x1000000, so that a count query and the data query share one.
DWORD DeviceCapabilitiesEntry(HANDLE printer, LPWSTR deviceName, WORD capability, PVOID output, PDEVMODEW devmode);
