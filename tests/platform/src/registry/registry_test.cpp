/*
 * Drives the registry calls against hive files stored in the machine root, and in places reads
 * those files directly to confirm what was stored. Access depends on the user and groups in
 * machine.ini, which the fixture writes first and some tests change midway. Keys are opened
 * through handles that the tests close themselves, while the data outlives the handles in the
 * hive. Later tests fork, so that two processes share one hive, damage the file on purpose, and
 * gather changes in a batch that reaches the file at its commit.
 */
#include "windows.h"
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "child_process.h"
#include "registry/registry_hive.h"
#include "test_root.h"
#include "text/utf.h"

using namespace std::string_literals;

namespace {

class Registry : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    // Tests begin as an administrator, because changing keys under HKEY_LOCAL_MACHINE is refused
    // to other users.
    SetUser("admin", "Administrators,Users");
  }
  // Rewrites machine.ini as a whole. The next registry call already acts for the new user, so a
  // test can switch users while it runs.
  void SetUser(const std::string& name, const std::string& groups) {
    std::ofstream(rootPath("machine.ini")) << "[user]\nName=" << name << "\nGroups=" << groups << "\n";
  }
  // Opens the key with full access, making it first if needed. The caller closes the handle. A
  // failure is recorded, but the test goes on.
  HKEY Create(HKEY root, const char16_t* path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), 0);
    return key;
  }
};

// One value to store and compare: its name, its type and the exact bytes, with no assumption that
// the bytes suit the type.
struct Stored {
  const char16_t* name;
  DWORD type;
  std::string data;
};

// Gives the bytes of UTF-16 text as they lie in memory. No closing zero is added, so u"ab" is 4
// bytes and a sample that wants the zero spells it out.
std::string Wide(std::u16string_view s) { return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2); }

// Values that are awkward to store: strings with no closing zero or an odd byte count, empty data,
// line breaks, a percent sign, the unnamed default value and an unknown type number. The s suffix
// keeps zeros inside the literals, where a plain literal would be cut at the first one.
std::vector<Stored> Samples() {
  return {
      {u"Text", REG_SZ, Wide(u"C:\\_zolp\0"s)},
      {u"Unterminated", REG_SZ, Wide(u"ab")},
      {u"OddBytes", REG_SZ, "abc"},
      {u"Expand", REG_EXPAND_SZ, Wide(u"%SYSTEMROOT%\\x\0"s)},
      {u"List", REG_MULTI_SZ, Wide(u"one\0two\0\0"s)},
      {u"Count", REG_DWORD, "\x03\x00\x00\x00"s},
      {u"Blob", REG_BINARY, "\x00\xff\n\r %"s},
      {u"Empty", REG_BINARY, ""},
      {u"Big", REG_QWORD, "\x01\x02\x03\x04\x05\x06\x07\x08"s},
      {u"", REG_SZ, Wide(u"default\0"s)},
      {u"Odd name %\u00e9\n", 0x1234, "z"},
  };
}

}  // namespace

TEST_F(Registry, TypesAndExactSizesSurviveAReopen) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KESTO\\ZolpDrv");
  for (const auto& s : Samples())
    ASSERT_EQ(RegSetValueExW(key, s.name, 0, s.type, reinterpret_cast<const BYTE*>(s.data.data()), DWORD(s.data.size())), 0);
  ASSERT_EQ(RegCloseKey(key), 0);

  // Opened in another letter case than it was created with, since key names are compared without
  // case.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\kesto\\ZOLPDRV", 0, KEY_READ, &key), 0);
  for (const auto& s : Samples()) {
    // On input size is the room in buf and on output the bytes stored. It is set again for each
    // value, because the call overwrites it.
    DWORD type = 0, size = 64;
    BYTE buf[64];
    ASSERT_EQ(RegQueryValueExW(key, s.name, nullptr, &type, buf, &size), 0);
    EXPECT_EQ(type, s.type);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), size), s.data);
  }
  RegCloseKey(key);

  // The stored form alone, read as another process would, holds the same.
  std::ifstream in(rootPath("registry/HKLM.hive"), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  zolp::registry::Key root;
  ASSERT_TRUE(zolp::registry::ParseHive(text.str(), root));
  // The lookup in the parsed tree ignores case too: the key was made as SOFTWARE\KESTO\ZolpDrv.
  const zolp::registry::Key* stored = zolp::registry::FindKey(root, {u"Software", u"kesto", u"zolpdrv"});
  ASSERT_NE(stored, nullptr);
  // Values are compared by position below, so the file must hold them in the order they were set.
  ASSERT_EQ(stored->values.size(), Samples().size());
  for (size_t i = 0; i < Samples().size(); ++i) {
    EXPECT_EQ(stored->values[i].name, Samples()[i].name);
    EXPECT_EQ(stored->values[i].type, Samples()[i].type);
    EXPECT_EQ(stored->values[i].data, Samples()[i].data);
  }
}

TEST_F(Registry, TwoCallSizeProtocol) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\KESTO");
  const char16_t text[] = u"hello";
  ASSERT_EQ(RegSetValueExW(key, u"v", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), 0);
  DWORD type = 0, size = 0;
  // The value was set as v and is asked for as V, so value names ignore case as well.
  EXPECT_EQ(RegQueryValueExW(key, u"V", nullptr, &type, nullptr, &size), 0);  // no buffer: the size
  EXPECT_EQ(type, DWORD(REG_SZ));
  // Five letters and the closing zero make six WCHARs, or 12 bytes.
  EXPECT_EQ(size, 12u);
  BYTE buf[12];
  // One byte short. The failing call replaces it with the 12 that are needed, so the same variable
  // serves the next call.
  size = 11;
  EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, buf, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, buf, &size), 0);
  EXPECT_EQ(memcmp(buf, text, 12), 0);
  // A buffer without a size gives the call no way to know its room, so it is refused.
  EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, buf, nullptr), ERROR_INVALID_PARAMETER);

  // The ANSI form counts its own bytes.
  char ansi[8];
  // As ANSI text the value takes 6 bytes, one for each letter and the closing zero, so 5 is again
  // one too few.
  size = 5;
  EXPECT_EQ(RegQueryValueExA(key, "V", nullptr, &type, reinterpret_cast<BYTE*>(ansi), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(RegQueryValueExA(key, "V", nullptr, &type, reinterpret_cast<BYTE*>(ansi), &size), 0);
  EXPECT_EQ(std::string(ansi), "hello");

  // RegGetValueW ends strings with their zero and restricts types.
  ASSERT_EQ(RegSetValueExW(key, u"raw", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"ab"), 4), 0);
  // Stores 4 bytes with no closing zero. RegGetValueW adds the zero, so it reports 6 bytes where
  // the stored data has 4.
  WCHAR wide[8];
  size = sizeof wide;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, u"software\\kesto", u"raw", RRF_RT_REG_SZ, &type, wide, &size), 0);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(std::u16string(wide), u"ab");
  // Reads from the open key itself, as no subkey is given. The value is a string and the flags
  // allow only a DWORD.
  EXPECT_EQ(RegGetValueW(key, nullptr, u"raw", RRF_RT_REG_DWORD, &type, wide, &size), ERROR_UNSUPPORTED_TYPE);
  RegCloseKey(key);
}

TEST_F(Registry, ErrorCodes) {
  // One call makes the missing keys along the whole path, which gives Software\KESTO a subkey for
  // the delete test below.
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\KESTO\\TaskBlend\\Liaset");
  RegCloseKey(key);
  HKEY h = nullptr;
  DWORD size = 4, value = 0;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Missing", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(h, nullptr);
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\KESTO\\TaskBlend\\Liaset", 0, KEY_READ, &h), 0);
  EXPECT_EQ(RegQueryValueExW(h, u"INSTALL_COUNT", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_FILE_NOT_FOUND);
  // The user is an administrator, but this handle was opened with KEY_READ, and the rights of the
  // handle decide.
  EXPECT_EQ(RegSetValueExW(h, u"x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCloseKey(h), 0);
  EXPECT_EQ(RegCloseKey(h), ERROR_INVALID_HANDLE);  // handles are never reused
  EXPECT_EQ(RegQueryValueExW(h, u"x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  // A path is relative to its root key, so a leading backslash makes it malformed and not merely
  // missing.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"\\Software", 0, KEY_READ, &h), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\KESTO"), ERROR_ACCESS_DENIED);  // has subkeys
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Nope"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueW(HKEY_LOCAL_MACHINE, u"nope"), ERROR_FILE_NOT_FOUND);

  // A user outside the administrators reads the machine keys but cannot change them.
  SetUser("alice", "Users");
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\KESTO", 0, KEY_READ, &h), 0);
  RegCloseKey(h);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\KESTO", 0, KEY_WRITE, &h), ERROR_ACCESS_DENIED);
  // Asking for read access does not help: the key does not exist, and making it changes the
  // parent.
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\New", 0, nullptr, 0, KEY_READ, nullptr, &h, nullptr),
            ERROR_ACCESS_DENIED);
  // The predefined key needs no opening, so the user's rights have to be checked at the write
  // itself.
  EXPECT_EQ(RegSetValueExW(HKEY_LOCAL_MACHINE, u"x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\KESTO\\TaskBlend\\Liaset"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"Software\\KESTO", &h), 0);  // opens what exists, for reading
  RegCloseKey(h);
  ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\KESTO", &h), 0);  // the user's own hive is writable
  EXPECT_EQ(RegSetValueExW(h, u"x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), 0);
  RegCloseKey(h);
  // The administrator got ERROR_FILE_NOT_FOUND for the same missing key above. This user gets a
  // denial, so rights are checked before existence.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Nope"), ERROR_ACCESS_DENIED);
}

TEST_F(Registry, EnumerationIsSortedForKeysAndInSetOrderForValues) {
  HKEY base = Create(HKEY_CLASSES_ROOT, u"CLSID");
  DWORD disposition = 0;
  HKEY h = nullptr;
  // ALPHA comes after Alpha and names the same key, so it is reported as opened, and the first
  // spelling is the one listed later.
  for (const char16_t* name : {u"beta", u"Alpha", u"gamma", u"ALPHA", u"Delta"}) {
    ASSERT_EQ(RegCreateKeyExW(base, name, 0, nullptr, 0, KEY_READ, nullptr, &h, &disposition), 0);
    EXPECT_EQ(disposition, std::u16string(name) == u"ALPHA" ? DWORD(REG_OPENED_EXISTING_KEY) : DWORD(REG_CREATED_NEW_KEY));
    RegCloseKey(h);
  }
  DWORD one = 1;
  for (const char16_t* name : {u"z", u"a", u"M"})
    ASSERT_EQ(RegSetValueExW(base, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), 0);
  RegCloseKey(base);

  for (int pass = 0; pass < 2; ++pass) {  // the same order on every open
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"clsid", 0, KEY_READ, &base), 0);
    std::u16string keys, values;
    WCHAR name[16];
    DWORD n = 16, i = 0;
    // The call replaces n with the length of the name, so n is set back to 16 for each call;
    // otherwise a short name would leave too little room for the next.
    for (; RegEnumKeyExW(base, i, name, &(n = 16), nullptr, nullptr, nullptr, nullptr) == 0; ++i) keys += std::u16string(name) + u",";
    // The loop stops on any error. Repeating the call at the same index shows that it stopped
    // because the keys ran out.
    EXPECT_EQ(RegEnumKeyExW(base, i, name, &(n = 16), nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    for (i = 0; RegEnumValueW(base, i, name, &(n = 16), nullptr, nullptr, nullptr, nullptr) == 0; ++i) values += std::u16string(name) + u",";
    EXPECT_EQ(RegEnumValueW(base, i, name, &(n = 16), nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    // Keys are sorted without case: a plain byte order would put Delta before beta.
    EXPECT_EQ(keys, u"Alpha,beta,Delta,gamma,");
    EXPECT_EQ(values, u"z,a,M,");
    EXPECT_EQ(RegEnumKeyExW(base, 0, name, &(n = 5), nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);  // "Alpha" needs 6

    DWORD subkeys = 0, maxSub = 0, count = 0, maxName = 0, maxData = 0;
    ASSERT_EQ(RegQueryInfoKeyW(base, nullptr, nullptr, nullptr, &subkeys, &maxSub, nullptr, &count, &maxName, &maxData,
                               nullptr, nullptr),
              0);
    EXPECT_EQ(subkeys, 4u);
    // The longest subkey names, such as Alpha, have five characters; lengths here leave out the
    // closing zero, while maxData is in bytes.
    EXPECT_EQ(maxSub, 5u);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(maxName, 1u);
    EXPECT_EQ(maxData, 4u);
    RegCloseKey(base);
  }
  EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"CLSID\\delta"), 0);
  // The deletion used the spelling delta, so the key created as Delta must be gone under that name
  // too.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\Delta", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, CurrentUserFollowsTheMachineSettings) {
  DWORD value = 7, size = 4;
  // Sets the value right on the predefined key, which stands for the hive of whichever user
  // machine.ini names at the time.
  ASSERT_EQ(RegSetValueExW(HKEY_CURRENT_USER, u"mine", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), 0);
  SetUser("bob", "Users");
  // bob has a hive of his own, so the value that admin stored is not found there.
  EXPECT_EQ(RegQueryValueExW(HKEY_CURRENT_USER, u"mine", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_FILE_NOT_FOUND);
  // User names ignore case, and the changed group list makes no difference: this is admin's hive
  // again.
  SetUser("ADMIN", "Administrators");
  EXPECT_EQ(RegQueryValueExW(HKEY_CURRENT_USER, u"mine", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), 0);
  // value still holds 7 from the start, so the successful return code above is what shows that the
  // data was found again.
  EXPECT_EQ(value, 7u);
}

// Each process sets 100 values in the same hive at the same time. If one process stored a hive
// read before the other's change, that change would vanish, and the final count would fall below
// 200.
TEST_F(Registry, TwoProcessesSettingValuesAtOnceLoseNone) {
  const int kValues = 100;
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    children[p] = fork();
    ASSERT_GE(children[p], 0);
    if (children[p] == 0) {
      bool ok = true;
      for (int i = 0; i < kValues; ++i) {
        // The process number is part of the name, so p0v5 and p1v5 are separate values and none
        // replaces another.
        std::string name = "p" + std::to_string(p) + "v" + std::to_string(i);
        // The call stands before the test of ok, so a failure is remembered but the remaining
        // values are still set.
        ok = RegSetValueExA(HKEY_LOCAL_MACHINE, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4) == 0 && ok;
      }
      // Leaves without returning into the test framework, whose state the child shares as a copy.
      _exit(ok ? 0 : 1);
    }
  }
  // Both children must have ended before the values are counted.
  for (pid_t child : children) EXPECT_TRUE(WaitForCleanExit(child));
  DWORD count = 0;
  ASSERT_EQ(RegQueryInfoKeyW(HKEY_LOCAL_MACHINE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr,
                             nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(count, 2u * kValues);
}

// A hive line that does not parse makes the whole hive unreadable: no value
// moves to the key before it, and no write stores a hive that lost it.
TEST_F(Registry, ADamagedLineRefusesTheHiveAndKeepsTheFile) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\KESTO\\A");
  const DWORD one = 1;
  ASSERT_EQ(RegSetValueExW(key, u"a", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), 0);
  RegCloseKey(key);
  key = Create(HKEY_LOCAL_MACHINE, u"Software\\KESTO\\B");
  ASSERT_EQ(RegSetValueExW(key, u"b", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), 0);
  RegCloseKey(key);
  const std::string path = rootPath("registry/HKLM.hive");
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  std::string good = text.str();
  // Pairs of a text to find in the good file and its replacement; each breaks one line in a
  // different way.
  const std::vector<std::pair<std::string, std::string>> damages = {
      {"K ", "K x"},                                   // the key line of B loses its time
      {"\\Software\\KESTO\\B", "Software\\KESTO\\B"},  // its path loses the leading backslash
      {"V 4 x01000000 :b", "V 4 x0100000g :b"},        // a value with a bad hex digit
  };
  for (const auto& [from, to] : damages) {
    SCOPED_TRACE(to);
    // Starts from the undamaged text in each round, so the damages do not add up.
    std::string bad = good;
    // The mark "K " occurs in several key lines, so the last one is taken; the other marks are
    // looked up from the start.
    size_t at = from == "K " ? bad.rfind(from) : bad.find(from);
    ASSERT_NE(at, std::string::npos);
    bad.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bad;
    zolp::registry::Key root;
    // The parser must refuse the text itself, apart from what the registry calls then make of it.
    EXPECT_FALSE(zolp::registry::ParseHive(bad, root));
    HKEY other = nullptr;
    // The new key has nothing to do with the damaged line, yet creating it means storing the whole
    // hive again, so it is refused with ERROR_BADDB.
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &other,
                              nullptr),
              ERROR_BADDB);
    std::stringstream after;
    after << std::ifstream(path, std::ios::binary).rdbuf();
    // The file keeps the damaged text byte for byte, so the lines that are still good can be
    // recovered.
    EXPECT_EQ(after.str(), bad);
  }
}

// Changes gathered in a batch: the process reads them at once, the hive file
// takes them at the commit in one write, laid over what another process
// stored meanwhile; a process that ends without its commit leaves the hive as
// it was.
TEST_F(Registry, ABatchWritesTheHiveOnceOverWhatOthersStoredMeanwhile) {
  HKEY t = Create(HKEY_LOCAL_MACHINE, u"Software\\T");
  const DWORD one = 1, two = 2, three = 3, seven = 7;
  // Takes the number by reference, because the registry call reads the 4 bytes from its address.
  auto set = [](HKEY key, const char16_t* name, const DWORD& value) {
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
  };
  for (const char16_t* name : {u"Keep", u"Gone", u"Changed"}) ASSERT_EQ(set(t, name, one), 0);
  RegCloseKey(Create(t, u"Old"));
  // Returns 0xFFFFFFFF when the value cannot be read, a number that none of the values set here
  // has.
  auto value = [&](const char16_t* name) {
    DWORD v = 0, size = 4;
    return RegQueryValueExW(t, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size) == 0 ? v : 0xFFFFFFFFu;
  };
  // Reads the file past the registry calls, to tell what is stored from what the batch merely
  // holds in memory.
  auto hive = [&] {
    std::stringstream s;
    s << std::ifstream(rootPath("registry/HKLM.hive"), std::ios::binary).rdbuf();
    return s.str();
  };

  // Killed inside its batch: nothing of it is stored.
  pid_t killed = fork();
  ASSERT_GE(killed, 0);
  if (killed == 0) {
    // _exit runs no destructors, so this batch ends with neither a commit nor a clean-up, as in a
    // killed process.
    zolp::registry::HiveBatch batch;
    set(t, u"Keep", seven);
    // The exit code tells the parent that the child did read its own uncommitted 7; the parent
    // then still finds 1.
    _exit(value(u"Keep") == 7 ? 0 : 1);
  }
  ASSERT_TRUE(WaitForCleanExit(killed));
  EXPECT_EQ(value(u"Keep"), 1u);

  // Another process that stores its change while the batch is open.
  int go[2];
  // The pipe holds the second process back until the parent's batch is open and filled.
  ASSERT_EQ(pipe(go), 0);
  // Forked before the parent opens its batch, so this process has no batch of its own and its
  // changes are stored directly.
  pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    char c;
    // Blocks until the parent sends one byte, then stores a value and a key that the parent's
    // batch knows nothing about.
    bool ok = read(go[0], &c, 1) == 1 && set(t, u"Other", seven) == 0;
    HKEY made = nullptr;
    ok = ok && RegCreateKeyW(t, u"FromOther", &made) == 0;
    _exit(ok ? 0 : 1);
  }
  const std::string log = rootPath("writes.log");
  {
    zolp::registry::HiveBatch batch;
    // Taken before the changes, so the comparison below shows that none of them reached the file
    // early.
    const std::string before = hive();
    HKEY made = Create(t, u"New");
    EXPECT_EQ(set(made, u"v", one), 0);
    RegCloseKey(made);
    EXPECT_EQ(set(t, u"Changed", two), 0);
    EXPECT_EQ(set(t, u"Added", three), 0);
    EXPECT_EQ(RegDeleteValueW(t, u"Gone"), 0);
    EXPECT_EQ(RegDeleteKeyW(t, u"Old"), 0);
    // Read at once by this process; not yet stored.
    EXPECT_EQ(value(u"Changed"), 2u);
    EXPECT_EQ(value(u"Gone"), 0xFFFFFFFFu);
    EXPECT_EQ(hive(), before);
    ASSERT_EQ(write(go[1], "x", 1), 1);
    // Waiting for the exit makes sure that the other process has stored its change before the
    // commit starts.
    ASSERT_TRUE(WaitForCleanExit(other));
    // The variable is set just around the commit, so the log lists the writes of the commit and no
    // earlier ones.
    setenv("ZOLP_WRITE_LOG", log.c_str(), 1);
    EXPECT_EQ(batch.Commit(), 0u);
    unsetenv("ZOLP_WRITE_LOG");
  }
  close(go[0]);
  close(go[1]);
  std::stringstream written;
  written << std::ifstream(log).rdbuf();
  // A single line with the hive's path means one write for the three values set, the key made and
  // the two deletions.
  EXPECT_EQ(written.str(), rootPath("registry/HKLM.hive") + "\n");
  // Keep is 1, so nothing came from the killed batch; Changed, Added and Gone come from this
  // batch, and Other from the second process. A commit that stored its own older copy of the hive
  // would lose Other.
  const struct {
    const char16_t* name;
    DWORD value;  // 0xFFFFFFFF: absent
  } expected[] = {{u"Keep", 1}, {u"Gone", 0xFFFFFFFFu}, {u"Changed", 2}, {u"Added", 3}, {u"Other", 7}};
  for (const auto& e : expected) EXPECT_EQ(value(e.name), e.value) << zolp::Utf16ToUtf8(e.name);
  // The same check for keys: one made in the batch, one made by the other process and one deleted
  // in the batch.
  for (const auto& [name, present] : {std::pair{u"New", true}, {u"FromOther", true}, {u"Old", false}}) {
    HKEY sub = nullptr;
    EXPECT_EQ(RegOpenKeyExW(t, name, 0, KEY_READ, &sub) == 0, present) << zolp::Utf16ToUtf8(name);
    if (sub) RegCloseKey(sub);
  }
  RegCloseKey(t);
}
