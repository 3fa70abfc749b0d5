/*
 * Exercises the Windows calls for tokens, SIDs, security descriptors and access checks against a
 * user described in a settings file. Tests write that user through SetUser first and then open
 * tokens, so the answers are expected to follow the file, even when it changes within one process.
 * The administrator question is put in two ways, by a full access check and by
 * CheckTokenMembership, and both have to agree. The remaining tests cover the thread token's
 * lifetime, buffer size queries and the ways an access check can fail or deny.
 */
#include "windows.h"
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include "test_root.h"

namespace {

class Security : public MachineRootTest {
 protected:
  // Replaces the whole of machine.ini. The stream is a temporary that is closed at the end of the
  // statement, so the text is on disk before the caller's next Windows call. Groups are separated
  // by commas.
  void SetUser(const char* name, const char* groups, int impersonating = 0) {
    std::ofstream(rootPath("machine.ini")) << "[machine]\nComputerName=PRINTHOST\n[user]\nName=" << name
                                           << "\nGroups=" << groups << "\nImpersonating=" << impersonating << "\n";
  }
};

// The classic administrator test: impersonate self, take the thread token
// (or the process token), and run AccessCheck against a descriptor whose
// DACL grants the administrators group.
bool IsAdministratorByAccessCheck() {
  bool impersonated = ImpersonateSelf(SecurityImpersonation);
  HANDLE token = nullptr;
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token)) {
    // Having no thread token is the one failure that leads on to the process token. After any
    // other failure the impersonation is undone and the answer is false.
    if (GetLastError() != ERROR_NO_TOKEN || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
      if (impersonated) RevertToSelf();
      return false;
    }
  }
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID admins = nullptr;
  bool result = false;
  if (AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                               &admins)) {
    // An ACL header takes 8 bytes and an allowed ACE another 8 before its SID. The administrators
    // SID has two subauthorities, so it is 8 + 2 * 4 = 16 bytes and the ACL 32.
    DWORD aclSize = 16 + GetLengthSid(admins);
    std::vector<BYTE> aclBytes(aclSize);
    auto* acl = reinterpret_cast<PACL>(aclBytes.data());
    SECURITY_DESCRIPTOR sd;
    if (InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) && InitializeAcl(acl, aclSize, ACL_REVISION) &&
        AddAccessAllowedAce(acl, ACL_REVISION, 3, admins) && SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE) &&
        SetSecurityDescriptorOwner(&sd, admins, FALSE) && SetSecurityDescriptorGroup(&sd, admins, FALSE) &&
        IsValidSecurityDescriptor(&sd)) {
      // Generic read maps to bit 1, write to bit 2, execute to nothing and all to 3. The ACE above
      // grants 3, and the request below is for bit 1.
      GENERIC_MAPPING mapping = {1, 2, 0, 3};
      BYTE privileges[20];
      DWORD privilegeLength = sizeof privileges, granted = 0;
      BOOL status = FALSE;
      DWORD desired = 1;
      MapGenericMask(&desired, &mapping);
      // The return value says whether the check could be made, and status carries the verdict.
      // Result therefore stays false unless both hold.
      if (AccessCheck(&sd, token, desired, &mapping, reinterpret_cast<PPRIVILEGE_SET>(privileges), &privilegeLength,
                      &granted, &status))
        result = status;
    }
    FreeSid(admins);
  }
  CloseHandle(token);
  // The thread must not keep its impersonation token, or later calls in this process would still
  // find one.
  if (impersonated) RevertToSelf();
  return result;
}

}  // namespace

// The cases show that group names match without regard to case ("administrators" counts) and that
// other privileged-sounding groups such as "Power Users" do not make an administrator.
TEST_F(Security, AdministratorTestFollowsTheUsersGroups) {
  struct Case {
    const char* name;
    const char* groups;
    bool admin;
  } cases[] = {
      {"alice", "Administrators,Users", true},
      {"bob", "Users", false},
      {"carol", "administrators", true},
      {"dave", "Power Users,Print Operators", false},
  };
  for (const auto& c : cases) {
    SetUser(c.name, c.groups);
    EXPECT_EQ(IsAdministratorByAccessCheck(), c.admin) << c.name;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, 32, 544, 0, 0, 0, 0, 0, 0, &admins));
    // Starts as the opposite of the expected answer, so a call that succeeds without writing the
    // result fails the test.
    BOOL member = !c.admin;
    EXPECT_TRUE(CheckTokenMembership(nullptr, admins, &member));
    EXPECT_EQ(bool(member), c.admin) << c.name;
    FreeSid(admins);
  }
}

TEST_F(Security, ThreadTokenOnlyWhileImpersonating) {
  SetUser("bob", "Users");
  // A value that is not null, so the check below proves that the failing call itself clears the
  // handle.
  HANDLE token = reinterpret_cast<HANDLE>(1);
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_TOKEN));
  EXPECT_EQ(token, nullptr);
  ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
  ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
  CloseHandle(token);
  ASSERT_TRUE(RevertToSelf());
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_TOKEN));
  // A spooler thread impersonating its client, as the machine settings say.
  SetUser("bob", "Users", 1);
  EXPECT_TRUE(ImpersonateSelf(SecurityImpersonation) && RevertToSelf());
  // The settings still say Impersonating=1, yet after RevertToSelf the thread has no token to
  // open.
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
}

TEST_F(Security, TokenInformationAndPrimaryTokens) {
  SetUser("alice", "Administrators");
  HANDLE process = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &process));
  DWORD needed = 0;
  // Asking with no buffer has to fail but still report the size, which the second call then uses
  // exactly.
  EXPECT_FALSE(GetTokenInformation(process, TokenGroups, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetTokenInformation(process, TokenGroups, buffer.data(), needed, &needed));
  TOKEN_GROUPS head;
  std::memcpy(&head, buffer.data(), sizeof head);
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID admins = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, 32, 544, 0, 0, 0, 0, 0, 0, &admins));
  bool found = false;
  for (DWORD i = 0; i < head.GroupCount; ++i) {
    SID_AND_ATTRIBUTES group;
    // Entries lie one after another from the offset of Groups, and entry i starts i * sizeof group
    // bytes further on. Copying each one out avoids relying on the alignment of a byte buffer.
    std::memcpy(&group, buffer.data() + offsetof(TOKEN_GROUPS, Groups) + i * sizeof group, sizeof group);
    found = found || EqualSid(group.Sid, admins);
  }
  EXPECT_TRUE(found);

  ASSERT_TRUE(GetTokenInformation(process, TokenUser, nullptr, 0, &needed) || GetLastError() == ERROR_INSUFFICIENT_BUFFER);
  buffer.assign(needed, 0);
  ASSERT_TRUE(GetTokenInformation(process, TokenUser, buffer.data(), needed, &needed));
  TOKEN_USER user;
  std::memcpy(&user, buffer.data(), sizeof user);
  EXPECT_TRUE(IsValidSid(user.User.Sid));
  // The user's own SID is not the administrators SID, so alice is an administrator through her
  // group list alone.
  EXPECT_FALSE(EqualSid(user.User.Sid, admins));

  // A primary token cannot be checked directly; its duplicate can.
  BOOL member = FALSE;
  EXPECT_FALSE(CheckTokenMembership(process, admins, &member));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_IMPERSONATION_TOKEN));
  HANDLE dup = nullptr;
  ASSERT_TRUE(DuplicateToken(process, SecurityIdentification, &dup));
  EXPECT_TRUE(CheckTokenMembership(dup, admins, &member));
  EXPECT_TRUE(member);

  WCHAR name[32];
  // "alice" needs 5 characters and a terminator, so 3 is too small. The failing call sets size to
  // 6, and the next call passes that same 6 as a buffer size that just fits.
  DWORD size = 3;
  EXPECT_FALSE(GetUserNameW(name, &size));
  EXPECT_EQ(size, 6u);
  EXPECT_TRUE(GetUserNameW(name, &size));
  EXPECT_EQ(std::u16string(name), u"alice");
  size = MAX_PATH;
  WCHAR profile[MAX_PATH];
  ASSERT_TRUE(GetUserProfileDirectoryW(dup, profile, &size));
  EXPECT_EQ(std::u16string(profile), u"C:\\Users\\alice");
  // The count includes the terminator: 14 characters of path and one more.
  EXPECT_EQ(size, 15u);
  FreeSid(admins);
  CloseHandle(dup);
  CloseHandle(process);
}

TEST_F(Security, AccessCheckRefusesAndDenies) {
  SetUser("bob", "Users");
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID users = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, 32, 545, 0, 0, 0, 0, 0, 0, &users));
  BYTE aclBytes[64];
  auto* acl = reinterpret_cast<PACL>(aclBytes);
  // The ACL is told it has room for one ACE, 32 bytes for this SID, although the array holds 64.
  // The second ACE is refused because of the ACL's own size.
  ASSERT_TRUE(InitializeAcl(acl, 16 + GetLengthSid(users), ACL_REVISION));
  ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, 1, users));
  EXPECT_FALSE(AddAccessAllowedAce(acl, ACL_REVISION, 1, users));  // no room left
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALLOTTED_SPACE_EXCEEDED));
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE);
  GENERIC_MAPPING mapping = {1, 2, 0, 3};
  PRIVILEGE_SET privileges;
  DWORD length = sizeof privileges, granted = 0;
  BOOL status = FALSE;
  HANDLE process = nullptr, token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &process));
  ASSERT_TRUE(DuplicateToken(process, SecurityImpersonation, &token));
  EXPECT_FALSE(AccessCheck(&sd, token, 1, &mapping, &privileges, &length, &granted, &status));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_SECURITY_DESCR));  // no owner and group
  SetSecurityDescriptorOwner(&sd, users, FALSE);
  SetSecurityDescriptorGroup(&sd, users, FALSE);
  // The descriptor is complete by now, so the primary token is the remaining reason to refuse. The
  // same request with the duplicated token succeeds next.
  EXPECT_FALSE(AccessCheck(&sd, process, 1, &mapping, &privileges, &length, &granted, &status));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_IMPERSONATION_TOKEN));
  ASSERT_TRUE(AccessCheck(&sd, token, 1, &mapping, &privileges, &length, &granted, &status));
  EXPECT_TRUE(status);
  EXPECT_EQ(granted, 1u);
  // The ACE grants bit 1 only. A denial is a successful call with a false status, unlike the
  // refusals above, where the call itself fails.
  ASSERT_TRUE(AccessCheck(&sd, token, 2, &mapping, &privileges, &length, &granted, &status));
  EXPECT_FALSE(status);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  // AccessCheck does not map generic rights itself. The caller has to run MapGenericMask first, as
  // IsAdministratorByAccessCheck does.
  EXPECT_FALSE(AccessCheck(&sd, token, GENERIC_READ, &mapping, &privileges, &length, &granted, &status));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_GENERIC_NOT_MAPPED));
  FreeSid(users);
  CloseHandle(token);
  CloseHandle(process);
}
