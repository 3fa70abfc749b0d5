// System checks: which Windows runs, whether the machine is a terminal server
// and whether the caller is an administrator. The answers asked on nearly
// every path computation are kept from the library's start to its end (a
// library loaded again asks again): two threads racing on first use compute
// the same answer.
#include "persistence/system/system_checks.h"
#include <atomic>
#include <cstring>
#include "persistence/locations/settings_locations.h"
#include "settings/context/context.h"

namespace {

// A "no" is stored as 2 so that it differs from "not tested" and is not worked out again.
std::atomic<int> gNt5Cache{0};             // 0 not tested, 1 yes, 2 no
std::atomic<int> gTerminalServerCache{0};  // 0 not tested, 1 yes, 2 no

// The larger size is needed for wProductType. With the smaller one the fields beyond the basic
// structure stay zero from the memset.
bool QueryVersion(OSVERSIONINFOEXW* info, bool extended) {
  std::memset(info, 0, sizeof(*info));
  info->dwOSVersionInfoSize = extended ? sizeof(OSVERSIONINFOEXW) : sizeof(OSVERSIONINFOW);
  return GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(info)) != 0;
}

// Asks a library in the printer's driver directory. Just the answer 1 counts as yes; a path too
// long, a library that does not load or a missing export gives 0.
int AskProbeLibrary(HANDLE printer) {
  WCHAR path[MAX_PATH + 16] = {};
  GetDriverDirectoryForPrinter(printer, path);
  size_t used = std::char_traits<WCHAR>::length(path);
  size_t name = std::char_traits<WCHAR>::length(kTerminalServerProbeLibrary);
  // The added 1 is for the terminator, so the whole path with its end stays within MAX_PATH.
  if (used + name + 1 > MAX_PATH) return 0;
  std::memcpy(path + used, kTerminalServerProbeLibrary, (name + 1) * sizeof(WCHAR));
  HMODULE probe = LoadLibraryW(path);
  if (!probe) return 0;
  int answer = 0;
  if (FARPROC proc = GetProcAddress(probe, kTerminalServerProbeExport))
    answer = reinterpret_cast<INT_PTR (*)()>(reinterpret_cast<void*>(proc))() == 1 ? 1 : 0;
  FreeLibrary(probe);
  return answer;
}

}  // namespace

int IsNt5OrLater() {
  int cached = gNt5Cache.load();
  if (cached == 0) {
    OSVERSIONINFOEXW info;
    cached = QueryVersion(&info, false) && info.dwMajorVersion >= 5 ? 1 : 2;
    gNt5Cache.store(cached);
  }
  return cached == 1 ? 1 : 0;
}

// Version 5.2 counts when the product is not a workstation, whereas from major version 6 on
// workstations count as well. A failed query gives 0.
int IsServer2003OrLater() {
  OSVERSIONINFOEXW info;
  if (!QueryVersion(&info, true)) return 0;
  if (info.dwMajorVersion >= 6) return 1;
  return info.dwMajorVersion == 5 && info.dwMinorVersion >= 2 && info.wProductType != VER_NT_WORKSTATION ? 1 : 0;
}

int IsVistaOrLater() {
  OSVERSIONINFOEXW info;
  return QueryVersion(&info, false) && info.dwMajorVersion > 5 ? 1 : 0;
}

int IsWin9x() {
  OSVERSIONINFOEXW info;
  return QueryVersion(&info, false) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? 1 : 0;
}

// Windows 95 reports minor version 0, so this is true for Windows 98 and Me.
int IsWin9xMinorVersion() {
  OSVERSIONINFOEXW info;
  return QueryVersion(&info, false) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && info.dwMinorVersion != 0
             ? 1
             : 0;
}

// From Server 2003 on, a given printer makes the probe library's answer final, even if it could
// not be loaded. Otherwise Windows is asked whether the terminal suite bit is set.
int DetectTerminalServer(HANDLE printer) {
  if (IsServer2003OrLater() && printer) return AskProbeLibrary(printer);
  OSVERSIONINFOEXW wanted;
  std::memset(&wanted, 0, sizeof(wanted));
  wanted.dwOSVersionInfoSize = sizeof(wanted);
  wanted.wSuiteMask = VER_SUITE_TERMINAL;
  DWORDLONG condition = VerSetConditionMask(0, VER_SUITENAME, VER_AND);
  return VerifyVersionInfoW(&wanted, VER_SUITENAME, condition) ? 1 : 0;
}

// The first answer is kept for the whole process, whichever printer it was asked with; later
// printers are ignored until ResetPlatformTestCaches.
int IsTerminalServer(HANDLE printer) {
  int cached = gTerminalServerCache.load();
  if (cached == 0) {
    cached = DetectTerminalServer(printer) ? 1 : 2;
    gTerminalServerCache.store(cached);
  }
  return cached == 1 ? 1 : 0;
}

void ResetPlatformTestCaches() {
  gNt5Cache.store(0);
  gTerminalServerCache.store(0);
}

int IsUserAdministrator() {
  // AccessCheck accepts only an impersonation token, so the thread first takes one made from the
  // process. The process token opened below as a fallback is a primary token, with which the check
  // fails and the answer is 0.
  BOOL impersonated = ImpersonateSelf(SecurityImpersonation);
  HANDLE token = nullptr;
  PSID admins = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  BOOL granted = FALSE;
  // A failing step breaks out to the shared cleanup with granted still FALSE, so an error reads as
  // "not an administrator".
  do {
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token)) {
      if (GetLastError() != ERROR_NO_TOKEN) break;
      if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) break;
    }
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &admins))
      break;
    descriptor = LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH);
    if (!descriptor || !InitializeSecurityDescriptor(descriptor, SECURITY_DESCRIPTOR_REVISION)) break;
    // The 16 bytes are the 8-byte ACL header and the 8 bytes of the entry before its SID. The
    // Administrators SID takes 16 more, 32 in all.
    DWORD aclSize = 16 + GetLengthSid(admins);
    dacl = static_cast<PACL>(LocalAlloc(LPTR, aclSize));
    if (!dacl || !InitializeAcl(dacl, aclSize, ACL_REVISION)) break;
    if (!AddAccessAllowedAce(dacl, ACL_REVISION, 3, admins)) break;
    if (!SetSecurityDescriptorDacl(descriptor, TRUE, dacl, FALSE)) break;
    // AccessCheck refuses a descriptor that lacks an owner or a group, so both are set although
    // just the DACL decides.
    if (!SetSecurityDescriptorGroup(descriptor, admins, FALSE)) break;
    if (!SetSecurityDescriptorOwner(descriptor, admins, FALSE)) break;
    if (!IsValidSecurityDescriptor(descriptor)) break;
    GENERIC_MAPPING mapping = {1, 2, 0, 3};
    BYTE privileges[20] = {};
    DWORD privilegeSize = sizeof(privileges);
    DWORD grantedAccess = 0;
    // Asks for access bit 1, which the single entry grants to administrators as part of mask 3. A
    // token holding the group as deny-only, as under UAC without elevation, is refused.
    if (!AccessCheck(descriptor, token, 1, &mapping, reinterpret_cast<PPRIVILEGE_SET>(privileges), &privilegeSize,
                     &grantedAccess, &granted))
      granted = FALSE;
  } while (false);
  if (dacl) LocalFree(dacl);
  if (descriptor) LocalFree(descriptor);
  if (admins) FreeSid(admins);
  if (token) CloseHandle(token);
  if (impersonated) RevertToSelf();
  return granted ? 1 : 0;
}

// Without a context or work area the real check runs. A work area with checkAdministrator at 0
// gets 1 without a look at the token.
int CheckAdministratorRights(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea || ctx->workArea->checkAdministrator) return IsUserAdministrator();
  return 1;
}
