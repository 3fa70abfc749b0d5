// Printer handles, printer and driver information, forms, jobs.
#include <cstring>
#include <filesystem>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include "spooler_fixture.h"

namespace {

// The two calls of the size protocol; returns the filled buffer.
template <class Call>
std::vector<BYTE> TwoCalls(Call call) {
  // The call is made three times: with no buffer, one byte short, and with exactly the reported
  // size. The first two must fail with the insufficient-buffer error and report the same size, so
  // a call that accepts a slightly short buffer is caught as well.
  DWORD needed = 0;
  SetLastError(0);
  EXPECT_FALSE(call(nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_GT(needed, 0u);
  // The 16 spare bytes hold 0xCC as a guard. With a reported size of 100 the buffer is 116 bytes,
  // the call is told of 100, and bytes 100 to 115 must still read 0xCC afterwards.
  std::vector<BYTE> buffer(needed + 16, 0xCC);
  DWORD again = 0;
  EXPECT_FALSE(call(buffer.data(), needed - 1, &again));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(again, needed);
  EXPECT_TRUE(call(buffer.data(), needed, &again));
  // Nothing written past the size the first call reported.
  for (size_t i = needed; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xCC) << i;
  // Shrinking a vector does not move its storage, so the absolute pointers that the filled record
  // holds into this block stay valid. Copying the block elsewhere would leave them pointing at the
  // old one.
  buffer.resize(needed);
  return buffer;
}

// A pointer of a returned record lies inside the returned block.
bool Inside(const std::vector<BYTE>& block, const void* p, size_t bytes) {
  // The lower bound is one past the start because the record itself lies there, so a string or
  // DEVMODE cannot begin at offset 0. For a 200-byte block and 2 bytes, offsets 1 to 198 pass.
  auto* b = static_cast<const BYTE*>(p);
  return b >= block.data() + 1 && b + bytes <= block.data() + block.size();
}

// A null pointer becomes a visible text, so an unexpected null shows up as a failed comparison
// instead of crashing the test run.
std::u16string Str(LPCWSTR s) { return s ? std::u16string(s) : std::u16string(u"(null)"); }

// Level-2 information of an open printer: the block, with its record copied into info.
std::vector<BYTE> QueryPrinterInfo2(HANDLE h, PRINTER_INFO_2W* info) {
  // The first call is made just for the size and its failure is expected, so its result is not
  // looked at. The pointers in info lead into the returned block: the caller must keep that block
  // for as long as it follows them.
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> block(needed);
  EXPECT_TRUE(GetPrinterW(h, 2, block.data(), needed, &needed));
  std::memcpy(info, block.data(), sizeof *info);
  return block;
}

// Builds a DEVMODE as one run of bytes, the public part followed directly by the driver's private
// bytes. With extra 1016 that makes 220 + 1016 = 1236 bytes, the size the printer information test
// compares.
std::vector<BYTE> MakeDevmode(short paper, WORD extra) {
  std::vector<BYTE> dm(sizeof(DEVMODEW) + extra, 0);
  DEVMODEW pub{};
  // Nine characters and the terminator are ten UTF-16 units, hence 20 bytes.
  std::memcpy(pub.dmDeviceName, u"Office A4", 20);
  pub.dmSpecVersion = DM_SPECVERSION;
  pub.dmSize = sizeof(DEVMODEW);
  pub.dmDriverExtra = extra;
  pub.dmFields = DM_PAPERSIZE;
  pub.dmPaperSize = paper;
  std::memcpy(dm.data(), &pub, sizeof pub);
  // The private bytes count 1, 2, 3 and wrap to 0 after 255, so a tail that is cut, shifted or
  // zeroed no longer matches in a memcmp.
  for (WORD i = 0; i < extra; ++i) dm[sizeof(DEVMODEW) + i] = BYTE(i + 1);
  return dm;
}

}  // namespace

TEST_F(SpoolerTest, PrinterInformationFollowsTheTwoCallProtocol) {
  ASSERT_TRUE(zolp::SavePrinterDevmode(kPrinter, MakeDevmode(DMPAPER_A4, 1016)));
  HANDLE h = Open(kPrinter);
  auto block = TwoCalls([&](BYTE* b, DWORD cb, DWORD* n) { return GetPrinterW(h, 2, b, cb, n); });
  ASSERT_GE(block.size(), sizeof(PRINTER_INFO_2W));
  PRINTER_INFO_2W info;
  std::memcpy(&info, block.data(), sizeof info);
  EXPECT_EQ(info.pServerName, nullptr);  // a local printer
  EXPECT_EQ(Str(info.pPrinterName), kPrinter);
  EXPECT_EQ(Str(info.pDriverName), kDriver);
  EXPECT_EQ(info.Attributes, (DWORD)PRINTER_ATTRIBUTE_LOCAL);
  ASSERT_NE(info.pDevMode, nullptr);
  EXPECT_TRUE(Inside(block, info.pDevMode, 1236));
  // The block is a plain byte buffer, so the spooler has to pad between its parts itself to put
  // the DEVMODE on an 8-byte boundary.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(info.pDevMode) % 8, 0u);
  EXPECT_EQ(std::memcmp(info.pDevMode, MakeDevmode(DMPAPER_A4, 1016).data(), 1236), 0);
  // Two bytes are one UTF-16 unit, the least a terminated string takes. Even an empty port name or
  // datatype must therefore point into the block and not be null.
  for (LPWSTR s : {info.pPrinterName, info.pDriverName, info.pPortName, info.pDatatype})
    EXPECT_TRUE(Inside(block, s, 2));

  for (DWORD level : {1u, 4u}) {
    auto other = TwoCalls([&](BYTE* b, DWORD cb, DWORD* n) { return GetPrinterW(h, level, b, cb, n); });
    LPWSTR name;
    // Level 1 has its flags before the name, so the offset is taken from the struct; in a level 4
    // record the name pointer comes first, at offset 0.
    std::memcpy(&name, other.data() + (level == 1 ? offsetof(PRINTER_INFO_1W, pName) : 0), sizeof name);
    EXPECT_EQ(Str(name), kPrinter) << level;
  }
  DWORD needed = 0;
  // The unsupported level has to be reported even though no buffer is given, so the level is
  // judged before the size.
  EXPECT_FALSE(GetPrinterW(h, 3, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_LEVEL);
  ClosePrinter(h);
}

TEST_F(SpoolerTest, DriverInformationNamesTheDescriptionInTheDriverFolder) {
  HANDLE h = Open(u"office a4");
  auto block = TwoCalls([&](BYTE* b, DWORD cb, DWORD* n) { return GetPrinterDriverW(h, nullptr, 3, b, cb, n); });
  DRIVER_INFO_3W info;
  std::memcpy(&info, block.data(), sizeof info);
  EXPECT_EQ(info.cVersion, 3u);
  EXPECT_EQ(Str(info.pName), kDriver);
  EXPECT_EQ(Str(info.pEnvironment), u"Windows x64");
  EXPECT_EQ(Str(info.pDataFile), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\placeholder.zpd");
  EXPECT_EQ(Str(info.pDriverPath), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\zolpgr.dll");
  EXPECT_EQ(info.pHelpFile, nullptr);
  // The data file is really there, where the driver's Windows path points.
  std::string host;
  // The path is translated back to the host's file system, where drive C: is the folder "c" below
  // the test's root.
  ASSERT_TRUE(zolp::MapPath(info.pDataFile, host));
  EXPECT_TRUE(std::filesystem::is_regular_file(host));
  EXPECT_EQ(host, root() + "/c/Windows/System32/spool/drivers/x64/3/placeholder.zpd");

  // Here the environment is named, while the level 3 query passed null for it. Both must lead to
  // the same data file.
  auto level2 = TwoCalls([&](BYTE* b, DWORD cb, DWORD* n) { return GetPrinterDriverW(h, u"Windows x64", 2, b, cb, n); });
  DRIVER_INFO_2W info2;
  std::memcpy(&info2, level2.data(), sizeof info2);
  EXPECT_EQ(Str(info2.pDataFile), Str(info.pDataFile));
  EXPECT_TRUE(Inside(level2, info2.pConfigFile, 2));

  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterDriverW(h, u"Windows NT x86", 3, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_UNKNOWN_PRINTER_DRIVER);
  // This call returns a bare string and no record, so the block is read as text from its first
  // byte. The folder is the one above the "3" that the driver's files are in.
  auto dir = TwoCalls([&](BYTE* b, DWORD cb, DWORD* n) { return GetPrinterDriverDirectoryW(nullptr, nullptr, 1, b, cb, n); });
  EXPECT_EQ(Str(reinterpret_cast<LPCWSTR>(dir.data())), u"C:\\Windows\\System32\\spool\\drivers\\x64");
  ClosePrinter(h);
}

TEST_F(SpoolerTest, OpenFindsNamesWhateverTheirCaseAndRefusesUnknownOnes) {
  // Case is ignored but nothing else is: a trailing blank makes another name, and an empty or null
  // name opens nothing.
  struct Case {
    const char16_t* name;
    bool opens;
  } cases[] = {
      {u"Office A4", true},
      {u"OFFICE a4", true},
      {u"Office A3", false},
      {u"", false},
      {nullptr, false},
      {u"Office A4 ", false},
      {u"..\\Office A4", false},
  };
  for (const auto& c : cases) {
    // The handle starts as a non-null value so that the check for null below proves the failing
    // call cleared it.
    HANDLE h = reinterpret_cast<HANDLE>(1);
    SetLastError(0);
    EXPECT_EQ(OpenPrinterW(c.name, &h, nullptr), c.opens ? TRUE : FALSE) << (c.name ? zolp::Utf16ToUtf8(c.name) : "null");
    if (c.opens) {
      EXPECT_TRUE(ClosePrinter(h));
    } else {
      EXPECT_EQ(h, nullptr);
      EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PRINTER_NAME);
    }
  }
}

TEST_F(SpoolerTest, ClosedAndForeignHandlesFailWithInvalidHandle) {
  HANDLE first = Open(kPrinter);
  ASSERT_TRUE(ClosePrinter(first));
  HANDLE second = Open(kPrinter);
  EXPECT_NE(first, second);  // never reused
  DWORD needed = 0, type = 0;
  BYTE data[4];
  // Three kinds of bad handle: one already closed, null, and a made-up number.
  for (HANDLE stale : {first, static_cast<HANDLE>(nullptr), reinterpret_cast<HANDLE>(0x7777)}) {
    SetLastError(0);
    EXPECT_FALSE(ClosePrinter(stale));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    SetLastError(0);
    EXPECT_FALSE(GetPrinterW(stale, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    // The printer-data functions return their error code directly, so here the result is compared
    // and not GetLastError.
    EXPECT_EQ(GetPrinterDataW(stale, u"x", &type, data, 4, &needed), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetPrinterDataW(stale, u"x", REG_DWORD, data, 4), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_EQ(DeletePrinterDataW(stale, u"x"), (DWORD)ERROR_INVALID_HANDLE);
  }
  // A token is not a printer, and a printer handle is not closed by CloseHandle.
  HANDLE token = RevertToPrinterSelf();
  EXPECT_FALSE(GetPrinterW(token, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  // Impersonating uses the token up, which is why the same call fails the second time.
  EXPECT_TRUE(ImpersonatePrinterClient(token));
  EXPECT_FALSE(ImpersonatePrinterClient(token));
  // The refused CloseHandle must leave the printer handle usable; ClosePrinter succeeding on it
  // afterwards shows that.
  EXPECT_FALSE(CloseHandle(second));
  EXPECT_TRUE(ClosePrinter(second));
}

TEST_F(SpoolerTest, AdministerAccessOnlyForAdministrators) {
  HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
  EXPECT_TRUE(ClosePrinter(h));
  SetUser("clerk", "Users");
  // Administer access on its own is enough to be refused, as are the full and generic masks that
  // include it.
  for (DWORD access : {DWORD(PRINTER_ALL_ACCESS), DWORD(PRINTER_ACCESS_ADMINISTER), 0x10000000u /* GENERIC_ALL */}) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    HANDLE denied = nullptr;
    EXPECT_FALSE(OpenPrinterW(kPrinter, &denied, &defaults)) << access;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  }
  // An ordinary user may still open the printer for use, but publishing through that handle is
  // refused.
  HANDLE use = Open(kPrinter, PRINTER_ACCESS_USE);
  PRINTER_INFO_7W publish{nullptr, DSPRINT_UPDATE};
  EXPECT_FALSE(SetPrinterW(use, 7, reinterpret_cast<BYTE*>(&publish), 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  ClosePrinter(use);
}

TEST_F(SpoolerTest, SetPrinterStoresAttributesAndTheDefaultDevmode) {
  HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
  PRINTER_INFO_2W info;
  std::vector<BYTE> block = QueryPrinterInfo2(h, &info);
  EXPECT_EQ(info.pDevMode, nullptr);
  auto devmode = MakeDevmode(DMPAPER_LETTER, 16);
  // Just the DEVMODE pointer and the attributes are replaced. The record's other strings still
  // point into block, so block has to live until SetPrinterW has returned.
  info.pDevMode = reinterpret_cast<LPDEVMODEW>(devmode.data());
  info.Attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
  ASSERT_TRUE(SetPrinterW(h, 2, reinterpret_cast<BYTE*>(&info), 0));
  ClosePrinter(h);

  // Another handle sees both; a DEVMODE whose sizes lie is refused.
  h = Open(kPrinter, PRINTER_ALL_ACCESS);
  block = QueryPrinterInfo2(h, &info);
  EXPECT_EQ(info.Attributes, DWORD(PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI));
  ASSERT_NE(info.pDevMode, nullptr);
  EXPECT_EQ(info.pDevMode->dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(std::memcmp(info.pDevMode, devmode.data(), devmode.size()), 0);
  // The stated size of 10 bytes is smaller than the 220-byte structure. The buffer itself is
  // whole, so the refusal comes from the field and not from missing memory.
  std::vector<BYTE> bad = MakeDevmode(DMPAPER_A4, 0);
  WORD tiny = 10;
  std::memcpy(bad.data() + offsetof(DEVMODEW, dmSize), &tiny, 2);
  info.pDevMode = reinterpret_cast<LPDEVMODEW>(bad.data());
  EXPECT_FALSE(SetPrinterW(h, 2, reinterpret_cast<BYTE*>(&info), 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  ClosePrinter(h);
}

// Printer queries are answered from what this process read before while
// the store is unchanged; a change made by another process is seen at once.
TEST_F(SpoolerTest, PrinterChangesOfAnotherProcessAreSeenByTheNextQuery) {
  HANDLE h = Open(kPrinter);
  // The comment is copied into a string of its own because block is freed when the lambda returns.
  // A paper size of 0 stands for no stored DEVMODE.
  auto query = [&] {
    PRINTER_INFO_2W info;
    std::vector<BYTE> block = QueryPrinterInfo2(h, &info);
    return std::tuple(Str(info.pComment), info.cJobs, info.pDevMode ? info.pDevMode->dmPaperSize : short(0));
  };
  EXPECT_EQ(query(), std::tuple(std::u16string(), DWORD(0), short(0)));
  // Asked a second time so that this process already holds an answer when the child changes the
  // store.
  EXPECT_EQ(query(), std::tuple(std::u16string(), DWORD(0), short(0)));
  // The child reports through its exit code, since a failed expectation there would not reach the
  // parent. It leaves with _exit so that it does not run the exit handlers it inherited from the
  // test process.
  pid_t pid = fork();
  if (pid == 0) {
    zolp::PrinterRecord r;
    bool ok = zolp::LoadPrinter(kPrinter, r);
    r.comment = u"second floor";
    zolp::JobRecord job;
    job.document = u"report";
    ok = ok && zolp::SavePrinter(r) && zolp::AddJob(kPrinter, job) &&
         zolp::SavePrinterDevmode(kPrinter, MakeDevmode(DMPAPER_LETTER, 0));
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The three values come from three separate saves in the child: the printer record, the job and
  // the DEVMODE.
  EXPECT_EQ(query(), std::tuple(std::u16string(u"second floor"), DWORD(1), short(DMPAPER_LETTER)));
  // And a change of this process.
  ASSERT_TRUE(zolp::SavePrinterDevmode(kPrinter, {}));
  EXPECT_EQ(std::get<2>(query()), short(0));
  ClosePrinter(h);
}

TEST_F(SpoolerTest, NamesThatTryToLeaveTheirFolderStayInside) {
  const char16_t* names[] = {u"..\\..\\x", u"a/b", u"..", u".", u"x/../../y", u"%2E%2E", u"\\\\Server\\Shared One"};
  for (const char16_t* name : names) {
    ASSERT_TRUE(AddNamed(name));
    std::filesystem::path folder = zolp::PrinterFolderPath(name);
    // The parent must be exactly the printers folder, so a name with separators in it has become a
    // single path component.
    EXPECT_EQ(folder.parent_path(), std::filesystem::path(root()) / "printers");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "printer.ini"));
    HANDLE h = Open(name, PRINTER_ALL_ACCESS);
    DWORD v = 7;
    // Value names are escaped the same way inside the printer's folder.
    EXPECT_EQ(SetPrinterDataW(h, u"..\\..\\..\\..\\escaped", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), 0u);
    EXPECT_EQ(SetPrinterDataExW(h, u"../..", u"/", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), 0u);
    ClosePrinter(h);
  }
  // Every file the store made is below a printer's folder (or is a lock
  // file of its writers); "%2E%2E" and ".." are two printers.
  for (const auto& e : std::filesystem::recursive_directory_iterator(root())) {
    std::string p = e.path().string();
    EXPECT_TRUE(p.rfind(root() + "/printers", 0) == 0 || p.rfind(root() + "/c", 0) == 0 ||
                p.rfind(root() + "/locks", 0) == 0 || p == rootPath("machine.ini"))
        << p;
  }
  // Seven names and the printer that was there before make eight. Two names sharing a folder would
  // lower the count.
  EXPECT_EQ(zolp::ListPrinters().size(), std::size(names) + 1);
  zolp::PrinterRecord connection;
  // The connection is found in another case than it was added with, yet its server name keeps the
  // original spelling.
  ASSERT_TRUE(zolp::LoadPrinter(u"\\\\SERVER\\shared one", connection));
  EXPECT_EQ(connection.serverName, u"\\\\Server");
  EXPECT_EQ(connection.attributes, (DWORD)PRINTER_ATTRIBUTE_NETWORK);
  // Names the spooler would never accept are refused, not stored.
  for (const char16_t* bad : {u"", u"a,b", u"tab\there", u"\\\\server", u"\\\\server\\a\\b", u"\\\\\\x"}) {
    // The names fail for being empty, holding a comma or a control character, or being a network
    // path with too few, too many or empty parts.
    EXPECT_FALSE(AddNamed(bad)) << zolp::Utf16ToUtf8(bad);
  }
}

TEST_F(SpoolerTest, LongNamesAreHashedAndStillDistinct) {
  // The two names differ in their last character alone, so merely cutting them to the length limit
  // would give both the same folder.
  std::u16string a(200, u'n'), b = a;
  b.back() = u'm';
  for (const auto& name : {a, b}) {
    ASSERT_TRUE(AddNamed(name));
    EXPECT_LE(zolp::EscapeStorageName(name).size(), 120u);
  }
  EXPECT_NE(zolp::PrinterFolderPath(a), zolp::PrinterFolderPath(b));
  HANDLE h = Open(a.c_str());
  EXPECT_TRUE(ClosePrinter(h));
}

TEST_F(SpoolerTest, FormsAreTheStandardFormsInPaperOrder) {
  HANDLE h = Open(kPrinter);
  // The lambda captures count by reference, so after TwoCalls it holds what the last, successful
  // call wrote.
  DWORD count = 99;
  auto block = TwoCalls([&](BYTE* b, DWORD cb, DWORD* n) { return EnumFormsW(h, 1, b, cb, n, &count); });
  ASSERT_GE(count, 47u);
  // Sizes are in thousandths of a millimetre: Letter is 8.5 inches wide, 8.5 x 25.4 = 215.9 mm,
  // hence 215900.
  struct Case {
    short paper;
    const char16_t* name;
    LONG cx, cy;
  } cases[] = {
      {DMPAPER_LETTER, u"Letter", 215900, 279400},
      {DMPAPER_LEGAL, u"Legal", 215900, 355600},
      {DMPAPER_EXECUTIVE, u"Executive", 184150, 266700},
      {DMPAPER_A3, u"A3", 297000, 420000},
      {DMPAPER_A4, u"A4", 210000, 297000},
      {DMPAPER_A5, u"A5", 148000, 210000},
      {DMPAPER_B4, u"B4 (JIS)", 257000, 364000},
      {DMPAPER_B5, u"B5 (JIS)", 182000, 257000},
      {DMPAPER_ENV_10, u"Envelope #10", 104775, 241300},
      {DMPAPER_ENV_DL, u"Envelope DL", 110000, 220000},
  };
  for (const auto& c : cases) {
    FORM_INFO_1W form;
    // Paper numbers start at 1 and the records at 0, so A4, paper 9, is the record at index 8.
    // This works just as long as the forms are listed in paper order without gaps.
    std::memcpy(&form, block.data() + (c.paper - 1) * sizeof(FORM_INFO_1W), sizeof form);
    EXPECT_EQ(Str(form.pName), c.name);
    EXPECT_EQ(form.Size.cx, c.cx);
    EXPECT_EQ(form.Size.cy, c.cy);
    EXPECT_EQ(form.ImageableArea.right, c.cx);
    EXPECT_EQ(form.Flags, (DWORD)FORM_BUILTIN);
    EXPECT_TRUE(Inside(block, form.pName, 2));
  }
  ClosePrinter(h);
}

TEST_F(SpoolerTest, JobsRegisteredForThePrinterAnswerGetJob) {
  zolp::JobRecord job;
  job.document = u"Report.docx";
  job.userName = u"clerk";
  job.totalPages = 3;
  job.submittedMs = 1700000000123;  // 2023-11-14 22:13:20.123 UTC
  job.devmode = MakeDevmode(DMPAPER_A5, 8);
  ASSERT_TRUE(zolp::AddJob(kPrinter, job));
  zolp::JobRecord second;
  ASSERT_TRUE(zolp::AddJob(kPrinter, second));
  // AddJob writes the new id back into the record it is given, and ids follow one another.
  EXPECT_EQ(second.id, job.id + 1);

  HANDLE h = Open(kPrinter);
  auto one = TwoCalls([&](BYTE* b, DWORD cb, DWORD* n) { return GetJobW(h, job.id, 1, b, cb, n); });
  JOB_INFO_1W info1;
  std::memcpy(&info1, one.data(), sizeof info1);
  EXPECT_EQ(Str(info1.pUserName), u"clerk");
  EXPECT_EQ(Str(info1.pDatatype), u"RAW");
  // Positions count from 1, and this job was added before the other.
  EXPECT_EQ(info1.Position, 1u);
  EXPECT_EQ(info1.TotalPages, 3u);
  EXPECT_EQ(info1.Submitted.wYear, 2023);
  EXPECT_EQ(info1.Submitted.wMilliseconds, 123);

  auto two = TwoCalls([&](BYTE* b, DWORD cb, DWORD* n) { return GetJobW(h, job.id, 2, b, cb, n); });
  JOB_INFO_2W info2;
  std::memcpy(&info2, two.data(), sizeof info2);
  EXPECT_EQ(Str(info2.pDocument), u"Report.docx");
  // The job record names no driver; the name comes from the printer.
  EXPECT_EQ(Str(info2.pDriverName), kDriver);
  ASSERT_NE(info2.pDevMode, nullptr);
  EXPECT_EQ(info2.pDevMode->dmPaperSize, DMPAPER_A5);

  DWORD needed = 0;
  // An unknown job id is reported as such even with no buffer, and not as a buffer that is too
  // small.
  EXPECT_FALSE(GetJobW(h, 999, 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  ClosePrinter(h);
}

TEST_F(SpoolerTest, PrinterCommandsAndPublishing) {
  zolp::JobRecord job;
  ASSERT_TRUE(zolp::AddJob(kPrinter, job));
  HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
  auto read = [&] {
    DWORD needed = 0;
    GetPrinterW(h, 2, nullptr, 0, &needed);
    std::vector<BYTE> block(needed);
    PRINTER_INFO_2W info{};
    EXPECT_TRUE(GetPrinterW(h, 2, block.data(), needed, &needed));
    std::memcpy(&info, block.data(), sizeof info);
    return std::make_tuple(info.Status, info.Attributes, info.cJobs);
  };
  EXPECT_EQ(read(), std::make_tuple(0u, DWORD(PRINTER_ATTRIBUTE_LOCAL), 1u));
  // At level 0 there is no record: the last argument carries the command.
  EXPECT_TRUE(SetPrinterW(h, 0, nullptr, PRINTER_CONTROL_PAUSE));
  EXPECT_EQ(std::get<0>(read()), DWORD(PRINTER_STATUS_PAUSED));
  EXPECT_TRUE(SetPrinterW(h, 0, nullptr, PRINTER_CONTROL_RESUME));
  EXPECT_TRUE(SetPrinterW(h, 0, nullptr, PRINTER_CONTROL_PURGE));
  // One read checks both commands before it: status 0 shows that resuming cleared the pause, and
  // the job count of 0 that purging removed the job.
  EXPECT_EQ(read(), std::make_tuple(0u, DWORD(PRINTER_ATTRIBUTE_LOCAL), 0u));
  EXPECT_FALSE(SetPrinterW(h, 0, nullptr, 99));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PRINTER_COMMAND);

  // The rows build on each other and must stay in this order: publishing sets the bit, updating
  // keeps it, unpublishing clears it, and the unknown action fails and changes nothing.
  struct Case {
    DWORD action;
    BOOL ok;
    DWORD attributes;
  } cases[] = {
      {DSPRINT_PUBLISH, TRUE, PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_PUBLISHED},
      {DSPRINT_UPDATE, TRUE, PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_PUBLISHED},
      {DSPRINT_UNPUBLISH, TRUE, PRINTER_ATTRIBUTE_LOCAL},
      {0x40, FALSE, PRINTER_ATTRIBUTE_LOCAL},
  };
  for (const auto& c : cases) {
    PRINTER_INFO_7W info{nullptr, c.action};
    EXPECT_EQ(SetPrinterW(h, 7, reinterpret_cast<BYTE*>(&info), 0), c.ok) << c.action;
    EXPECT_EQ(std::get<1>(read()), c.attributes) << c.action;
  }
  ClosePrinter(h);
}
