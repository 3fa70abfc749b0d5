// Security descriptors, access control lists and AccessCheck. Caller records
// are read and written with byte copies: ACLs are byte buffers whose entries
// need not be aligned.
#include <cstring>
#include "process/last_error.h"
#include "security_token.h"
#include "winbase.h"

using zolp::Fail;

namespace {

using zolp::SidBytes;

// Copies the caller's record into sd and tells whether it can be used; a null pointer gives false
// with sd untouched. The setters below change this copy and then write the whole record back, so a
// failed check leaves the caller's record as it was.
bool LoadDescriptor(PSECURITY_DESCRIPTOR p, SECURITY_DESCRIPTOR& sd) {
  if (!p) return false;
  std::memcpy(&sd, p, sizeof sd);
  // Only the absolute form is kept here.
  return sd.Revision == SECURITY_DESCRIPTOR_REVISION && !(sd.Control & SE_SELF_RELATIVE);
}

// One ACL entry taken out of the byte buffer. For types other than allowed and denied, mask stays
// 0 and sid stays empty, which makes AccessCheck pass over them.
struct Ace {
  BYTE type;
  BYTE flags;
  ACCESS_MASK mask;
  SidBytes sid;
};

// The entries of an ACL, or false when it is malformed.
bool ReadAcl(const ACL* acl, std::vector<Ace>& aces, size_t* end = nullptr) {
  ACL head;
  std::memcpy(&head, acl, sizeof head);
  if ((head.AclRevision != ACL_REVISION && head.AclRevision != ACL_REVISION_DS) || head.AclSize < sizeof(ACL))
    return false;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(acl);
  size_t at = sizeof(ACL);
  for (WORD i = 0; i < head.AceCount; ++i) {
    ACE_HEADER ace;
    // The header here and the full AceSize below must both lie inside AclSize. With AclSize 28 and
    // a 20-byte entry at 8, at becomes 28, and a second counted entry would fail this test.
    if (at + sizeof ace > head.AclSize) return false;
    std::memcpy(&ace, bytes + at, sizeof ace);
    if (ace.AceSize < 8 || at + ace.AceSize > head.AclSize) return false;
    Ace entry{ace.AceType, ace.AceFlags, 0, {}};
    if (ace.AceType == ACCESS_ALLOWED_ACE_TYPE || ace.AceType == ACCESS_DENIED_ACE_TYPE) {
      std::memcpy(&entry.mask, bytes + at + 4, 4);
      if (ace.AceSize >= 16) entry.sid = zolp::ReadSid(bytes + at + 8);
      if (entry.sid.empty() || 8 + entry.sid.size() > ace.AceSize) return false;
    }
    aces.push_back(std::move(entry));
    at += ace.AceSize;
  }
  if (end) *end = at;
  return true;
}

// Adds the specific rights behind each generic bit that is set, then clears the four generic bits.
// Other bits pass through, so a mask already mapped comes back the same.
ACCESS_MASK Map(ACCESS_MASK mask, const GENERIC_MAPPING& m) {
  if (mask & GENERIC_READ) mask |= m.GenericRead;
  if (mask & GENERIC_WRITE) mask |= m.GenericWrite;
  if (mask & GENERIC_EXECUTE) mask |= m.GenericExecute;
  if (mask & GENERIC_ALL) mask |= m.GenericAll;
  return mask & ~ACCESS_MASK(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
}

}  // namespace

BOOL WINAPI InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor, DWORD dwRevision) {
  if (!pSecurityDescriptor) return Fail(ERROR_INVALID_PARAMETER);
  if (dwRevision != SECURITY_DESCRIPTOR_REVISION) return Fail(1305);  // ERROR_UNKNOWN_REVISION
  // Zeroed fields mean absolute form with no owner, group or DACL. AccessCheck refuses the record
  // until both owner and group are set.
  SECURITY_DESCRIPTOR sd{};
  sd.Revision = SECURITY_DESCRIPTOR_REVISION;
  std::memcpy(pSecurityDescriptor, &sd, sizeof sd);
  return TRUE;
}

// Stores the pointer, not a copy, so the ACL has to outlive its use through the descriptor.
// Present with a null pDacl is accepted and later grants everything, unlike an ACL with no
// entries.
BOOL WINAPI SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, BOOL bDaclPresent, PACL pDacl,
                                      BOOL bDaclDefaulted) {
  SECURITY_DESCRIPTOR sd;
  if (!LoadDescriptor(pSecurityDescriptor, sd)) return Fail(ERROR_INVALID_SECURITY_DESCR);
  sd.Control &= ~WORD(SE_DACL_PRESENT | SE_DACL_DEFAULTED);
  sd.Dacl = nullptr;
  if (bDaclPresent) {
    sd.Control |= SE_DACL_PRESENT;
    sd.Dacl = pDacl;
    if (bDaclDefaulted) sd.Control |= SE_DACL_DEFAULTED;
  }
  std::memcpy(pSecurityDescriptor, &sd, sizeof sd);
  return TRUE;
}

BOOL WINAPI SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR pSecurityDescriptor, PSID pOwner, BOOL bOwnerDefaulted) {
  SECURITY_DESCRIPTOR sd;
  if (!LoadDescriptor(pSecurityDescriptor, sd)) return Fail(ERROR_INVALID_SECURITY_DESCR);
  sd.Owner = pOwner;
  sd.Control = WORD((sd.Control & ~SE_OWNER_DEFAULTED) | (bOwnerDefaulted ? SE_OWNER_DEFAULTED : 0));
  std::memcpy(pSecurityDescriptor, &sd, sizeof sd);
  return TRUE;
}

BOOL WINAPI SetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR pSecurityDescriptor, PSID pGroup, BOOL bGroupDefaulted) {
  SECURITY_DESCRIPTOR sd;
  if (!LoadDescriptor(pSecurityDescriptor, sd)) return Fail(ERROR_INVALID_SECURITY_DESCR);
  sd.Group = pGroup;
  sd.Control = WORD((sd.Control & ~SE_GROUP_DEFAULTED) | (bGroupDefaulted ? SE_GROUP_DEFAULTED : 0));
  std::memcpy(pSecurityDescriptor, &sd, sizeof sd);
  return TRUE;
}

BOOL WINAPI IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor) {
  SECURITY_DESCRIPTOR sd;
  if (!LoadDescriptor(pSecurityDescriptor, sd)) return Fail(ERROR_INVALID_SECURITY_DESCR);
  std::vector<Ace> aces;
  // A missing owner or group passes here, though AccessCheck insists on both.
  if ((sd.Owner && !IsValidSid(sd.Owner)) || (sd.Group && !IsValidSid(sd.Group)) ||
      ((sd.Control & SE_DACL_PRESENT) && sd.Dacl && !ReadAcl(sd.Dacl, aces)))
    return Fail(ERROR_INVALID_SECURITY_DESCR);
  return TRUE;
}

BOOL WINAPI InitializeAcl(PACL pAcl, DWORD nAclLength, DWORD dwAclRevision) {
  if (!pAcl || nAclLength > 0xFFFF || (dwAclRevision != ACL_REVISION && dwAclRevision != ACL_REVISION_DS))
    return Fail(ERROR_INVALID_PARAMETER);
  if (nAclLength < sizeof(ACL)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  // The size is rounded down to a multiple of 4, so 30 becomes 28. Only the header is written;
  // AceCount 0 keeps the bytes after it from being read as entries.
  ACL head{BYTE(dwAclRevision), 0, WORD(nAclLength & ~3u), 0, 0};
  std::memcpy(pAcl, &head, sizeof head);
  return TRUE;
}

BOOL WINAPI AddAccessAllowedAce(PACL pAcl, DWORD dwAceRevision, DWORD AccessMask, PSID pSid) {
  if (!pAcl) return Fail(ERROR_INVALID_PARAMETER);
  SidBytes sid = zolp::ReadSid(pSid);
  if (sid.empty()) return Fail(ERROR_INVALID_SID);
  std::vector<Ace> aces;
  size_t end = 0;
  if (!ReadAcl(pAcl, aces, &end) || (dwAceRevision != ACL_REVISION && dwAceRevision != ACL_REVISION_DS))
    return Fail(ERROR_INVALID_ACL);
  ACL head;
  std::memcpy(&head, pAcl, sizeof head);
  // Type, flags and size take 4 bytes and the mask another 4, so a SID with one sub-authority (12
  // bytes) makes an entry of 20.
  size_t aceSize = 8 + sid.size();
  if (end + aceSize > head.AclSize) return Fail(ERROR_ALLOTTED_SPACE_EXCEEDED);
  BYTE* at = reinterpret_cast<BYTE*>(pAcl) + end;
  ACE_HEADER ace{ACCESS_ALLOWED_ACE_TYPE, 0, WORD(aceSize)};
  std::memcpy(at, &ace, sizeof ace);
  std::memcpy(at + 4, &AccessMask, 4);
  std::memcpy(at + 8, sid.data(), sid.size());
  // The count goes up only after the entry's bytes are in place. The ACL's revision may be raised
  // to the one asked for but is not lowered.
  head.AceCount++;
  if (dwAceRevision > head.AclRevision) head.AclRevision = BYTE(dwAceRevision);
  std::memcpy(pAcl, &head, sizeof head);
  return TRUE;
}

void WINAPI MapGenericMask(PDWORD AccessMask, PGENERIC_MAPPING GenericMapping) {
  if (AccessMask && GenericMapping) *AccessMask = Map(*AccessMask, *GenericMapping);
}

// The return value tells whether the check could run. The verdict goes to AccessStatus, so a
// denial still returns TRUE, with ERROR_ACCESS_DENIED as the last error.
BOOL WINAPI AccessCheck(PSECURITY_DESCRIPTOR pSecurityDescriptor, HANDLE ClientToken, DWORD DesiredAccess,
                        PGENERIC_MAPPING GenericMapping, PPRIVILEGE_SET PrivilegeSet, LPDWORD PrivilegeSetLength,
                        LPDWORD GrantedAccess, LPBOOL AccessStatus) {
  if (!GenericMapping || !PrivilegeSetLength || !GrantedAccess || !AccessStatus) return Fail(ERROR_INVALID_PARAMETER);
  auto token = zolp::LookupHandleAs<zolp::TokenObject>(ClientToken);
  if (!token) return Fail(ERROR_INVALID_HANDLE);
  // A primary token from OpenProcessToken is refused; it has to go through DuplicateToken first.
  if (token->type != TokenImpersonation) return Fail(ERROR_NO_IMPERSONATION_TOKEN);
  if (!(token->access & TOKEN_QUERY)) return Fail(ERROR_ACCESS_DENIED);
  SECURITY_DESCRIPTOR sd;
  if (!LoadDescriptor(pSecurityDescriptor, sd) || !IsValidSid(sd.Owner) || !IsValidSid(sd.Group))
    return Fail(ERROR_INVALID_SECURITY_DESCR);
  // The caller must have mapped generic bits in the request, for instance with MapGenericMask,
  // whereas those in the ACL entries are mapped below.
  if (DesiredAccess & (GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL)) return Fail(ERROR_GENERIC_NOT_MAPPED);
  if (*PrivilegeSetLength < sizeof(PRIVILEGE_SET) || !PrivilegeSet) {
    *PrivilegeSetLength = sizeof(PRIVILEGE_SET);
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::vector<Ace> aces;
  // An absent DACL and a null one count alike. An ACL with no entries is still a DACL, and leaves
  // only the owner's two rights.
  bool hasDacl = (sd.Control & SE_DACL_PRESENT) && sd.Dacl;
  if (hasDacl && !ReadAcl(sd.Dacl, aces)) return Fail(ERROR_INVALID_ACL);
  PRIVILEGE_SET none{};
  std::memcpy(PrivilegeSet, &none, sizeof none);

  bool maximum = DesiredAccess & MAXIMUM_ALLOWED;
  ACCESS_MASK wanted = DesiredAccess & ~ACCESS_MASK(MAXIMUM_ALLOWED);
  ACCESS_MASK all = Map(GENERIC_ALL, *GenericMapping) | STANDARD_RIGHTS_ALL;
  ACCESS_MASK granted = 0, denied = 0;
  if (!hasDacl) {
    granted = maximum ? all | wanted : wanted;  // no DACL: everyone may do anything
  } else {
    // The owner may always read and change the DACL.
    if (token->Holds(zolp::ReadSid(sd.Owner))) granted |= READ_CONTROL | WRITE_DAC;
    for (const Ace& ace : aces) {
      if ((ace.flags & INHERIT_ONLY_ACE) || ace.sid.empty() || !token->Holds(ace.sid)) continue;
      ACCESS_MASK mask = Map(ace.mask, *GenericMapping);
      // The first entry to mention a right settles it. If 1 is allowed, then 3 denied, then 2
      // allowed, granted ends as 1 and denied as 2.
      if (ace.type == ACCESS_ALLOWED_ACE_TYPE) granted |= mask & ~denied;
      else if (ace.type == ACCESS_DENIED_ACE_TYPE) denied |= mask & ~granted;
      // Once everything wanted is granted, later entries cannot take it back; a maximum request
      // needs the whole list.
      if (!maximum && (granted & wanted) == wanted) break;
    }
  }
  // A maximum request also fails when nothing at all was granted, even if it named no other right.
  bool ok = (granted & wanted) == wanted && (!maximum || granted);
  *GrantedAccess = ok ? (maximum ? granted : wanted) : 0;
  *AccessStatus = ok ? TRUE : FALSE;
  SetLastError(ok ? ERROR_SUCCESS : ERROR_ACCESS_DENIED);
  return TRUE;
}
