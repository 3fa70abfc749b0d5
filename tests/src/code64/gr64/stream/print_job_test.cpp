// Print jobs through the graphics library to the spool helper, read back
// with the stream checker.
#include <fstream>
#include <functional>
#include <iterator>
#include "graphics_fixture.h"
#include "persistence/companions/plugins.h"
#include "settings/library/global_memory.h"
#include "stream_reader.h"

namespace {

// Plays whole print jobs through the Host calls, which take the engine's part, and then judges
// them by what the spool helper left behind. The data goes from a queued job through the graphics
// library to the helper, which writes the stream to output_ and a log of its calls beside it; Read
// parses the first and Calls returns the second. Settings, helper scripts and companion files are
// put in place before Device(), and changes to the device record come between Device() and
// HostStartDoc. A normal job then runs StartDoc, a StartPage and SendPage pair per page, and
// EndDoc, and the file is read only afterwards.
class PrintJobTest : public GraphicsTest {
 protected:
  // The base fixture is set up before rootPath is used. The empty script gives every test a helper
  // without faults; a test that wants one calls Script again before it makes its device.
  void SetUp() override {
    GraphicsTest::SetUp();
    output_ = rootPath("job.zolp");
    Script("");
  }

  // The spool helper's scripted faults; the job itself names its output.
  void Script(const std::string& faults) { ASSERT_TRUE(ScriptCompanionAnswer("ZA5ZE124", faults)); }

  // The queue entry carries the output path, and zolp::AddJob hands back the job's id in the same
  // record. A failed add is reported but does not stop the test, so the id is returned in either
  // case.
  DWORD AddJob(const std::u16string& document) {
    zolp::JobRecord job;
    job.document = document;
    job.outputFile = output_;
    EXPECT_TRUE(zolp::AddJob(kPrinter, job));
    return job.id;
  }

  // A job of `pages` empty pages; false when a call failed.
  bool PrintJob(zolp::DeviceContextHost* dc, int pages, const std::u16string& document = u"Report",
                const std::function<void(Pdev*)>& beforeStart = nullptr) {
    DWORD id = AddJob(document);
    // The hook runs after the device exists and before the document starts, the point where a test
    // can change the device record and have the change in force for the job headers.
    if (beforeStart) beforeStart(RecordOf(dc));
    if (!zolp::HostStartDoc(*dc, document.c_str(), id)) return false;
    // The first failed call ends the job at once without HostEndDoc. Tests that need to go on
    // after a failure make the Host calls themselves.
    for (int i = 0; i < pages; ++i)
      if (!zolp::HostStartPage(*dc) || !zolp::HostSendPage(*dc)) return false;
    return zolp::HostEndDoc(*dc, 0);
  }

  // Stream faults are reported as expectations, so a damaged stream is still returned. A test that
  // indexes into blocks or pages should first be sure that they are there.
  zolpstream::Stream Read() {
    zolpstream::Stream s;
    EXPECT_TRUE(zolpstream::ReadStreamFile(output_, s));
    EXPECT_TRUE(s.faults.empty()) << ::testing::PrintToString(s.faults);
    return s;
  }

  // The log holds one call per line, such as "Write 20" with the byte count. A missing log reads
  // as an empty string.
  std::string Calls() {
    std::ifstream in(output_ + ".calls");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Text of the first 0xF4 block, thus of the first page only. Without such a block the result is
  // empty, and the caller's search fails as an ordinary expectation.
  static std::string PageHeader(const zolpstream::Stream& s) {
    for (const auto& b : s.blocks)
      if (b.type == 0xF4) return s.Text(b);
    return {};
  }
  static std::string JobHeader(const zolpstream::Stream& s) { return s.blocks.empty() ? "" : s.Text(s.blocks[0]); }

  std::string output_;
};

// The settings blob is wanted when the printer's settings ask for it
// (zdmFrontFunc, which a DEVMODE cannot change) and the job's allow it.
void WantSettingsBlob(Pdev* pdev) { SetOptionValue(pdev->settingsContext, kField_zdmFrontFunc, 0x100); }

// Pins the block order of a full job, the exact name line and the sequence of helper calls. Both
// preview settings and the hook are in place because the test expects the 0xF7 settings blob.
TEST_F(PrintJobTest, TwoPageJobNamedReport) {
  Set(kField_zdmPreviewPrint, 1);
  Set(kField_zdmTAInstalled, 1);
  auto* dc = Device();
  ASSERT_NE(dc, nullptr);
  ASSERT_TRUE(PrintJob(dc, 2, u"Report", WantSettingsBlob));
  zolpstream::Stream s = Read();
  // The job's own blocks come before the pages: the header text, the job name and the settings
  // blob. The indexes used below rest on this order, so the first page's header is block 3.
  EXPECT_EQ(s.jobBlockTypes, (std::vector<uint8_t>{0xF3, 0xF3, 0xF7}));
  ASSERT_EQ(s.pages.size(), 2u);
  for (const auto& page : s.pages) {
    EXPECT_EQ(page.blockTypes, (std::vector<uint8_t>{0xF4, 0xF0, 0xF5, 0xF1}));
    ASSERT_EQ(page.records.size(), 2u);
    EXPECT_EQ(page.xResolution, 600);
  }
  EXPECT_EQ(s.Text(s.blocks[1]), "@PJL SET JOBNAME = \"Report\"\r\n");
  // 20 bytes up to and including the opening quote, 6 for Report, then the closing quote and the
  // line break: 20 + 6 + 3 = 29.
  EXPECT_EQ(s.blocks[1].length, 29u);
  EXPECT_EQ(s.blocks[2].length, 1236u);
  // rfind with position 0 can match only at the start, so a result of 0 means that the text begins
  // with this prefix.
  EXPECT_EQ(JobHeader(s).rfind("\x1B%-12345X@PJL JOB\r\n", 0), 0u);
  // Page end: record-data header and records, the trailer block; the second
  // page: its header block and the empty block; the end of the document.
  std::string trailer = std::to_string(8 + s.blocks.back().length);
  // The 8 is the size of a block's own header, which goes out in the same write as the payload
  // here. A block with no payload is therefore a "Write 8".
  std::string header = std::to_string(8 + s.blocks[3].length);
  // The comparison starts at the first EndPage, which leaves out the writes of the job headers and
  // the first page start. It also expects the trailers of both pages to have one length, since the
  // value comes from the last block.
  EXPECT_EQ(Calls().substr(Calls().find("EndPage")), "EndPage\nWrite 8\nWrite 20\nWrite " + trailer +
                                                         "\nStartPage\nWrite " + header +
                                                         "\nWrite 8\nEndPage\n"
                                                         "Write 8\nWrite 20\nWrite " +
                                                         trailer + "\nEndDoc\nClose\n");
  EXPECT_EQ(Calls().rfind("StartDoc ", 0), 0u);
}

TEST_F(PrintJobTest, SettingsBlobCarriesNoPasswords) {
  // A text setting is passed as the address of its characters. The buffer is zero-filled and lives
  // only for this call, and strcpy does not check the size, so the text may have at most 259
  // characters.
  auto setText = [&](uint16_t field, const char* text) {
    char buffer[260] = {};
    std::strcpy(buffer, text);
    Set(field, uint64_t(reinterpret_cast<uintptr_t>(buffer)));
  };
  setText(kField_zdmJOBPassword, "1234");
  setText(kField_zdmStoredPassword, "5678");
  setText(kField_zdmUserCode, "42");
  Set(kField_zdmPreviewPrint, 1);
  Set(kField_zdmTAInstalled, 1);
  auto* dc = Device();
  ASSERT_NE(dc, nullptr);
  ASSERT_TRUE(PrintJob(dc, 1, u"Report", WantSettingsBlob));
  zolpstream::Stream s = Read();
  ASSERT_EQ(s.blocks[2].type, 0xF7);
  std::string blob = s.Text(s.blocks[2]);
  EXPECT_EQ(blob.find("1234"), std::string::npos);
  EXPECT_EQ(blob.find("5678"), std::string::npos);
  // The user code is no password and has to be there. Finding it shows that text settings do reach
  // the blob in readable form, which gives the two searches above their meaning.
  EXPECT_NE(blob.find("42"), std::string::npos);
}

TEST_F(PrintJobTest, ShortWriteFailsLaterPagesAndDrawing) {
  // The helper takes only 10 bytes, so the first write of the job falls short.
  Script("accept=10\n");
  auto* dc = Device();
  ASSERT_NE(dc, nullptr);
  // The document still starts; the short write shows only at the first HostStartPage. From then on
  // the failure sticks, and drawing and another page start are refused too.
  ASSERT_TRUE(zolp::HostStartDoc(*dc, u"Report", AddJob(u"Report")));
  EXPECT_FALSE(zolp::HostStartPage(*dc));
  RECTL r{0, 0, 10, 10};
  // The driver's hook table holds functions of no particular type, so the pointer is cast back to
  // the signature of DrvBitBlt before the call. The parameter list must match that entry point
  // exactly.
  auto bitBlt = reinterpret_cast<BOOL (*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*,
                                          BRUSHOBJ*, POINTL*, ROP4)>(
      reinterpret_cast<void (*)()>(driver_.hooks[INDEX_DrvBitBlt]));
  // 0xF0F0 is the pattern copy, an operation that reads no source, hence the null source and mask
  // surfaces.
  EXPECT_FALSE(bitBlt(zolp::HostSurface(*dc), nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr,
                      nullptr, 0xF0F0));
  EXPECT_FALSE(zolp::HostStartPage(*dc));
  // Ending the document succeeds even after the failure, so the engine can still close the job.
  EXPECT_TRUE(zolp::HostEndDoc(*dc, 0));
}

TEST_F(PrintJobTest, DocumentNameWithLineBreaksStaysOneLine) {
  auto* dc = Device();
  ASSERT_NE(dc, nullptr);
  // The spooler keeps no such name: the document name comes from the engine.
  ASSERT_TRUE(zolp::HostStartDoc(*dc, u"Q3\r\n@PJL SET \"X\"\x1B", AddJob(u"")));
  ASSERT_TRUE(zolp::HostStartPage(*dc) && zolp::HostSendPage(*dc) && zolp::HostEndDoc(*dc, 0));
  zolpstream::Stream s = Read();
  ASSERT_GE(s.blocks.size(), 2u);
  // Carriage return, line feed, double quote and escape each become one apostrophe. Left as they
  // were, the quote would end the name early and the line break would make the rest a PJL command
  // of its own.
  EXPECT_EQ(s.Text(s.blocks[1]), "@PJL SET JOBNAME = \"Q3''@PJL SET 'X''\"\r\n");
}

TEST_F(PrintJobTest, LongJobNameIsCut) {
  auto* dc = Device();
  ASSERT_NE(dc, nullptr);
  ASSERT_TRUE(PrintJob(dc, 1, std::u16string(300, u'n')));
  zolpstream::Stream s = Read();
  // 20 bytes before the name and 3 after it leave 232 for the name, so 300 letters are cut to 232:
  // 20 + 232 + 3 = 255.
  EXPECT_EQ(s.blocks[1].length, 255u);
}

TEST_F(PrintJobTest, LongJobNameNeverSplitsADoubleByteCharacter) {
  // The whole file is replaced, which is why the user section is written again along with code
  // page 932. In that code page U+3042 takes two bytes.
  std::ofstream(rootPath("machine.ini"), std::ios::trunc)
      << "[user]\nName=admin\nGroups=Administrators,Users\n[locale]\nACP=932\n";
  auto* dc = Device();
  ASSERT_NE(dc, nullptr);
  // Byte 232 of the name is the lead byte of a double-byte character.
  ASSERT_TRUE(PrintJob(dc, 1, std::u16string(231, u'n') + u"\u3042\u3042"));
  zolpstream::Stream s = Read();
  // The limit of 232 bytes would leave half a character after the 231 letters, so the cut falls
  // before it and the line has 254 bytes, one fewer than a full one.
  EXPECT_EQ(s.blocks[1].length, 20u + 231u + 3u);
}

TEST_F(PrintJobTest, PageStartedTwiceHasOneHeader) {
  auto* dc = Device();
  ASSERT_NE(dc, nullptr);
  ASSERT_TRUE(zolp::HostStartDoc(*dc, u"Report", AddJob(u"Report")));
  ASSERT_TRUE(zolp::HostStartPage(*dc));
  // The second start comes with no HostSendPage between. It must succeed yet add neither a page
  // header nor records: the page ends with the same two records as one started once.
  ASSERT_TRUE(zolp::HostStartPage(*dc));
  ASSERT_TRUE(zolp::HostSendPage(*dc));
  ASSERT_TRUE(zolp::HostEndDoc(*dc, 0));
  zolpstream::Stream s = Read();
  ASSERT_EQ(s.pages.size(), 1u);
  EXPECT_EQ(s.pages[0].records.size(), 2u);
}

TEST_F(PrintJobTest, PassThroughJobDropsItsFirstPage) {
  Set(kField_zdmLiaset, 1);
  auto* dc = Device();
  ASSERT_NE(dc, nullptr);
  // Both pages report success although only one reaches the file; dropping a page is not a
  // failure.
  ASSERT_TRUE(PrintJob(dc, 2));
  zolpstream::Stream s = Read();
  std::vector<uint8_t> types;
  for (const auto& b : s.blocks) types.push_back(b.type);
  // The two job blocks are kept and one set of page blocks follows. No 0xF7 block appears, as this
  // job does not ask for the settings blob.
  EXPECT_EQ(types, (std::vector<uint8_t>{0xF3, 0xF3, 0xF4, 0xF0, 0xF5, 0xF1}));
}

// The printer's output-filter plug-ins as the plug-in registry would list them.
PluginList* FilterPluginList(const std::string& installPath, uint32_t forceRaw) {
  // All the pieces come from AllocZeroed, and the tests hand the list to the device record without
  // freeing it themselves.
  auto* list = static_cast<PluginList*>(AllocZeroed(sizeof(PluginList)));
  list->count = 1;
  list->items = static_cast<PluginDescriptor**>(AllocZeroed(sizeof(PluginDescriptor*)));
  auto* d = static_cast<PluginDescriptor*>(AllocZeroed(sizeof(PluginDescriptor)));
  // The extra byte stays zero because only size() bytes are copied, and so it ends the path.
  d->installPath = static_cast<char*>(AllocZeroed(installPath.size() + 1));
  std::memcpy(d->installPath, installPath.data(), installPath.size());
  d->forceRaw = forceRaw;
  list->items[0] = d;
  return list;
}

TEST_F(PrintJobTest, StreamLeavesThroughAnOutputFilterPlugin) {
  ASSERT_TRUE(PlaceCompanion("ZolpFilter.dll", u"C:\\Plugins"));
  std::string filterOutput = rootPath("filter.zolp");
  ASSERT_TRUE(ScriptCompanionAnswer("ZolpFilter", "output=" + filterOutput));
  auto* dc = Device();
  ASSERT_NE(dc, nullptr);
  // The list and the switch are both set before the document starts.
  ASSERT_TRUE(PrintJob(dc, 2, u"Report", [](Pdev* pdev) {
    pdev->filterPlugins = FilterPluginList("C:\\Plugins\\ZolpFilter.dll", 0);
    pdev->useFilters = 1;
  }));
  zolpstream::Stream s;
  ASSERT_TRUE(zolpstream::ReadStreamFile(filterOutput, s));
  EXPECT_TRUE(s.faults.empty()) << ::testing::PrintToString(s.faults);
  EXPECT_EQ(s.pages.size(), 2u);
  std::ifstream in(filterOutput + ".calls");
  // The extra parentheses keep this line from being read as the declaration of a function.
  std::string calls((std::istreambuf_iterator<char>(in)), {});
  // The library list: the plug-in, then the spool helper's full path.
  EXPECT_EQ(calls.rfind("Open C:\\Plugins\\ZolpFilter.dll C:\\", 0), 0u) << calls;
  // The helper's path is the last on the Open line, so a line break and then StartDoc must follow
  // it directly.
  EXPECT_NE(calls.find("ZA5ZE124.DLL\nStartDoc "), std::string::npos) << calls;
  EXPECT_NE(calls.find("EndDoc\nClose\n"), std::string::npos) << calls;
  // Nothing reached the spool helper.
  EXPECT_FALSE(std::filesystem::exists(output_));
}

TEST_F(PrintJobTest, PluginThatFailsItsPageEndFailsThePage) {
  ASSERT_TRUE(PlaceCompanion("ZolpFilter.dll", u"C:\\Plugins"));
  ASSERT_TRUE(ScriptCompanionAnswer("ZolpFilter", "output=" + rootPath("filter.zolp") + "\nfail_end_page=1"));
  auto* dc = Device();
  ASSERT_NE(dc, nullptr);
  // Set on the record directly, since this test makes its own Host calls to see which one fails:
  // the page starts, and the failure comes out of HostSendPage.
  RecordOf(dc)->filterPlugins = FilterPluginList("C:\\Plugins\\ZolpFilter.dll", 0);
  RecordOf(dc)->useFilters = 1;
  ASSERT_TRUE(zolp::HostStartDoc(*dc, u"Report", AddJob(u"Report")));
  ASSERT_TRUE(zolp::HostStartPage(*dc));
  EXPECT_FALSE(zolp::HostSendPage(*dc));
  // The engine ends the document of a failed job all the same.
  EXPECT_TRUE(zolp::HostEndDoc(*dc, 0));
}

TEST_F(PrintJobTest, HelperWithoutWriteExportRefusesTheDocument) {
  zolp::PrinterRecord r;
  ASSERT_TRUE(zolp::LoadPrinter(kPrinter, r));
  // The substitute takes the helper's file name in the driver folder before the device is made.
  // Making the device still works; the lack of the export shows at HostStartDoc.
  ASSERT_TRUE(PlaceCompanion("SpoolHelperWithoutWrite.dll", r.driverFolder, "ZA5ZE124.DLL"));
  auto* dc = Device();
  ASSERT_NE(dc, nullptr);
  EXPECT_FALSE(zolp::HostStartDoc(*dc, u"Report", AddJob(u"Report")));
}

// One setting pair and the line each must give: the paper is looked for in the page header, the
// resolution in the job header.
struct HeaderCase {
  short paper;
  short resolution;
  const char* pageLine;
  const char* jobLine;
};

TEST_F(PrintJobTest, HeaderTextFollowsTheSettings) {
  const HeaderCase cases[] = {
      {DMPAPER_A4, 600, "@PJL SET PAPER=A4\r\n", "@PJL SET RESOLUTION=600\r\n"},
      {DMPAPER_LETTER, 600, "@PJL SET PAPER=LETTER\r\n", "@PJL SET RESOLUTION=600\r\n"},
      {DMPAPER_A3, 1200, "@PJL SET PAPER=A3\r\n", "@PJL SET RESOLUTION=1200\r\n"},
  };
  for (const HeaderCase& c : cases) {
    JobDevmode()->dmPaperSize = c.paper;
    // A DEVMODE member counts only when its dmFields bit is set.
    JobDevmode()->dmFields |= DM_PAPERSIZE;
    JobDevmode()->dmPrintQuality = c.resolution;
    JobDevmode()->dmFields |= DM_PRINTQUALITY;
    // Each round needs a new device to pick up the changed DEVMODE. All rounds write to the same
    // path, and PageHeader takes the first page, so the check relies on each job starting the file
    // afresh.
    auto* dc = Device();
    ASSERT_NE(dc, nullptr);
    ASSERT_TRUE(PrintJob(dc, 1));
    zolpstream::Stream s = Read();
    EXPECT_NE(PageHeader(s).find(c.pageLine), std::string::npos) << PageHeader(s);
    EXPECT_NE(JobHeader(s).find(c.jobLine), std::string::npos) << JobHeader(s);
    EXPECT_EQ(PageHeader(s).rfind("PAGE BEGIN\r\n", 0), 0u);
  }
}

TEST_F(PrintJobTest, ResetDuringTheJobWritesTheJobHeaderAgainWithoutTheName) {
  auto* dc = Device();
  ASSERT_NE(dc, nullptr);
  ASSERT_TRUE(zolp::HostStartDoc(*dc, u"Report", AddJob(u"Report")));
  ASSERT_TRUE(zolp::HostStartPage(*dc));
  ASSERT_TRUE(zolp::HostSendPage(*dc));
  std::string error;
  // The reset comes between pages, with no HostEndDoc before it. The document is then started
  // again with job id 0 instead of a new queue entry, and one HostEndDoc closes the whole.
  ASSERT_TRUE(zolp::ResetDeviceContext(*dc, JobDevmode(), kPrinter, printer_, &error)) << error;
  ASSERT_TRUE(zolp::HostStartDoc(*dc, u"Report", 0));
  ASSERT_TRUE(zolp::HostStartPage(*dc));
  ASSERT_TRUE(zolp::HostSendPage(*dc));
  ASSERT_TRUE(zolp::HostEndDoc(*dc, 0));
  zolpstream::Stream s = Read();
  std::vector<uint8_t> types;
  for (const auto& b : s.blocks) types.push_back(b.type);
  // After the first page's four blocks comes a single 0xF3, the repeated job header; a second one
  // would be the name. Both pages are in one file.
  EXPECT_EQ(types, (std::vector<uint8_t>{0xF3, 0xF3, 0xF4, 0xF0, 0xF5, 0xF1, 0xF3, 0xF4, 0xF0, 0xF5, 0xF1}));
  EXPECT_EQ(s.pages.size(), 2u);
}

}  // namespace
