// Process and thread tokens, impersonation, token information and membership.
#include "security_token.h"
#include <cstring>
#include "process/last_error.h"
#include "process/machine.h"
#include "text/utf.h"
#include "winbase.h"

namespace zolp {

namespace {

// The thread's impersonation state: 0 as the machine settings say
// ("Impersonating" in [user]), 1 impersonating itself, 2 reverted.
thread_local int t_impersonation = 0;
// Used while the thread impersonates. The starting value serves threads that impersonate through
// the machine settings alone, without ImpersonateSelf.
thread_local SECURITY_IMPERSONATION_LEVEL t_level = SecurityImpersonation;

// Takes the identity from the settings as Machine returns them now, so a token keeps its user and
// groups afterwards. access is stored as given; functions that take the handle test it later.
std::shared_ptr<TokenObject> NewToken(TOKEN_TYPE type, SECURITY_IMPERSONATION_LEVEL level, DWORD access) {
  MachineSettings m = Machine();
  auto token = std::make_shared<TokenObject>();
  token->type = type;
  token->level = level;
  token->access = access;
  token->userName = m.userName;
  token->user = UserSid(m.computerName, m.userName);
  token->groups = GroupSids(m.computerName, m.groups);
  return token;
}

// A thread starts in state 0 and follows the settings; in state 2 the answer is false whatever
// they say.
bool ThreadImpersonates() { return t_impersonation == 1 || (t_impersonation == 0 && Machine().impersonating); }

}  // namespace

bool TokenObject::Holds(const SidBytes& sid) const {
  if (sid == user) return true;
  for (const auto& g : groups)
    if (g == sid) return true;
  return false;
}

// The type is TokenImpersonation even when the thread does not impersonate, because
// CheckTokenMembership refuses a primary token; only the level differs. No handle is made, so
// there is nothing to close.
std::shared_ptr<TokenObject> EffectiveToken() {
  if (ThreadImpersonates()) return NewToken(TokenImpersonation, t_level, TOKEN_ALL_ACCESS);
  return NewToken(TokenImpersonation, SecurityIdentification, TOKEN_ALL_ACCESS);
}

}  // namespace zolp

using zolp::TokenObject;

// Fixed pseudo-handles that are not made through the handle table. OpenProcessToken and
// OpenThreadToken do not look at the handle passed.
HANDLE WINAPI GetCurrentProcess(void) { return (HANDLE)(LONG_PTR)-1; }
HANDLE WINAPI GetCurrentThread(void) { return (HANDLE)(LONG_PTR)-2; }

BOOL WINAPI OpenProcessToken(HANDLE, DWORD DesiredAccess, PHANDLE TokenHandle) {
  if (!TokenHandle) return zolp::Fail(ERROR_INVALID_PARAMETER);
  *TokenHandle = zolp::NewHandle(zolp::NewToken(TokenPrimary, SecurityAnonymous, DesiredAccess));
  return TRUE;
}

BOOL WINAPI OpenThreadToken(HANDLE, DWORD DesiredAccess, BOOL, PHANDLE TokenHandle) {
  if (!TokenHandle) return zolp::Fail(ERROR_INVALID_PARAMETER);
  *TokenHandle = nullptr;
  // The caller's handle is already null here, and ERROR_NO_TOKEN lets it fall back on the process
  // token.
  if (!zolp::ThreadImpersonates()) return zolp::Fail(ERROR_NO_TOKEN);
  *TokenHandle = zolp::NewHandle(zolp::NewToken(TokenImpersonation, zolp::t_level, DesiredAccess));
  return TRUE;
}

BOOL WINAPI ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL ImpersonationLevel) {
  if (ImpersonationLevel > SecurityDelegation) return zolp::Fail(ERROR_INVALID_PARAMETER);
  zolp::t_impersonation = 1;
  zolp::t_level = ImpersonationLevel;
  return TRUE;
}

BOOL WINAPI RevertToSelf(void) {
  // Not 0, because then the machine settings could make the thread impersonate again at once.
  zolp::t_impersonation = 2;
  return TRUE;
}

BOOL WINAPI DuplicateToken(HANDLE ExistingTokenHandle, SECURITY_IMPERSONATION_LEVEL ImpersonationLevel,
                           PHANDLE DuplicateTokenHandle) {
  auto token = zolp::LookupHandleAs<TokenObject>(ExistingTokenHandle);
  if (!token) return zolp::Fail(ERROR_INVALID_HANDLE);
  if (!DuplicateTokenHandle || ImpersonationLevel > SecurityDelegation) return zolp::Fail(ERROR_INVALID_PARAMETER);
  if (!(token->access & TOKEN_DUPLICATE)) return zolp::Fail(ERROR_ACCESS_DENIED);
  // The identity is carried over but the access is replaced: the duplicate can be queried, as
  // AccessCheck requires, whatever the source allowed. Lacking TOKEN_DUPLICATE, it cannot be
  // duplicated again.
  auto copy = std::make_shared<TokenObject>(*token);
  copy->type = TokenImpersonation;
  copy->level = ImpersonationLevel;
  copy->access = TOKEN_IMPERSONATE | TOKEN_QUERY;
  *DuplicateTokenHandle = zolp::NewHandle(copy);
  return TRUE;
}

BOOL WINAPI GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass,
                                LPVOID TokenInformation, DWORD TokenInformationLength, PDWORD ReturnLength) {
  auto token = zolp::LookupHandleAs<TokenObject>(TokenHandle);
  if (!token) return zolp::Fail(ERROR_INVALID_HANDLE);
  if (!ReturnLength) return zolp::Fail(ERROR_INVALID_PARAMETER);
  if (!(token->access & TOKEN_QUERY)) return zolp::Fail(ERROR_ACCESS_DENIED);
  // The record, then the SIDs it points at, laid out in the caller's buffer.
  std::vector<BYTE> out;
  // Pairs the offset of each SID pointer within out with the SID it should point at. The addresses
  // are filled in last, as they depend on the caller's buffer. The SIDs belong to token, which
  // stays alive until they are copied.
  std::vector<std::pair<size_t, const zolp::SidBytes*>> pointers;  // where each SID pointer goes
  auto appendSids = [&](size_t recordEnd, std::initializer_list<const zolp::SidBytes*> sids, size_t first,
                        size_t stride) {
    out.resize(recordEnd);
    size_t at = first;
    for (const auto* sid : sids) {
      pointers.emplace_back(at, sid);
      at += stride;
    }
  };
  switch (TokenInformationClass) {
    case TokenUser: {
      appendSids(sizeof(TOKEN_USER), {&token->user}, offsetof(TOKEN_USER, User.Sid), 0);
      DWORD attributes = 0;
      std::memcpy(&out[offsetof(TOKEN_USER, User.Attributes)], &attributes, 4);
      break;
    }
    case TokenGroups: {
      size_t n = token->groups.size();
      // On a 64-bit build the list starts at 8 and each entry takes 16 bytes, so two groups make a
      // record of 40. The first SID then lands at 40 and the next, after the 12 bytes of Everyone,
      // at 52.
      out.assign(offsetof(TOKEN_GROUPS, Groups) + n * sizeof(SID_AND_ATTRIBUTES), 0);
      DWORD count = DWORD(n);
      std::memcpy(&out[0], &count, 4);
      for (size_t i = 0; i < n; ++i) {
        size_t entry = offsetof(TOKEN_GROUPS, Groups) + i * sizeof(SID_AND_ATTRIBUTES);
        DWORD attributes = SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_ENABLED;
        std::memcpy(&out[entry + offsetof(SID_AND_ATTRIBUTES, Attributes)], &attributes, 4);
        pointers.emplace_back(entry + offsetof(SID_AND_ATTRIBUTES, Sid), &token->groups[i]);
      }
      break;
    }
    case TokenType: {
      DWORD type = token->type;
      out.resize(sizeof(DWORD));
      std::memcpy(out.data(), &type, 4);
      break;
    }
    default:
      return zolp::Fail(ERROR_INVALID_PARAMETER);
  }
  std::vector<size_t> sidOffsets;
  for (const auto& [at, sid] : pointers) {
    sidOffsets.push_back(out.size());
    out.insert(out.end(), sid->begin(), sid->end());
  }
  *ReturnLength = DWORD(out.size());
  // The needed size has been stored by now, so a first call without a buffer learns how much to
  // allocate.
  if (TokenInformationLength < out.size() || !TokenInformation) return zolp::Fail(ERROR_INSUFFICIENT_BUFFER);
  BYTE* base = static_cast<BYTE*>(TokenInformation);
  for (size_t i = 0; i < pointers.size(); ++i) {
    // Offsets become addresses inside the caller's buffer. If the caller moves the bytes
    // afterwards, the pointers still aim at the old place.
    BYTE* sid = base + sidOffsets[i];
    std::memcpy(&out[pointers[i].first], &sid, sizeof sid);
  }
  std::memcpy(base, out.data(), out.size());
  return TRUE;
}

BOOL WINAPI CheckTokenMembership(HANDLE TokenHandle, PSID SidToCheck, PBOOL IsMember) {
  if (!IsMember) return zolp::Fail(ERROR_INVALID_PARAMETER);
  *IsMember = FALSE;
  // Without a handle, the question is put to the calling thread's own identity.
  std::shared_ptr<TokenObject> token = TokenHandle ? zolp::LookupHandleAs<TokenObject>(TokenHandle) : zolp::EffectiveToken();
  if (!token) return zolp::Fail(ERROR_INVALID_HANDLE);
  // A handle straight from OpenProcessToken ends here; one from DuplicateToken passes.
  if (token->type != TokenImpersonation) return zolp::Fail(ERROR_NO_IMPERSONATION_TOKEN);
  zolp::SidBytes sid = zolp::ReadSid(SidToCheck);
  if (sid.empty()) return zolp::Fail(ERROR_INVALID_SID);
  *IsMember = token->Holds(sid) ? TRUE : FALSE;
  return TRUE;
}

BOOL WINAPI GetUserNameW(LPWSTR lpBuffer, LPDWORD pcbBuffer) {
  if (!pcbBuffer) return zolp::Fail(ERROR_INVALID_PARAMETER);
  std::u16string name = zolp::Utf8ToUtf16(zolp::Machine().userName);
  // Counted in UTF-16 units with the final null, so "bob" needs 4. The same count is reported on
  // success and when the buffer is too small.
  DWORD needed = DWORD(name.size() + 1);
  if (!lpBuffer || *pcbBuffer < needed) {
    *pcbBuffer = needed;
    return zolp::Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(lpBuffer, name.c_str(), needed * sizeof(WCHAR));
  *pcbBuffer = needed;
  return TRUE;
}
