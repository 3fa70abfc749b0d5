// The settings mutex "Global\ZolpMutexTse". Every user may open, wait on and
// release it (processes of all users serialize on it); only administrators
// may change its security or remove it, so no caller can take it away from
// the others.
#include <mutex>
#include "persistence/system/process_locks.h"
#include "settings/context/context.h"
#include "settings/library/common_services.h"

namespace {

HANDLE gSettingsMutex = nullptr;

std::mutex& MutexGuard() {
  static std::mutex guard;
  return guard;
}

// Builds the mutex's security: Everyone may synchronize and release, the
// Administrators group has every right. The descriptor points into `acl`.
bool BuildMutexSecurity(SECURITY_DESCRIPTOR* descriptor, BYTE* acl, DWORD aclSize, PSID* everyone, PSID* admins) {
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, everyone)) return false;
  if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                admins))
    return false;
  PACL list = reinterpret_cast<PACL>(acl);
  return InitializeAcl(list, aclSize, ACL_REVISION) &&
         AddAccessAllowedAce(list, ACL_REVISION, SYNCHRONIZE | MUTEX_MODIFY_STATE, *everyone) &&
         AddAccessAllowedAce(list, ACL_REVISION, MUTEX_ALL_ACCESS, *admins) &&
         InitializeSecurityDescriptor(descriptor, SECURITY_DESCRIPTOR_REVISION) &&
         SetSecurityDescriptorDacl(descriptor, TRUE, list, FALSE);
}

HANDLE CreateSettingsMutex() {
  SECURITY_DESCRIPTOR descriptor{};
  alignas(8) BYTE acl[256] = {};
  PSID everyone = nullptr, admins = nullptr;
  HANDLE mutex = nullptr;
  if (BuildMutexSecurity(&descriptor, acl, sizeof(acl), &everyone, &admins)) {
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), &descriptor, FALSE};
    mutex = CreateMutexW(&attributes, FALSE, kSettingsMutexName);
  }
  if (everyone) FreeSid(everyone);
  if (admins) FreeSid(admins);
  return mutex;
}

bool UsesMutex(const SettingsContext* ctx) { return !ctx || !ctx->workArea || ctx->workArea->useMutex != 0; }

}  // namespace

void InitProcessLocks() {
  GetCommonServices().resetContextCaches();
  CreateContextCacheLocks();
  std::lock_guard<std::mutex> guard(MutexGuard());
  gSettingsMutex = nullptr;
}

void DeleteProcessLocks() {
  DeleteContextCacheLocks();
  std::lock_guard<std::mutex> guard(MutexGuard());
  if (gSettingsMutex) CloseHandle(gSettingsMutex);
  gSettingsMutex = nullptr;
}

void LockSettingsMutex(SettingsContext* ctx) {
  if (!UsesMutex(ctx)) return;
  HANDLE mutex;
  {
    std::lock_guard<std::mutex> guard(MutexGuard());
    if (!gSettingsMutex) gSettingsMutex = CreateSettingsMutex();
    mutex = gSettingsMutex;
  }
  // An abandoned mutex counts as acquired.
  if (mutex) WaitForSingleObject(mutex, INFINITE);
}

void UnlockSettingsMutex(SettingsContext* ctx) {
  if (!UsesMutex(ctx)) return;
  HANDLE mutex;
  {
    std::lock_guard<std::mutex> guard(MutexGuard());
    mutex = gSettingsMutex;
  }
  if (mutex) ReleaseMutex(mutex);
}
