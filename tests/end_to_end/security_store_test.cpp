// The stand-in's store of file security holds what live files use: a file
// rewritten whole keeps its security, a file or folder removed takes its
// entry along, and printers added and deleted again leave the store as it was.
#include "windows.h"
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "host_program.h"
#include "test_root.h"

namespace {

using SecurityStore = MachineRootTest;

size_t StoreEntries(const std::string& root) {
  size_t n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(root + "/security", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++n;
  return n;
}

// The DACL bytes of a file as GetFileSecurityW gives them (empty: none).
std::vector<BYTE> Dacl(const char16_t* path) {
  DWORD needed = 0;
  GetFileSecurityW(path, DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
  std::vector<BYTE> descriptor(needed);
  if (needed < sizeof(SECURITY_DESCRIPTOR_RELATIVE) ||
      !GetFileSecurityW(path, DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed))
    return {};
  SECURITY_DESCRIPTOR_RELATIVE head;
  std::memcpy(&head, descriptor.data(), sizeof head);
  if (!(head.Control & SE_DACL_PRESENT) || !head.Dacl) return {};
  return std::vector<BYTE>(descriptor.begin() + head.Dacl, descriptor.end());
}

// An ACL with one ACE that lets everyone read.
struct OpenDescriptor {
  SECURITY_DESCRIPTOR descriptor;
  alignas(DWORD) BYTE acl[64];
  OpenDescriptor() {
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
    InitializeAcl(reinterpret_cast<PACL>(acl), sizeof acl, ACL_REVISION);
    AddAccessAllowedAce(reinterpret_cast<PACL>(acl), ACL_REVISION, GENERIC_READ, everyone);
    FreeSid(everyone);
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, reinterpret_cast<PACL>(acl), FALSE);
  }
};

}  // namespace

TEST_F(SecurityStore, AFileRewrittenKeepsItsSecurityAndARemovedOneTakesItsEntry) {
  std::filesystem::create_directories(rootPath("c/cfg/sub"));
  const char16_t* file = u"C:\\cfg\\a.ini";
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"1", file));
  OpenDescriptor open;
  ASSERT_TRUE(SetFileSecurityW(file, DACL_SECURITY_INFORMATION, &open.descriptor));
  ASSERT_TRUE(SetFileSecurityW(u"C:\\cfg\\sub", DACL_SECURITY_INFORMATION, &open.descriptor));
  const std::vector<BYTE> dacl = Dacl(file);
  ASSERT_FALSE(dacl.empty());
  EXPECT_EQ(StoreEntries(root()), 2u);
  // Each write of an INI file puts a new file in the old one's place.
  for (const char16_t* value : {u"2", u"3", u"4"}) ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", value, file));
  EXPECT_EQ(Dacl(file), dacl);
  EXPECT_EQ(StoreEntries(root()), 2u);
  // A file that takes the name of another by a move keeps its own security.
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"5", u"C:\\cfg\\b.ini"));
  ASSERT_TRUE(MoveFileExW(u"C:\\cfg\\b.ini", file, MOVEFILE_REPLACE_EXISTING));
  EXPECT_TRUE(Dacl(file).empty());
  EXPECT_EQ(StoreEntries(root()), 1u);
  ASSERT_TRUE(SetFileSecurityW(file, DACL_SECURITY_INFORMATION, &open.descriptor));
  ASSERT_TRUE(DeleteFileW(file));
  ASSERT_TRUE(RemoveDirectoryW(u"C:\\cfg\\sub"));
  EXPECT_EQ(StoreEntries(root()), 0u);
  // A new file never finds the security of one removed before.
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"1", file));
  EXPECT_TRUE(Dacl(file).empty());
}

TEST_F(SecurityStore, PrintersAddedAndDeletedLeaveTheStoreAsItWas) {
  std::string output;
  ASSERT_EQ(RunHost({"machine", "init", root()}, output), 0) << output;
  const std::string description = SourcePath("samples/KQ5CE1A0.dat");
  auto add = [&](const std::string& name) {
    return RunHost({"--root", root(), "printer", "add", name, "--description", description, "--driver", "ZOLP Office 4570"},
                   output);
  };
  ASSERT_EQ(add("First"), 0) << output;
  const size_t settled = StoreEntries(root());
  EXPECT_GT(settled, 0u);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(add("Second"), 0) << output;
    ASSERT_EQ(RunHost({"--root", root(), "printer", "delete", "Second"}, output), 0) << output;
    EXPECT_EQ(StoreEntries(root()), settled);
  }
}
