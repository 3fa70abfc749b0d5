// Owner-only files: the DACL names the caller's account alone.
#include "persistence/system/owner_only_files.h"
#include <cstring>
#include <string>
#include <vector>

namespace {

// The caller's user SID (the thread's token while it impersonates).
std::vector<BYTE> CallerSid() {
  HANDLE token = nullptr;
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token) &&
      !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
    return {};
  DWORD needed = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  std::vector<BYTE> sid;
  if (needed >= sizeof(TOKEN_USER) && GetTokenInformation(token, TokenUser, info.data(), needed, &needed)) {
    TOKEN_USER user;
    std::memcpy(&user, info.data(), sizeof user);
    if (IsValidSid(user.User.Sid)) {
      sid.resize(GetLengthSid(user.User.Sid));
      if (!CopySid(DWORD(sid.size()), sid.data(), user.User.Sid)) sid.clear();
    }
  }
  CloseHandle(token);
  return sid;
}

}  // namespace

int SecureOwnerOnlyFile(const WCHAR* path) {
  if (!path || !path[0]) return 0;
  std::vector<BYTE> sid = CallerSid();
  if (sid.empty()) return 0;
  // One ACE: the header, the access mask, the SID.
  const DWORD aclSize = DWORD(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + sid.size());
  std::vector<BYTE> acl(aclSize + 8);
  PACL list = reinterpret_cast<PACL>(acl.data());
  SECURITY_DESCRIPTOR descriptor{};
  if (!InitializeAcl(list, DWORD(acl.size()), ACL_REVISION) ||
      !AddAccessAllowedAce(list, ACL_REVISION, GENERIC_ALL, sid.data()) ||
      !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&descriptor, TRUE, list, FALSE))
    return 0;
  SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), &descriptor, FALSE};
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
    // Made whole beside it and moved into place, so that a process killed
    // midway leaves no empty file under the name; this process's own name
    // beside it, so that processes making it at once do not meet.
    WCHAR number[16] = {};
    wsprintfW(number, u".%lu", static_cast<unsigned long>(GetCurrentProcessId()));
    const std::u16string beside = std::u16string(path) + number;
    DeleteFileW(beside.c_str());
    HANDLE file = CreateFileW(beside.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      const bool filled = WriteFile(file, "\r\n", 2, &written, nullptr) && written == 2;
      CloseHandle(file);
      if (filled && MoveFileExW(beside.c_str(), path, 0)) return 1;
      DeleteFileW(beside.c_str());
    }
  }
  // There already (or made by another process just now): secured in place.
  return SetFileSecurityW(path, DACL_SECURITY_INFORMATION, &descriptor) ? 1 : 0;
}
