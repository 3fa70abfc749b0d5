// Printer data: types, exact sizes, return codes, access and persistence.
#include <cstring>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>
#include "child_process.h"
#include "spooler_fixture.h"

namespace {

// Copies n bytes, not characters, so the caller decides whether a string's terminator is included:
// u"abc" with 6 leaves it out, with 8 it would be kept.
std::vector<BYTE> Bytes(const void* p, size_t n) {
  auto* b = static_cast<const BYTE*>(p);
  return std::vector<BYTE>(b, b + n);
}

// One value as it is stored and as it must come back: the data's length is the exact size expected
// from a read.
struct ValueCase {
  const char16_t* name;
  DWORD type;
  std::vector<BYTE> data;
};

// Covers text with and without a terminator, an odd length, no data at all and a type number
// outside the REG_ names. The multi-string is 6 units, a 0 b c 0 and the literal's own final 0,
// hence 12 bytes. Each call builds the same list, so the writing and the reading loop can compare.
std::vector<ValueCase> Cases() {
  DWORD dword = 0x12345678;
  return {
      {u"HelpFileName", REG_SZ, Bytes(u"zolp_en.chm", 24)},  // with terminator
      {u"NoTerminator", REG_SZ, Bytes(u"abc", 6)},           // kept without one
      {u"LockDefaultData", REG_BINARY, std::vector<BYTE>(1044, 0xA5)},
      {u"Duplex", REG_DWORD, Bytes(&dword, 4)},
      {u"Odd", REG_BINARY, {1, 2, 3}},
      {u"Empty", REG_BINARY, {}},
      {u"List", REG_MULTI_SZ, Bytes(u"a\0bc\0", 12)},
      {u"Custom type", 0x1234, {9, 8}},
  };
}

}  // namespace

// Values are written through one handle, which is closed before another reads them, so nothing can
// depend on the handle that wrote them.
TEST_F(SpoolerTest, ValuesKeepTheirTypeAndExactSizeAcrossHandles) {
  HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
  for (auto& c : Cases())
    ASSERT_EQ(SetPrinterDataW(h, c.name, c.type, c.data.empty() ? nullptr : c.data.data(), DWORD(c.data.size())), 0u);
  ClosePrinter(h);

  h = Open(u"OFFICE A4");  // use access is enough to read
  for (auto& c : Cases()) {
    SCOPED_TRACE(zolp::Utf16ToUtf8(c.name));
    DWORD type = 0, needed = 0;
    // Asking with no buffer gives the size (or success for an empty value).
    DWORD first = GetPrinterDataW(h, c.name, &type, nullptr, 0, &needed);
    EXPECT_EQ(first, c.data.empty() ? 0u : DWORD(ERROR_MORE_DATA));
    EXPECT_EQ(needed, c.data.size());
    EXPECT_EQ(type, c.type);
    if (!c.data.empty()) {
      // One byte too short, for example 5 for the 6 bytes of NoTerminator. The 0xEE filling shows
      // whether a failing read wrote part of the value.
      std::vector<BYTE> small(c.data.size() - 1, 0xEE);
      EXPECT_EQ(GetPrinterDataW(h, c.name, &type, small.data(), DWORD(small.size()), &needed), DWORD(ERROR_MORE_DATA));
      EXPECT_EQ(needed, c.data.size());
      EXPECT_EQ(small, std::vector<BYTE>(small.size(), 0xEE));  // nothing copied
    }
    // Eight bytes too many, so needed has to report the value's own size and not that of the
    // buffer.
    std::vector<BYTE> buffer(c.data.size() + 8, 0xEE);
    EXPECT_EQ(GetPrinterDataW(h, c.name, &type, buffer.data(), DWORD(buffer.size()), &needed), 0u);
    EXPECT_EQ(needed, c.data.size());
    EXPECT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + needed), c.data);
  }
  // Names compare without regard to case; a missing one is ERROR_FILE_NOT_FOUND.
  DWORD type = 0, needed = 0, value = 0;
  EXPECT_EQ(GetPrinterDataW(h, u"duplex", &type, reinterpret_cast<BYTE*>(&value), 4, &needed), 0u);
  EXPECT_EQ(value, 0x12345678u);
  EXPECT_EQ(GetPrinterDataW(h, u"Missing", &type, reinterpret_cast<BYTE*>(&value), 4, &needed), DWORD(ERROR_FILE_NOT_FOUND));
  ClosePrinter(h);
}

// Value names and key names both ignore case, and a name holds one value in each key. The same
// name under two keys stands for two separate values.
TEST_F(SpoolerTest, ReplacingAndDeletingValues) {
  HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
  DWORD four = 4;
  EXPECT_EQ(SetPrinterDataW(h, u"Tray", REG_DWORD, reinterpret_cast<BYTE*>(&four), 4), 0u);
  EXPECT_EQ(SetPrinterDataW(h, u"TRAY", REG_SZ, (BYTE*)u"x", 4), 0u);  // one value, new type and size
  DWORD type = 0, needed = 0;
  BYTE buf[16];
  EXPECT_EQ(GetPrinterDataW(h, u"tray", &type, buf, sizeof buf, &needed), 0u);
  EXPECT_EQ(type, (DWORD)REG_SZ);
  EXPECT_EQ(needed, 4u);
  EXPECT_EQ(DeletePrinterDataW(h, u"Tray"), 0u);
  // The second delete finds nothing, which proves that "Tray" and "TRAY" were one value and not
  // two.
  EXPECT_EQ(DeletePrinterDataW(h, u"Tray"), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetPrinterDataW(h, u"Tray", &type, buf, sizeof buf, &needed), DWORD(ERROR_FILE_NOT_FOUND));
  // Other keys are apart from "PrinterDriverData", which the plain calls use.
  EXPECT_EQ(SetPrinterDataExW(h, u"PrinterDriverData", u"Shared", REG_DWORD, reinterpret_cast<BYTE*>(&four), 4), 0u);
  EXPECT_EQ(SetPrinterDataExW(h, u"DsSpooler", u"Shared", REG_SZ, (BYTE*)u"", 2), 0u);
  EXPECT_EQ(GetPrinterDataW(h, u"Shared", &type, buf, sizeof buf, &needed), 0u);
  EXPECT_EQ(type, (DWORD)REG_DWORD);
  EXPECT_EQ(GetPrinterDataExW(h, u"dsspooler", u"shared", &type, buf, sizeof buf, &needed), 0u);
  EXPECT_EQ(type, (DWORD)REG_SZ);
  // Deletes only the text under DsSpooler. The plain read that follows must still find the number
  // under PrinterDriverData.
  EXPECT_EQ(DeletePrinterDataExW(h, u"DsSpooler", u"Shared"), 0u);
  EXPECT_EQ(GetPrinterDataW(h, u"Shared", &type, buf, sizeof buf, &needed), 0u);
  EXPECT_EQ(SetPrinterDataExW(h, u"", u"x", REG_DWORD, buf, 4), DWORD(ERROR_INVALID_PARAMETER));
  // Null data with a length of 4 is an error, whereas null with length 0 stores an empty value, as
  // the Empty case above does.
  EXPECT_EQ(SetPrinterDataW(h, u"x", REG_BINARY, nullptr, 4), DWORD(ERROR_INVALID_PARAMETER));
  ClosePrinter(h);
}

// Write access is decided by the handle's access as well as by the user, while reading works with
// use access.
TEST_F(SpoolerTest, WritingNeedsAdministerAccess) {
  HANDLE admin = Open(kPrinter, PRINTER_ALL_ACCESS);
  DWORD one = 1;
  ASSERT_EQ(SetPrinterDataW(admin, u"Locked", REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), 0u);
  // An administrator's handle opened for use only cannot write either.
  HANDLE use = Open(kPrinter);
  EXPECT_EQ(SetPrinterDataW(use, u"Locked", REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), DWORD(ERROR_ACCESS_DENIED));
  ClosePrinter(use);

  SetUser("clerk", "Users,Power Users");
  HANDLE clerk = Open(kPrinter, PRINTER_ACCESS_USE);
  DWORD two = 2, type = 0, needed = 0, value = 0;
  EXPECT_EQ(SetPrinterDataW(clerk, u"Locked", REG_DWORD, reinterpret_cast<BYTE*>(&two), 4), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(SetPrinterDataW(clerk, u"New", REG_DWORD, reinterpret_cast<BYTE*>(&two), 4), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(SetPrinterDataExW(clerk, u"Other", u"New", REG_DWORD, reinterpret_cast<BYTE*>(&two), 4),
            DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(DeletePrinterDataW(clerk, u"Locked"), DWORD(ERROR_ACCESS_DENIED));
  // Reading back shows that the refused calls changed nothing: Locked is still 1 and was not
  // deleted, and New was never created.
  EXPECT_EQ(GetPrinterDataW(clerk, u"Locked", &type, reinterpret_cast<BYTE*>(&value), 4, &needed), 0u);
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(GetPrinterDataW(clerk, u"New", &type, reinterpret_cast<BYTE*>(&value), 4, &needed), DWORD(ERROR_FILE_NOT_FOUND));
  ClosePrinter(clerk);
  ClosePrinter(admin);
}

TEST_F(SpoolerTest, EnumeratesValuesInNameOrder) {
  HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
  DWORD value = 5;
  // Stored out of order and in mixed case. A plain comparison of character codes would put
  // "LongerName" before "b", so the expected order A, b, LongerName holds only when case is
  // ignored.
  for (const char16_t* name : {u"b", u"A", u"LongerName"})
    ASSERT_EQ(SetPrinterDataW(h, name, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4), 0u);
  DWORD nameBytes = 0, dataBytes = 0, type = 0;
  // With both buffers empty the call reports the largest sizes among all values, not those of
  // index 0, which is "A". The name size is in bytes with the terminator: 11 * 2 = 22.
  EXPECT_EQ(EnumPrinterDataW(h, 0, nullptr, 0, &nameBytes, &type, nullptr, 0, &dataBytes), DWORD(ERROR_MORE_DATA));
  EXPECT_EQ(nameBytes, sizeof(u"LongerName"));
  EXPECT_EQ(dataBytes, 4u);
  std::vector<std::u16string> seen;
  WCHAR name[32];
  BYTE data[8];
  for (DWORD i = 0;; ++i) {
    DWORD r = EnumPrinterDataW(h, i, name, sizeof name, &nameBytes, &type, data, sizeof data, &dataBytes);
    // Running past the last value is the normal end of the loop. Any other error stops the test at
    // the assertion, so the loop cannot spin.
    if (r == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(r, 0u);
    seen.push_back(name);
  }
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"A", u"b", u"LongerName"}));
  ClosePrinter(h);
}

// A value is replaced as a whole: a reader in another process sees the old or
// the new content, with its own size, never a mix.
TEST_F(SpoolerTest, ReadersInAnotherProcessNeverSeeHalfAValue) {
  // The two contents differ in both length and filling, so a mix shows up as a wrong size or a
  // foreign byte.
  std::vector<BYTE> small(16, 0x11), large(100000, 0x22);
  HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
  ASSERT_EQ(SetPrinterDataW(h, u"Table", REG_BINARY, small.data(), DWORD(small.size())), 0u);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child opens its own handle and leaves through _exit, so it never runs the rest of the test
  // or the parent's cleanup. Its exit codes tell a failed open (3) from a failed write (4).
  if (child == 0) {
    HANDLE w = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(kPrinter, &w, &all)) _exit(3);
    for (int i = 0; i < 200; ++i) {
      auto& v = i % 2 ? small : large;
      if (SetPrinterDataW(w, u"Table", REG_BINARY, v.data(), DWORD(v.size())) != 0) _exit(4);
    }
    _exit(0);
  }
  std::vector<BYTE> buffer(large.size());
  int torn = 0;
  for (int i = 0; i < 400; ++i) {
    DWORD type = 0, needed = 0;
    // The value exists throughout, so a read that fails while it is being replaced counts as torn
    // too.
    if (GetPrinterDataW(h, u"Table", &type, buffer.data(), DWORD(buffer.size()), &needed) != 0) {
      ++torn;
      continue;
    }
    BYTE expect = needed == small.size() ? 0x11 : 0x22;
    // The size is checked first, which keeps the byte scan within the buffer when an unexpected
    // size is reported.
    if ((needed != small.size() && needed != large.size()) ||
        std::any_of(buffer.begin(), buffer.begin() + needed, [&](BYTE b) { return b != expect; }))
      ++torn;
  }
  EXPECT_TRUE(WaitForCleanExit(child));
  EXPECT_EQ(torn, 0);
  // No temporary file is left behind.
  for (const auto& e : std::filesystem::recursive_directory_iterator(zolp::PrinterFolderPath(kPrinter)))
    EXPECT_EQ(e.path().filename().string().rfind(".tmp", 0), std::string::npos) << e.path();
  ClosePrinter(h);
}

// Values are answered from what this process read while the store is
// unchanged (an absent value too); a write or delete elsewhere is seen at once.
TEST_F(SpoolerTest, ValueChangesOfAnotherProcessAreSeenByTheNextRead) {
  HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
  // Gives -1 for a value that cannot be read, which no stored DWORD in this test looks like.
  auto read = [&](const char16_t* name) -> long {
    DWORD type = 0, needed = 0, value = 0;
    if (GetPrinterDataW(h, const_cast<LPWSTR>(name), &type, reinterpret_cast<BYTE*>(&value), 4, &needed) != 0)
      return -1;
    return long(value);
  };
  DWORD one = 1;
  ASSERT_EQ(SetPrinterDataW(h, u"Kept", REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), 0u);
  EXPECT_EQ(read(u"Kept"), 1);
  EXPECT_EQ(read(u"Later"), -1);
  // Asked twice on purpose: the second answer may come from the remembered absence, which the
  // child's write must then overturn.
  EXPECT_EQ(read(u"Later"), -1);
  // Runs the change in a child with a handle of its own and waits for it, so the write is complete
  // before the parent reads again. The change returns 0 for success.
  auto inChild = [&](auto change) {
    pid_t child = fork();
    if (child == 0) {
      HANDLE w = nullptr;
      PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
      _exit(OpenPrinterW(kPrinter, &w, &all) && change(w) == 0 ? 0 : 1);
    }
    ASSERT_TRUE(WaitForCleanExit(child));
  };
  inChild([](HANDLE w) {
    DWORD seven = 7, two = 2;
    // The bitwise or runs both writes and is 0 only if both succeed. A logical or would skip the
    // second write after the first one failed.
    return SetPrinterDataW(w, u"Later", REG_DWORD, reinterpret_cast<BYTE*>(&seven), 4) |
           SetPrinterDataW(w, u"Kept", REG_DWORD, reinterpret_cast<BYTE*>(&two), 4);
  });
  EXPECT_EQ(read(u"Later"), 7);
  EXPECT_EQ(read(u"Kept"), 2);
  inChild([](HANDLE w) { return DeletePrinterDataW(w, u"Later"); });
  EXPECT_EQ(read(u"Later"), -1);
  // And this process's own changes.
  ASSERT_EQ(SetPrinterDataW(h, u"Later", REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), 0u);
  EXPECT_EQ(read(u"Later"), 1);
  ClosePrinter(h);
}

// A printer's values share one store: writers of different values in two
// processes at once lose none of them.
TEST_F(SpoolerTest, WritersOfDifferentValuesInTwoProcessesLoseNone) {
  constexpr int kEach = 40;
  // Names look like W0_7, and the writer's number keeps the two processes from ever writing the
  // same value.
  auto name = [](int writer, int i) { return zolp::Utf8ToUtf16("W" + std::to_string(writer) + "_" + std::to_string(i)); };
  pid_t children[2];
  // Both children are started before either is waited for, so their writes can overlap. Each
  // leaves inside the loop body, so the first never forks another.
  for (int writer = 0; writer < 2; ++writer) {
    children[writer] = fork();
    ASSERT_GE(children[writer], 0);
    if (children[writer] == 0) {
      HANDLE w = nullptr;
      PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
      if (!OpenPrinterW(kPrinter, &w, &all)) _exit(3);
      for (DWORD i = 0; i < kEach; ++i)
        if (SetPrinterDataW(w, const_cast<LPWSTR>(name(writer, int(i)).c_str()), REG_DWORD,
                            reinterpret_cast<BYTE*>(&i), 4) != 0)
          _exit(4);
      _exit(0);
    }
  }
  for (pid_t child : children) EXPECT_TRUE(WaitForCleanExitWithin(child, 120));
  for (int writer = 0; writer < 2; ++writer)
    for (int i = 0; i < kEach; ++i) {
      zolp::PrinterDataValue v;
      // Each value must hold its own index, which catches a swapped value as well as a lost one
      // among the 80.
      ASSERT_EQ(zolp::ReadPrinterData(kPrinter, u"PrinterDriverData", name(writer, i), v), 0u) << writer << " " << i;
      DWORD stored = 0;
      ASSERT_EQ(v.data.size(), 4u);
      std::memcpy(&stored, v.data.data(), 4);
      EXPECT_EQ(stored, DWORD(i));
    }
}

// Saves gathered in a batch: this process reads its own changes at once,
// another process sees the stored values until the commit, a value another
// process saved meanwhile stays, and a process that ends inside a batch
// leaves the stored values as they were.
TEST_F(SpoolerTest, ABatchIsStoredWholeAtItsCommitOrNotAtAll) {
  const std::u16string key = u"PrinterDriverData";
  // The span points at the by-value parameter, which lives until the call returns.
  auto put = [&](const char16_t* name, DWORD value) {
    return zolp::WritePrinterData(kPrinter, key, name, REG_DWORD, std::span<const BYTE>(reinterpret_cast<BYTE*>(&value), 4));
  };
  auto get = [&](const char16_t* name) -> long {
    zolp::PrinterDataValue v;
    if (zolp::ReadPrinterData(kPrinter, key, name, v) != 0 || v.data.size() != 4) return -1;
    DWORD value = 0;
    std::memcpy(&value, v.data.data(), 4);
    return long(value);
  };
  // What another process reads of a value: its line in zolphost's list.
  auto elsewhere = [&](const char16_t* name) -> long {
    const std::string command = "ZOLP_WINROOT='" + root() + "' '" + BinaryPath("bin/zolphost") +
                                "' printer data '" + zolp::Utf16ToUtf8(kPrinter) + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -2;
    std::string shown;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) shown.append(chunk, n);
    if (::pclose(pipe) != 0) return -2;
    // The line break and indent before the name and the blank after it make it match as a whole,
    // so a value whose name merely contains "Old" is not taken for it.
    const size_t line = shown.find("\n  " + zolp::Utf16ToUtf8(name) + " ");
    if (line == std::string::npos) return -1;
    const size_t dword = shown.find("REG_DWORD", line);
    // The 9 skips the word REG_DWORD itself, and strtol passes over the blanks before the number.
    return dword == std::string::npos ? -2 : std::strtol(shown.c_str() + dword + 9, nullptr, 10);
  };
  ASSERT_EQ(put(u"Old", 1), 0u);
  ASSERT_EQ(put(u"Gone", 2), 0u);
  {
    zolp::PrinterDataBatch batch(kPrinter);
    EXPECT_EQ(put(u"Old", 10), 0u);
    EXPECT_EQ(put(u"New", 11), 0u);
    EXPECT_EQ(zolp::DeletePrinterData(kPrinter, key, u"Gone"), 0u);
    // Deleting an absent value inside a batch reports it at once instead of waiting for the
    // commit.
    EXPECT_EQ(zolp::DeletePrinterData(kPrinter, key, u"Never"), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(get(u"Old"), 10);
    EXPECT_EQ(get(u"Gone"), -1);
    // The list includes the pending changes: Old and New are counted, Gone is left out.
    EXPECT_EQ(zolp::ListPrinterData(kPrinter, &key).size(), 2u);
    EXPECT_EQ(elsewhere(u"Old"), 1);
    EXPECT_EQ(elsewhere(u"New"), -1);
    EXPECT_EQ(elsewhere(u"Gone"), 2);
    // Saved by another process while the batch is open.
    HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
    // The child inherits a copy of the open batch but never commits it. Its save must still reach
    // the store, since Theirs is expected to read 5 afterwards.
    pid_t other = fork();
    if (other == 0) {
      DWORD five = 5;
      _exit(SetPrinterDataW(h, const_cast<LPWSTR>(u"Theirs"), REG_DWORD, reinterpret_cast<BYTE*>(&five), 4) == 0 ? 0 : 1);
    }
    ASSERT_TRUE(WaitForCleanExit(other));
    ClosePrinter(h);
    // The commit has to merge its own changes into what is stored now. Writing back the state from
    // when the batch was opened would lose Theirs.
    EXPECT_EQ(batch.Commit(), 0u);
  }
  // After the commit this process and a separate one must agree on every value. Only the first
  // entry names std::pair, which fixes the list's type for the others.
  for (auto [name, value] : {std::pair{u"Old", 10L}, {u"New", 11L}, {u"Gone", -1L}, {u"Theirs", 5L}}) {
    SCOPED_TRACE(zolp::Utf16ToUtf8(name));
    EXPECT_EQ(get(name), value);
    EXPECT_EQ(elsewhere(name), value);
  }
  pid_t ended = fork();
  if (ended == 0) {
    // No commit follows and _exit runs no destructors, so the batch simply vanishes with the
    // process. Old must stay at 10 and Late must not appear.
    zolp::PrinterDataBatch batch(kPrinter);
    put(u"Old", 20);
    put(u"Late", 21);
    _exit(0);  // as a process killed: nothing after it runs
  }
  ASSERT_TRUE(WaitForCleanExit(ended));
  EXPECT_EQ(get(u"Old"), 10);
  EXPECT_EQ(get(u"Late"), -1);
}
