// The services table of the lower layers, and the table that stands in until
// the library's start hands the real one down.
#include "settings/library/common_services.h"
#include <atomic>

namespace {

WCHAR* NoResourceString(SettingsContext*, UINT, WCHAR* buffer, int capacity, int) {
  if (!buffer || capacity <= 0) return nullptr;
  buffer[0] = 0;
  return buffer;
}
int NoHelpFileName(WCHAR*, DWORD, SettingsContext*) { return 0; }
void NothingFor(SettingsContext*) {}
void NothingForSlot(SettingsContext*, int) {}
int NoModuleCondition(SettingsContext*, uint16_t) { return 0; }
void NothingAtAll() {}

const CommonServices kNoServices = {
    NoResourceString,
    NoHelpFileName,
    NothingFor,
    NothingForSlot,
    NothingForSlot,
    NothingForSlot,
    NothingFor,
    NothingFor,
    NothingFor,
    NoModuleCondition,
    NothingFor,
    NothingFor,
    NothingAtAll,
};

std::atomic<const CommonServices*> gServices{nullptr};

}  // namespace

void SetCommonServices(const CommonServices* services) { gServices.store(services); }

const CommonServices& GetCommonServices() {
  const CommonServices* services = gServices.load();
  return services ? *services : kNoServices;
}
