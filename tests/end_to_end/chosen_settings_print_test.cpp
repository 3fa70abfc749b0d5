// What the user chooses is what prints: a setting chosen on the sample
// printer's document sheet (or passed in the application's DEVMODE) goes
// through the real sheet, the DEVMODE the sheet hands back is printed through
// the graphics library, and the stream read back says what was chosen.
#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <winddiui.h>
#include "companions.h"
#include "description/value_checks/devmode_versions.h"
#include "engine/driver_host.h"
#include "engine/host_text_page.h"
#include "files/path_map.h"
#include "settings/catalogue/catalogue.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/records/record_sizes.h"
#include "spooler/printer_store.h"
#include "stream_reader.h"
#include "sync/tick.h"
#include "test_root.h"
#include "text/utf.h"
#include "windows/clipboard_text.h"
#include "windows/window_driver.h"

namespace {

constexpr const char16_t* kSample = u"Sample Office";

// The key the companion protects a job password with (kind 4, the first of
// its two transforms; the second leaves it as it is): 4711 becomes twqq.
constexpr char kPasswordTransformKey[] = "4=@\n";

// Where a field's first byte stands in a whole DEVMODE.
size_t FieldOffset(uint16_t fieldId) {
  const CatalogueTable* table = GetSettingsCatalogue()->fields;
  const auto* rows = static_cast<const FieldDescriptor*>(table->rows);
  for (uint64_t i = 0; i < table->count; ++i)
    if (uint16_t(rows[i].id) == fieldId && rows[i].offset < kDevmodeSize) return rows[i].offset;
  ADD_FAILURE() << "no field " << fieldId << " in the DEVMODE";
  return 0;
}

class ChosenSettingsPrint : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    std::ofstream(rootPath("machine.ini"), std::ios::trunc) << "[user]\nName=admin\nGroups=Administrators,Users\n";
    zolp::PrinterRecord r;
    r.name = kSample;
    r.driverName = u"ZOLP Office 4570";
    std::string error;
    ASSERT_TRUE(zolp::AddPrinter(r, SourcePath("samples/KQ5CE1A0.dat"), &error)) << error;
    ASSERT_TRUE(zolp::LoadPrinter(kSample, r));
    graphicsPath_ = r.driverFolder + u"\\" + r.driverFile;
    uiPath_ = r.driverFolder + u"\\" + r.configFile;
    Copy("lib/zolpgr.so", graphicsPath_);
    Copy("lib/zolpui.so", uiPath_);
    for (const char16_t* bundle : {u"ZA5ZE1us.DLL", u"ZA5ZC1XX.DLL"})
      Copy("resources/" + std::string(bundle, bundle + 12), r.driverFolder + u"\\" + bundle);
    // The package's model list (the models, the stamps a new user starts with)
    // and its default settings package with the presets it lists.
    for (const char* file : {"KQ5CE172.ini", "KQ5CE1DF.zsb", "KQ5CP01.zsd", "KQ5CP02.zsd", "KQ5CP03.zsd",
                             "KQ5CP04.zsd", "KQ5CP05.zsd", "KQ5CP06.zsd", "KQ5CP07.zsd"}) {
      std::string host;
      ASSERT_TRUE(zolp::MapPath(r.driverFolder + u"\\" + zolp::Utf8ToUtf16(file), host));
      std::filesystem::copy_file(SourcePath(std::string("samples/") + file), host,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    ASSERT_TRUE(PlaceCompanion("ZA5ZE124.dll", r.driverFolder, "ZA5ZE124.DLL"));
    // The job-control companion the package puts beside the driver: it keeps
    // the user code that each job takes.
    ASSERT_TRUE(PlaceCompanion("VIDUZ64.dll", r.driverFolder, "VIDUZ64.DLL"));
    // It protects a job's password by its transforms before the job carries
    // it: here a key that turns each digit into a letter.
    std::filesystem::create_directories(rootPath("companions"));
    std::ofstream(rootPath("companions/VIDUZ64.keys"), std::ios::trunc) << kPasswordTransformKey;
    output_ = rootPath("job.zolp");
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kSample), &printer_, nullptr));
    ui_ = LoadLibraryW(uiPath_.c_str());
    ASSERT_TRUE(ui_);
    // What the spooler does when the printer is made: the installation event,
    // then the driver's default DEVMODE, stored as the printer's.
    auto event = reinterpret_cast<BOOL(WINAPI*)(LPWSTR, INT, DWORD, LPARAM)>(GetProcAddress(ui_, "DrvPrinterEvent"));
    auto convert = reinterpret_cast<BOOL(WINAPI*)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD)>(
        GetProcAddress(ui_, "DrvConvertDevMode"));
    ASSERT_TRUE(event && convert);
    ASSERT_TRUE(event(const_cast<LPWSTR>(kSample), PRINTER_EVENT_INITIALIZE, 0, 0));
    std::vector<BYTE> defaults(kDevmodeSize);
    LONG size = LONG(defaults.size());
    ASSERT_TRUE(convert(const_cast<LPWSTR>(kSample), nullptr, reinterpret_cast<DEVMODEW*>(defaults.data()), &size,
                        CDM_DRIVER_DEFAULT));
    ASSERT_TRUE(zolp::SavePrinterDevmode(kSample, defaults));
    sheets_ = reinterpret_cast<PFNPROPSHEETUI>(GetProcAddress(ui_, "DrvDocumentPropertySheets"));
    ASSERT_TRUE(sheets_);
  }

  void TearDown() override {
    zolp::ui::DestroyAllWindows();
    zolp::ui::ResetDriver();
    if (ui_) FreeLibrary(ui_);
    if (printer_) ClosePrinter(printer_);
    MachineRootTest::TearDown();
  }

  static void Copy(const std::string& built, const std::u16string& windowsPath) {
    std::string host;
    ASSERT_TRUE(zolp::MapPath(windowsPath, host));
    std::filesystem::copy_file(BinaryPath(built), host, std::filesystem::copy_options::overwrite_existing);
  }

  // The printer's settings as an application gets them (no sheet).
  std::vector<BYTE> PrinterSettings() {
    std::vector<BYTE> devmode(kDevmodeSize);
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer_;
    header.pszPrinterName = const_cast<LPWSTR>(kSample);
    header.pdmOut = reinterpret_cast<DEVMODEW*>(devmode.data());
    header.fMode = DM_COPY;
    EXPECT_GT(sheets_(nullptr, LPARAM(&header)), 0);
    return devmode;
  }

  // The document sheet on `in`, run by the script and the further steps
  // (then OK): the DEVMODE it hands back.
  // `mode` DM_USER_DEFAULT as well: the printing preferences, whose settings
  // are the user's own for every later job.
  std::vector<BYTE> Sheet(const std::vector<BYTE>& in, const std::string& script,
                          const std::function<void()>& moreSteps = nullptr,
                          DWORD mode = DM_PROMPT | DM_COPY | DM_MODIFY) {
    zolp::ui::ResetDriver();
    std::string error;
    EXPECT_TRUE(zolp::ui::AddScriptText(script + "\n", &error)) << error;
    if (moreSteps) moreSteps();
    EXPECT_TRUE(zolp::ui::AddScriptText("ok\n", &error)) << error;
    std::vector<BYTE> input = in, out(kDevmodeSize);
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer_;
    header.pszPrinterName = const_cast<LPWSTR>(kSample);
    header.pdmIn = reinterpret_cast<DEVMODEW*>(input.data());
    header.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
    header.fMode = mode;
    DWORD result = 0;
    EXPECT_GT(CommonPropertySheetUIW(nullptr, sheets_, LPARAM(&header), &result), 0);
    EXPECT_EQ(zolp::ui::StuckReport(), "");
    for (const std::string& e : zolp::ui::EventLog())
      EXPECT_EQ(e.find("step failed"), std::string::npos) << e;
    return out;
  }

  // A one-page job printed with the DEVMODE, read back; `text`: the page
  // holds lines of text in a TrueType face.
  zolpstream::Stream Print(const std::vector<BYTE>& devmode, bool text = false) {
    zolpstream::Stream stream;
    zolp::GraphicsDriver driver;
    zolp::DeviceContextHost dc;
    std::string error;
    zolp::JobRecord job;
    job.document = u"Chosen";
    job.outputFile = output_;
    EXPECT_TRUE(zolp::AddJob(kSample, job));
    bool ok = zolp::LoadGraphicsDriver(graphicsPath_, driver, &error) &&
              zolp::CreateDeviceContext(driver, reinterpret_cast<const DEVMODEW*>(devmode.data()), kSample, printer_,
                                        dc, &error) &&
              zolp::HostStartDoc(dc, job.document.c_str(), job.id) &&
              zolp::HostPrintPage(dc,
                                  [&](zolp::DeviceContextHost& d) {
                                    zolp::TextPageSpec page;
                                    page.font.family = u"Arial";
                                    return !text || zolp::HostDrawTextPage(d, page, &error);
                                  }) &&
              zolp::HostEndDoc(dc, 0);
    EXPECT_TRUE(ok) << error;
    zolp::DeleteDeviceContext(dc);
    zolp::UnloadGraphicsDriver(driver);
    EXPECT_TRUE(zolpstream::ReadStreamFile(output_, stream));
    EXPECT_TRUE(stream.faults.empty()) << ::testing::PrintToString(stream.faults);
    return stream;
  }

  static std::string Header(const zolpstream::Stream& s, uint8_t type) {
    std::string text;
    for (const zolpstream::Block& b : s.blocks)
      if (b.type == type) text += s.Text(b);
    return text;
  }

  // What a job says: its job and page headers and its pages' records.
  static std::string JobText(const zolpstream::Stream& s) {
    std::string text = Header(s, 0xF3) + Header(s, 0xF4);
    for (const zolpstream::Page& p : s.pages) text.append(p.recordBytes.begin(), p.recordBytes.end());
    return text;
  }

  // The installed printer's printer-data value of an installed option.
  DWORD StoredOption(const char16_t* name) {
    DWORD type = 0, needed = 0, value = 0;
    EXPECT_EQ(GetPrinterDataW(printer_, name, &type, reinterpret_cast<BYTE*>(&value), sizeof value, &needed), 0u)
        << zolp::Utf16ToUtf8(name);
    return value;
  }

  DWORD Capability(WORD which) {
    auto caps = reinterpret_cast<DWORD(WINAPI*)(HANDLE, LPWSTR, WORD, PVOID, PDEVMODEW)>(
        GetProcAddress(ui_, "DrvDeviceCapabilities"));
    return caps ? caps(printer_, const_cast<LPWSTR>(kSample), which, nullptr, nullptr) : 0xFFFFFFFF;
  }

  // What a numeric box shows after keys typed into it (`steps` take the
  // focus there and type; `pasted` is then pasted into it when given), with
  // its selection when `withSelection`, what it shows once left by Tab, and
  // the header of the job printed with what the sheet returned after
  // `finish`. `language`: the sheet's display language (zdmLanguageID) when
  // not 0, as the printer's settings carry it where the driver was installed
  // in that language.
  struct BoxTyped {
    std::string kept, left, header;
  };
  BoxTyped TypeIntoBox(int box, const std::string& steps, const char* pasted, bool withSelection,
                       const std::string& finish, BYTE language = 0) {
    BoxTyped typed;
    auto shown = [box](bool withSelection) {
      const HWND edit = zolp::ui::FindControl(zolp::ui::ModalWindow(), box);
      WCHAR text[64] = {};
      GetWindowTextW(edit, text, 64);
      std::string out = zolp::Utf16ToUtf8(text);
      if (withSelection) {
        DWORD from = 0, to = 0;
        SendMessageW(edit, EM_GETSEL, WPARAM(&from), LPARAM(&to));
        out += " " + std::to_string(from) + "-" + std::to_string(to);
      }
      return out;
    };
    std::vector<BYTE> settings = PrinterSettings();
    if (language) settings[FieldOffset(kField_zdmLanguageID)] = language;
    const std::vector<BYTE> chosen = Sheet(settings, "", [&] {
      std::string error;
      EXPECT_TRUE(zolp::ui::AddScriptText(steps, &error)) << error;
      if (pasted)
        zolp::ui::AddStep("paste", [text = zolp::Utf8ToUtf16(pasted)] {
          ASSERT_TRUE(zolp::PutClipboardText(nullptr, text));
          SendMessageW(GetFocus(), WM_PASTE, 0, 0);
        });
      zolp::ui::Check("typed", [&] { typed.kept = shown(withSelection); });
      EXPECT_TRUE(zolp::ui::AddScriptText("key tab\n", &error)) << error;
      zolp::ui::Check("left", [&] { typed.left = shown(false); });
      EXPECT_TRUE(zolp::ui::AddScriptText(finish + "\n", &error)) << error;
    });
    EXPECT_TRUE(zolp::ui::MessageBoxLog().empty());
    typed.header = Header(Print(chosen), 0xF3);
    return typed;
  }
  // The device sheet, as the printers folder opens it for an administrator.
  void DeviceSheet(const std::string& script, const std::function<void()>& moreSteps = nullptr) {
    zolp::ui::ResetDriver();
    std::string error;
    EXPECT_TRUE(zolp::ui::AddScriptText(script + "\n", &error)) << error;
    if (moreSteps) moreSteps();
    EXPECT_TRUE(zolp::ui::AddScriptText("ok\n", &error)) << error;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE admin = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kSample), &admin, &all));
    auto sheets = reinterpret_cast<PFNPROPSHEETUI>(GetProcAddress(ui_, "DrvDevicePropertySheets"));
    DEVICEPROPERTYHEADER header{sizeof(DEVICEPROPERTYHEADER), 0, admin, const_cast<LPWSTR>(kSample)};
    DWORD result = 0;
    EXPECT_GT(CommonPropertySheetUIW(nullptr, sheets, LPARAM(&header), &result), 0);
    EXPECT_EQ(zolp::ui::StuckReport(), "");
    for (const std::string& e : zolp::ui::EventLog())
      EXPECT_EQ(e.find("step failed"), std::string::npos) << e;
    ClosePrinter(admin);
  }

  // The user's print method as an older driver kept it in the user settings:
  // one the printer files under a user ID (1 Locked Print, 2 Sample Print,
  // 8 Hold Print), with no user ID anywhere (that driver took one without).
  void KeepPrintMethodWithoutUserId(int method) {
    const std::string ini = rootPath("c/_zolp/KQ5CE170.ini");
    std::stringstream text;
    text << std::ifstream(ini, std::ios::binary).rdbuf();
    std::string kept = text.str();
    const std::string section = "[" + zolp::Utf16ToUtf8(kSample) + "]";
    const size_t start = kept.find(section);
    ASSERT_NE(start, std::string::npos) << kept;
    const size_t end = std::min(kept.find("\n[", start), kept.size());
    const size_t at = kept.find("\nPrnMethod=", start);
    const std::string line = "\nPrnMethod=" + std::to_string(method);
    if (at < end) {
      kept.replace(at, kept.find_first_of("\r\n", at + 1) - at, line);
    } else {
      kept.insert(kept.find('\n', start), line);
    }
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << kept;
  }

  // A job printed with what each case's script chose on the document sheet:
  // its header says none of the absent words and each present line.
  struct HeaderCase {
    const char* what;
    std::string script;
    std::vector<const char*> absent;
    std::vector<const char*> present = {};
  };
  void ExpectHeaders(const std::vector<HeaderCase>& cases) {
    for (const HeaderCase& c : cases) {
      const std::string header = Header(Print(Sheet(PrinterSettings(), c.script)), 0xF3);
      for (const char* word : c.absent)
        EXPECT_EQ(header.find(word), std::string::npos) << c.what << ": " << word << "\n"
                                                        << header;
      for (const char* line : c.present)
        EXPECT_NE(header.find(line), std::string::npos) << c.what << ": " << line << "\n"
                                                        << header;
    }
  }

  // The item texts of a combo box of the open dialog, or of the sheet's
  // current page.
  static std::vector<std::string> ComboItems(int id) {
    std::vector<std::string> texts;
    HWND combo = zolp::ui::FindControl(zolp::ui::ModalWindow(), id);
    for (int i = 0, n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0)); i < n; ++i) {
      WCHAR text[128] = {};
      if (SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(i), 0) < LRESULT(std::size(text)))
        SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
      texts.push_back(zolp::Utf16ToUtf8(text));
    }
    return texts;
  }

  // The papers the device capabilities list, for the DEVMODE when one is given.
  struct Papers {
    std::vector<WORD> codes;
    std::vector<std::string> names;
    std::vector<POINT> sizes;
  };
  Papers DevicePapers(std::vector<BYTE>* devmode = nullptr) {
    auto caps = reinterpret_cast<DWORD(WINAPI*)(HANDLE, LPWSTR, WORD, PVOID, PDEVMODEW)>(
        GetProcAddress(ui_, "DrvDeviceCapabilities"));
    Papers p;
    EXPECT_TRUE(caps);
    if (!caps) return p;
    auto* in = devmode ? reinterpret_cast<DEVMODEW*>(devmode->data()) : nullptr;
    const DWORD count = caps(printer_, const_cast<LPWSTR>(kSample), DC_PAPERS, nullptr, in);
    EXPECT_GT(count, 0u);
    EXPECT_LT(count, 100u);
    if (count == 0 || count >= 100) return p;
    p.codes.resize(count);
    std::vector<WCHAR> names(count * 64);
    p.sizes.resize(count);
    EXPECT_EQ(caps(printer_, const_cast<LPWSTR>(kSample), DC_PAPERS, p.codes.data(), in), count);
    EXPECT_EQ(caps(printer_, const_cast<LPWSTR>(kSample), DC_PAPERNAMES, names.data(), in), count);
    EXPECT_EQ(caps(printer_, const_cast<LPWSTR>(kSample), DC_PAPERSIZE, p.sizes.data(), in), count);
    for (DWORD i = 0; i < count; ++i) {
      std::u16string name(names.data() + i * 64, 64);
      p.names.push_back(zolp::Utf16ToUtf8(name.substr(0, name.find(u'\0'))));
    }
    return p;
  }
  // Where `code` stands among `papers`, its name and size (tenths of a
  // millimetre) checked there; papers.codes.size() when it is not listed.
  static size_t ListedPaperIndex(const Papers& papers, WORD code, const std::string& name, LONG width, LONG length) {
    const size_t i = size_t(std::find(papers.codes.begin(), papers.codes.end(), code) - papers.codes.begin());
    if (i == papers.codes.size()) return i;
    EXPECT_EQ(papers.names[i], name) << code;
    EXPECT_EQ(papers.sizes[i].x, width) << code;
    EXPECT_EQ(papers.sizes[i].y, length) << code;
    return i;
  }

  HANDLE printer_ = nullptr;
  HMODULE ui_ = nullptr;
  PFNPROPSHEETUI sheets_ = nullptr;
  std::u16string graphicsPath_, uiPath_;
  std::string output_;
};

DEVMODEW* Public(std::vector<BYTE>& devmode) { return reinterpret_cast<DEVMODEW*>(devmode.data()); }

// The preset a DEVMODE says was chosen: its index, -1 for none.
int PresetIndex(const std::vector<BYTE>& devmode) {
  const CatalogueTable* table = GetSettingsCatalogue()->fields;
  const auto* rows = static_cast<const FieldDescriptor*>(table->rows);
  for (uint64_t i = 0; i < table->count; ++i)
    if (uint16_t(rows[i].id) == kField_zdmPresetNo && rows[i].offset < devmode.size())
      return int8_t(devmode[rows[i].offset]);
  ADD_FAILURE() << "no preset field";
  return -2;
}

// The byte a field holds in a DEVMODE (its first byte for a wider field).
int DevmodeByte(const std::vector<BYTE>& devmode, uint16_t fieldId) {
  const size_t at = FieldOffset(fieldId);
  return at && at < devmode.size() ? devmode[at] : -1;
}

// The word of the job's tray line for a DEVMODE's paper source.
const char* TrayWord(short source) {
  switch (source) {
    case DMBIN_UPPER: return "1";
    case DMBIN_MIDDLE: return "2";
    case DMBIN_MANUAL: return "MANUAL";
    case DMBIN_AUTO: return "AUTO";
    case DMBIN_LARGECAPACITY: return "LCT";
    default: return "?";
  }
}

// A banner 3.55 inches wide and 23.62 long, saved in the custom paper
// dialog for the bypass tray, fed on its long edge: the only tray whose range
// holds it. It takes the first stored custom size's code, and prints to its
// edges.
const std::string kBanner =
    "page 6\nclick 4014\nmouse left 2365\nkey ctrl+a\ntype Banner\ncombo 2217 text Bypass Tray\nclick 2680\n"
    "mouse left 2392\nkey ctrl+a\ntype 23.62\nmouse left 2394\nkey ctrl+a\ntype 3.55\nclick 1017 1\npage 0\n";
const std::string kBannerItem = "Banner(3.55 x 23.62 in.)";
constexpr short kBannerCode = 384;
constexpr uint32_t kBannerWidth = 2130, kBannerLength = 14173;
// A 7 x 10 inch size saved for tray 1, upright, which tray 1 takes.
const std::string kPoster =
    "page 6\nclick 4014\nmouse left 2365\nkey ctrl+a\ntype Poster\ncombo 2217 text Tray 1\nclick 2679\n"
    "mouse left 2392\nkey ctrl+a\ntype 10\n"
    "mouse left 2394\nkey ctrl+a\ntype 7\nclick 1017 1\npage 0\n";
const std::string kPosterItem = "Poster(7.00 x 10.00 in.)";
// The longest and narrowest size the bypass tray takes upright (12 x 5.83
// inches), typed in the dialog of a size for one job.
const std::string kTypedBanner = "mouse left 2683\nkey ctrl+a\ntype 12\nmouse left 2690\nkey ctrl+a\ntype 5.83\n";

// The sample's questions of choices that cannot go with the ones before.
const std::u16string kNoSuchPaper =
    u"The paper source does not take this paper size. Do you want to take the paper from a source that does?";
const std::u16string kLoadBypass = u"Load the paper in the bypass tray before printing.";
const std::u16string kFilmOnBothSides = u"Film cannot be printed on both sides. Do you want to print on plain paper instead?";
const std::u16string kOneSidedFilm =
    u"The media type cannot be printed on both sides. Do you want to turn off duplex printing?";
const std::u16string kNoFinishing =
    u"Envelopes and A5 paper cannot be stapled or punched. Do you want to print without stapling and punching?";

}  // namespace

// The cases of the test below run in shards, each shard a test of its own
// on a printer of its own, so that ctest runs them side by side: shard k
// takes every kChoiceShards-th case from the k-th on, in the table's order.
constexpr int kChoiceShards = 8;
class ChosenSettingsPrintShard : public ChosenSettingsPrint, public ::testing::WithParamInterface<int> {};

// Each setting a user changes, chosen on the sheet or by the application,
// then read back from the job header, the page header and the page record.
TEST_P(ChosenSettingsPrintShard, EachChoiceReachesTheStream) {
  // A user quality of the quality page (135 to 142), switched on and edited:
  // its dialogs open on their first page; their OK asks where to keep it (its
  // own place), which keeps it. Each case edits a quality of its own, so that
  // none starts from what another kept.
  auto userQuality = [](int quality) {
    return "page 5\nclick 2133\nlist 2134 data " + std::to_string(quality) + "\nclick 2136\n";
  };
  // ... on the colour-balance page.
  auto userBalance = [&](int quality) { return userQuality(quality) + "page 1\n"; };
  // A new text stamp and a new overlay, with the further steps in their dialogs.
  auto textStamp = [](const std::string& steps) {
    return "page 2\nclick 2088\nclick 2091\nmouse left 2310\ntype Memo\nmouse left 2312\ntype Seen\n" + steps + "click 1022 1";
  };
  auto overlay = [](const std::string& steps) {
    return "page 2\nclick 2088\nclick 2407\nmouse left 2584\ntype Letterhead\nmouse left 2586\ntype C:\\Letterhead.zpo\n" + steps +
           "click 1037 1";
  };
  struct Case {
    const char* what;
    std::string script;                          // steps on the document sheet
    std::function<void(DEVMODEW*)> application;  // or what the application sets
    std::vector<std::string> lines;              // lines of the job and page headers
    uint32_t width, length, dpi;                 // the page record
    // Fields the DEVMODE handed back holds: settings that have no line of
    // their own in the headers, which the printer reads from the DEVMODE.
    std::vector<std::pair<uint16_t, int>> settings = {};
    std::vector<std::string> absent = {};    // words no header holds
    std::vector<std::u16string> asked = {};  // the questions the sheet asked, in order
    // Where the script leaves the sheet (a page or an open dialog): items its
    // lists leave out, and controls it greys; then the steps after the look.
    std::vector<std::pair<int, std::string>> lacks = {};
    std::vector<int> greyed = {};
    std::string after = {};
    std::string before = {};  // steps of a sheet whose DEVMODE the application then changes
    // Controls the script's place does not show: settings no job carries.
    std::vector<int> unseen = {};
    // The same steps without the setting: the job (its headers or its
    // pages) differs from theirs.
    std::string without = {};
    bool text = false;  // the page holds text
  } cases[] = {
      {"nothing chosen", "", nullptr, {"@PJL SET RESOLUTION=600\r\n", "@PJL SET COPIES=1\r\n", "@PJL SET COLLATE=OFF\r\n", "@PJL SET DUPLEX=OFF\r\n", "@PJL SET PAPER=LETTER\r\n", "@PJL SET ORIENTATION=PORTRAIT\r\n", "@PJL SET TRAY=AUTO\r\n", "@PJL SET OUTBIN=UPPER\r\n", "@PJL SET MEDIATYPE=PLAIN\r\n", "@PJL SET NUP=1\r\n", "@PJL SET STAPLE=OFF\r\n", "@PJL SET CHAPTER=OFF\r\n", "@PJL SET BRIGHTNESS=0\r\n", "@PJL SET EMULATION=NONE\r\n", "@PJL SET SCREEN=AUTO\r\n", "@PJL SET SMOOTHING=ON\r\n", "@PJL SET IMAGERESOLUTION=AUTO\r\n", "@PJL SET BLACKTEXT=OFF\r\n", "@PJL SET THICKERBOLD=OFF\r\n", "@PJL SET ECONOMODE=OFF\r\n", "@PJL SET ROTATIONMODE=PRINTER\r\n", "@PJL SET OUTPUTROTATION=0\r\n", "@PJL SET IMAGEOVERLAY=OFF\r\n"}, 4900, 6400, 600},
      {"paper A4 on the first page", "combo 2017 text A4", nullptr, {"@PJL SET PAPER=A4\r\n"}, 4760, 6815, 600},
      {"landscape", "click 2027", nullptr, {"@PJL SET ORIENTATION=LANDSCAPE\r\n"}, 6400, 4900, 600},
      {"three copies", "", [](DEVMODEW* d) { d->dmCopies = 3, d->dmFields |= DM_COPIES; }, {"@PJL SET COPIES=3\r\n"}, 4900, 6400, 600},
      {"duplex by the application", "", [](DEVMODEW* d) { d->dmDuplex = DMDUP_VERTICAL, d->dmFields |= DM_DUPLEX; }, {"@PJL SET DUPLEX=ON\r\n@PJL SET BINDING=LONGEDGE\r\n"}, 4900, 6400, 600},
      {"300 dpi", "", [](DEVMODEW* d) { d->dmPrintQuality = d->dmYResolution = 300, d->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION; }, {"@PJL SET RESOLUTION=300\r\n"}, 2450, 3200, 300},
      {"1200 dpi on Legal", "", [](DEVMODEW* d) {
         d->dmPrintQuality = d->dmYResolution = 1200, d->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
         d->dmPaperSize = DMPAPER_LEGAL, d->dmFields |= DM_PAPERSIZE;
       },
       // The balance follows the resolution: fine above 600 dpi.
       {"@PJL SET RESOLUTION=1200\r\n", "@PJL SET PAPER=LEGAL\r\n", "@PJL SET BALANCE=FINE\r\n"},
       9800,
       16400,
       1200},
      // An application's media type: the merge maps it only when the
      // printer's own settings name one too, which they never do, so the job
      // prints plain paper and the DEVMODE handed back says so.
      {"glossy paper by the application", "", [](DEVMODEW* d) { d->dmMediaType = DMMEDIA_GLOSSY, d->dmFields |= DM_MEDIATYPE; }, {"@PJL SET MEDIATYPE=PLAIN\r\n"}, 4900, 6400, 600, {{kField_dmMediaType, DMMEDIA_STANDARD}}},
      {"transparencies by the application", "", [](DEVMODEW* d) { d->dmMediaType = DMMEDIA_TRANSPARENCY, d->dmFields |= DM_MEDIATYPE; }, {"@PJL SET MEDIATYPE=PLAIN\r\n"}, 4900, 6400, 600, {{kField_dmMediaType, DMMEDIA_STANDARD}}},
      {"tray 2", "combo 2007 data 3", nullptr, {"@PJL SET TRAY=2\r\n"}, 4900, 6400, 600},
      {"face-up output", "combo 2011 data 7170", nullptr, {"@PJL SET OUTBIN=REAR\r\n"}, 4900, 6400, 600},
      {"glossy paper", "combo 2009 data 7152", nullptr, {"@PJL SET MEDIATYPE=GLOSSY\r\n"}, 4900, 6400, 600},
      {"monochrome", "", [](DEVMODEW* d) { d->dmColor = DMCOLOR_MONOCHROME, d->dmFields |= DM_COLOR; }, {"@PJL SET RENDERMODE=GRAYSCALE\r\n"}, 4900, 6400, 600},
      // Chosen by the names the combos show, on the first page and on the second.
      {"greyscale by its name", "combo 2031 text Greyscale", nullptr, {"@PJL SET RENDERMODE=GRAYSCALE\r\n"}, 4900, 6400, 600},
      {"colour again by its name", "combo 2031 text Greyscale\npage 1\ncombo 2044 text Colour", nullptr, {"@PJL SET RENDERMODE=COLOR\r\n"}, 4900, 6400, 600},
      {"the rear bin by its name", "combo 2011 text Rear Bin", nullptr, {"@PJL SET OUTBIN=REAR\r\n"}, 4900, 6400, 600},
      {"the top bin by its name", "combo 2011 text Rear Bin\npage 1\ncombo 2066 text Top Bin", nullptr, {"@PJL SET OUTBIN=UPPER\r\n"}, 4900, 6400, 600},
      {"film by its name", "combo 2009 text Film", nullptr, {"@PJL SET MEDIATYPE=OHP\r\n"}, 4900, 6400, 600},
      {"tray 1 by its name", "combo 2007 text Tray 1", nullptr, {"@PJL SET TRAY=1\r\n"}, 4900, 6400, 600},
      // The Basic page's scaling lists, chosen by the names they show.
      {"scaled to fit the paper by its names", "page 1\ncombo 2069 text Scale Pages\ncombo 2070 text Fit to Paper", nullptr, {"@PJL SET SCALING=FITTOPAPER\r\n"}, 4900, 6400, 600},
      {"width and length scaled apart by their names", "page 1\ncombo 2069 text Scale Pages\ncombo 2070 text Separate Scales", nullptr, {"@PJL SET SCALING=XY\r\n"}, 4900, 6400, 600},
      // A scaled page centred on the sheet by the Basic page's check box.
      {"scaled and centred on the page", "page 1\ncombo 2069 text Scale Pages\nclick 2075", nullptr, {"@PJL SET SCALING=ZOOM\r\n@PJL SET CENTERING=ON\r\n"}, 4900, 6400, 600},
      {"scaled and not centred", "page 1\ncombo 2069 text Scale Pages", nullptr, {"@PJL SET SCALING=ZOOM\r\n@PJL SET CENTERING=OFF\r\n@PJL SET ZOOM=100\r\n"}, 4900, 6400, 600},
      // The scale typed on the Basic page, both ways or each way by its own,
      // and the one an application asks for.
      {"zoomed to 50 %", "page 1\ncombo 2069 text Scale Pages\nmouse left 2216\nkey ctrl+a\ntype 50", nullptr, {"@PJL SET SCALING=ZOOM\r\n", "@PJL SET ZOOM=50\r\n"}, 4900, 6400, 600},
      {"zoomed to 200 %", "page 1\ncombo 2069 text Scale Pages\nmouse left 2216\nkey ctrl+a\ntype 200", nullptr, {"@PJL SET SCALING=ZOOM\r\n", "@PJL SET ZOOM=200\r\n"}, 4900, 6400, 600},
      {"80 % across and 120 % down",
       "page 1\ncombo 2069 text Scale Pages\ncombo 2070 text Separate Scales\nmouse left 2252\nkey ctrl+a\ntype 80\n"
       "mouse left 2251\nkey ctrl+a\ntype 120",
       nullptr,
       {"@PJL SET SCALING=XY\r\n", "@PJL SET ZOOMX=80\r\n@PJL SET ZOOMY=120\r\n"},
       4900,
       6400,
       600},
      {"the application's scale of 50 %", "", [](DEVMODEW* d) { d->dmScale = 50, d->dmFields |= DM_SCALE; }, {"@PJL SET SCALING=ZOOM\r\n", "@PJL SET ZOOM=50\r\n"}, 4900, 6400, 600},
      // ... through the sheet, seen on the Basic page, whether the
      // application keeps the driver's own part of its settings or not.
      {"the application's scale of 50 % through the Basic page", "page 1", [](DEVMODEW* d) { d->dmScale = 50, d->dmFields |= DM_SCALE; }, {"@PJL SET SCALING=ZOOM\r\n", "@PJL SET ZOOM=50\r\n"}, 4900, 6400, 600, {{kField_dmScale, 50}}},
      {"the application's scale of 50 % without the driver's own part", "page 1", [](DEVMODEW* d) { d->dmScale = 50, d->dmFields |= DM_SCALE, d->dmDriverExtra = 0; }, {"@PJL SET SCALING=ZOOM\r\n", "@PJL SET ZOOM=50\r\n"}, 4900, 6400, 600, {{kField_dmScale, 50}}},
      {"the application's scale of 1000 %, beyond the printer's", "", [](DEVMODEW* d) { d->dmScale = 1000, d->dmFields |= DM_SCALE; }, {"@PJL SET SCALING=ZOOM\r\n", "@PJL SET ZOOM=400\r\n"}, 4900, 6400, 600},
      // The Others page's page order and blank-page switches, off and on.
      {"pages in their own order, blank pages printed, copies stacked, face down", "", nullptr, {"@PJL SET PRINTORDER=NORMAL\r\n@PJL SET BLANKPAGES=PRINT\r\n@PJL SET JOBOFFSET=OFF\r\n"
                                                                                                 "@PJL SET OUTPUTFACE=DOWN\r\n"},
       4900,
       6400,
       600},
      {"pages last first, blank pages left out", "page 4\nclick 4012\nclick 4013", nullptr, {"@PJL SET PRINTORDER=REVERSE\r\n@PJL SET BLANKPAGES=SKIP\r\n"}, 4900, 6400, 600},
      {"each copy shifted, face up", "page 4\nclick 4005\nclick 4010", nullptr, {"@PJL SET JOBOFFSET=ON\r\n@PJL SET OUTPUTFACE=UP\r\n"}, 4900, 6400, 600},
      {"two pages on a sheet", "page 2\nclick 2082", nullptr, {"@PJL SET NUP=2\r\n", "@PJL SET NUPORDER=LEFTTORIGHT\r\n"}, 4900, 6400, 600},
      // The order of four pages on a sheet, chosen by its picture.
      {"four pages on a sheet right to left", "page 2\nclick 2082\ncombo 2083 data 7132\nlist 2085 data 3037", nullptr, {"@PJL SET NUP=4\r\n", "@PJL SET NUPORDER=LEFTTHENDOWN\r\n"}, 4900, 6400, 600},
      {"four pages on a sheet top down", "page 2\nclick 2082\ncombo 2083 data 7132\nlist 2085 data 3034", nullptr, {"@PJL SET NUP=4\r\n", "@PJL SET NUPORDER=DOWNTHENRIGHT\r\n"}, 4900, 6400, 600},
      // The rotation dialog of the Initial Settings page: the way of turning,
      // the output half round, and the n-up sheets turned by the name their
      // list shows.
      {"output turned half round by emulation", "page 6\nclick 4005\nclick 3088\nclick 4003\nclick 4028 1", nullptr, {"@PJL SET ROTATIONMODE=EMULATION\r\n", "@PJL SET OUTPUTROTATION=180\r\n"}, 4900, 6400, 600},
      {"two pages on a sheet turned half round", "page 2\nclick 2082\npage 6\nclick 4005\ncombo 4012 text Rotated 180\u00b0\nclick 4028 1", nullptr, {"@PJL SET NUP=2\r\n", "@PJL SET NUPLAYOUT=ROTATED\r\n"}, 4900, 6400, 600},
      // The bypass tray's paper on its side, told to the printer.
      {"the bypass tray's paper on its side", "page 6\nclick 4009\nclick 4001\nclick 2841\nclick 4013 1", nullptr, {"@PJL SET BYPASSORIENTATION=LANDSCAPE\r\n"}, 4900, 6400, 600},
      // An image overlay job switched on on the Utility page, its number and
      // name typed and the form turned in the dialog its button opens.
      {"an image overlay turned a quarter",
       "page 7\nclick 4004\nclick 4005\nmouse left 4000\nkey ctrl+a\ntype 12\nmouse left 4005\ntype Letterhead\n"
       "click 4013\nclick 4025 1",
       nullptr,
       {"@PJL SET IMAGEOVERLAY=ON\r\n", "@PJL SET OVERLAYNUMBER=12\r\n", "@PJL SET OVERLAYNAME=\"Letterhead\"\r\n", "@PJL SET OVERLAYORIENTATION=ROTATED\r\n"},
       4900,
       6400,
       600},
      {"stapled", "page 3\nclick 2099", nullptr, {"@PJL SET STAPLE=TOPLEFT\r\n"}, 4900, 6400, 600},
      {"punched", "page 3\nclick 2101", nullptr, {"@PJL SET PUNCH=LEFT\r\n"}, 4900, 6400, 600},
      // The machine's hard disk holds the pages of collated copies.
      {"collated", "page 3\nclick 2709", nullptr, {"@PJL SET COLLATE=ON\r\n"}, 4900, 6400, 600},
      {"collated three copies", "page 3\nclick 2709", [](DEVMODEW* d) { d->dmCopies = 3, d->dmFields |= DM_COPIES; }, {"@PJL SET COPIES=3\r\n", "@PJL SET COLLATE=ON\r\n"}, 4900, 6400, 600},
      // A stamp of the list, and a text stamp the user makes.
      {"watermark", "page 2\nclick 2088", nullptr, {"@PJL SET WATERMARK=\"CONFIDENTIAL\"\r\n",
                                                    "@PJL SET WMFONT=\"Arial\"\r\n@PJL SET WMDENSITY=50\r\n"
                                                    "@PJL SET WMSIZE=60\r\n@PJL SET WMANGLE=45\r\n"},
       4900,
       6400,
       600},
      {"second watermark", "page 2\nclick 2088\ncombo 2089 data 1", nullptr, {"@PJL SET WATERMARK=\"DRAFT\"\r\n"}, 4900, 6400, 600},
      // A radio group of the quality page acts on its setting.
      {"text quality", "page 5\nclick 2126", nullptr, {"@PJL SET QUALITYMODE=TEXT\r\n"}, 4900, 6400, 600},
      // The user quality's button opens its dialogs; the sliders of the
      // colour-balance page step brightness, contrast, saturation and each
      // colour, and the -/+ buttons move the three colours together.
      {"colour adjustments", userBalance(135) + "scroll 2264 page-down\nscroll 2267 line-down\nscroll 2270 line-up\n"
                                                "scroll 2273 page-down\nscroll 2275 line-up\nscroll 2277 line-down\nok\nclick 1033 1",
       nullptr,
       {"@PJL SET BRIGHTNESS=10\r\n", "@PJL SET CONTRAST=1\r\n", "@PJL SET SATURATION=-1\r\n", "@PJL SET REDBALANCE=10\r\n", "@PJL SET GREENBALANCE=-1\r\n", "@PJL SET BLUEBALANCE=1\r\n"},
       4900,
       6400,
       600},
      // Chapters switched on in the covers dialog of the Basic page, and
      // two pages added in the chapter dialog: each is a sheet of the job.
      {"chapters", "page 1\nclick 2227\nclick 2726\nclick 4011\nclick 2776\ntype 3,5\nclick 2792\nclick 1044 1\nclick 1042 1", nullptr, {"@PJL SET CHAPTER=ON\r\n", "@PJL SET CHAPTERPAGENUMBER1 = 3 \r\n", "@PJL SET CHAPTERPAGE1 = BLANK \r\n", "@PJL SET CHAPTERPAGENUMBER2 = 5 \r\n", "@PJL SET CHAPTERPRINTTRAY1 = 1 \r\n"}, 4900, 6400, 600},
      // Headers and footers, chosen in the margin dialog by the names its lists show.
      {"date, page number and text in the margin",
       "page 2\nclick 2602\nclick 2607\nclick 4008\ncombo 2653 text Bottom Left\ncombo 2655 text DD/MM/YYYY\n"
       "click 4013\ncombo 2658 text Bottom Centre\ncombo 2660 text Page 1\nclick 4018\ncombo 2663 text Top Right\n"
       "combo 2665 text Draft\nclick 1024 1",
       nullptr,
       {"@PJL SET HFDATEPOSITION=BOTTOMLEFT\r\n", "@PJL SET HFDATEFORMAT=DMY\r\n", "@PJL SET HFPAGEPOSITION=BOTTOM\r\n", "@PJL SET HFPAGEFORMAT=PAGE\r\n", "@PJL SET HFTEXTPOSITION=TOPRIGHT\r\n", "@PJL SET HFTEXT=DRAFT\r\n"},
       4900,
       6400,
       600,
       {},
       {"HFUSERTEXT"}},
      // Own Text chosen as the margin text's form opens the box its text is
      // typed in, by the mouse or by the keyboard alone; chosen again, the box
      // shows the text and changes it. Its Cancel keeps the text as it was.
      {"the margin's own text",
       "page 2\nclick 2602\nclick 2607\nclick 4018\ncombo 2665 text Own Text\nmouse left 2667\ntype Ref 7\n"
       "click 1039 1\nclick 1024 1",
       nullptr,
       {"@PJL SET HFTEXT=USER\r\n@PJL SET HFUSERTEXT=\"Ref 7\"\r\n"},
       4900,
       6400,
       600},
      {"the margin's own text by the keyboard", "page 2\nclick 2602\nclick 2607\nkey alt+x\nkey alt+e\nkey end\ntype Ref 8\nkey enter\nkey enter", nullptr, {"@PJL SET HFTEXT=USER\r\n@PJL SET HFUSERTEXT=\"Ref 8\"\r\n"}, 4900, 6400, 600},
      {"the margin's own text typed again",
       "page 2\nclick 2602\nclick 2607\nclick 4018\ncombo 2665 text Own Text\nmouse left 2667\ntype Ref 7\n"
       "click 1039 1\ncombo 2665 text Own Text\nmouse left 2667\nkey ctrl+a\ntype Ref 9\nclick 1039 1\n"
       "combo 2665 text Own Text\nmouse left 2667\nkey ctrl+a\ntype Ref 10\nclick 1039 2\nclick 1024 1",
       nullptr,
       {"@PJL SET HFTEXT=USER\r\n@PJL SET HFUSERTEXT=\"Ref 9\"\r\n"},
       4900,
       6400,
       600},
      {"the margin's own text cancelled",
       "page 2\nclick 2602\nclick 2607\nclick 4018\ncombo 2665 text Own Text\nmouse left 2667\ntype Ref 7\n"
       "click 1039 2\nclick 1024 1",
       nullptr,
       {"@PJL SET HFTEXT=CONFIDENTIAL\r\n"},
       4900,
       6400,
       600,
       {},
       {"HFUSERTEXT"}},
      // The covers dialog keeps what its OK confirms and drops what its Cancel ends.
      {"chapters kept by the covers dialog's OK", "page 1\nclick 2227\nclick 2726\nclick 1042 1", nullptr, {"@PJL SET CHAPTER=ON\r\n"}, 4900, 6400, 600},
      {"chapters dropped by its Cancel", "page 1\nclick 2227\nclick 2726\nclick 1042 2", nullptr, {"@PJL SET CHAPTER=OFF\r\n"}, 4900, 6400, 600},
      // A new text stamp placed at the bottom right, framed, red and bold.
      {"text stamp",
       "page 2\nclick 2088\nclick 2091\ncombo 2334 text Bottom Right\ncombo 2318 text Frame\n"
       "combo 2320 text Red\ncombo 2316 text Bold\nmouse left 2310\ntype Memo\nclick 1022 1",
       nullptr,
       {"@PJL SET WMPOSITION=BOTTOMRIGHT\r\n", "@PJL SET WMFRAME=FRAME\r\n", "@PJL SET WMCOLOR=RED\r\n", "@PJL SET WMFONTSTYLE=BOLD\r\n"},
       4900,
       6400,
       600},
      // ... and one whose density, size and angle are typed over what the
      // edits show, in a font of its list.
      {"text stamp of a density, size, angle and font of its own",
       "page 2\nclick 2088\nclick 2091\nmouse left 2310\ntype Memo\nmouse left 2312\ntype Seen\nmouse left 2322\nkey ctrl+a\ntype 80\n"
       "mouse left 2325\nkey ctrl+a\ntype 36\nmouse left 2328\nkey ctrl+a\ntype 30\ncombo 2314 text DejaVu Serif\n"
       "click 1022 1",
       nullptr,
       {"@PJL SET WATERMARK=\"Seen\"\r\n@PJL SET WMPOSITION=CENTER\r\n",
        "@PJL SET WMFONT=\"DejaVu Serif\"\r\n"
        "@PJL SET WMDENSITY=80\r\n@PJL SET WMSIZE=36\r\n@PJL SET WMANGLE=30\r\n"},
       4900,
       6400,
       600},
      // A stamp of the user's own that an application's DEVMODE kept, deleted
      // before the job: no stamp prints, neither another in its place.
      {"a stamp the application kept, deleted since", "", [this](DEVMODEW*) { Sheet(PrinterSettings(), "page 2\nclick 2088\ncombo 2089 text Memo\nclick 2406\nanswer ok"); }, {"@PJL SET PAPER=LETTER\r\n"}, 4900, 6400, 600, {{kField_zdmWmID, 0}}, {"WATERMARK=", "WMPOSITION="}, {}, {}, {}, {}, "page 2\nclick 2088\nclick 2091\nmouse left 2310\ntype Memo\nmouse left 2312\ntype Seen\nclick 1022 1"},
      // An overlay stamp prints the printer's form of its name, and no text.
      {"overlay stamp",
       "page 2\nclick 2088\nclick 2407\nmouse left 2584\ntype Letterhead\nmouse left 2586\ntype C:\\Letterhead.zpo\n"
       "click 1037 1",
       nullptr,
       {"@PJL SET WMOVERLAY=\"Letterhead\"\r\n"},
       4900,
       6400,
       600,
       {},
       {"WATERMARK=", "WMFONT=", "WMSIZE="}},
      {"colour balance up", userBalance(136) + "press 2503\nrelease\nok\nclick 1033 1", nullptr, {"@PJL SET REDBALANCE=1\r\n", "@PJL SET GREENBALANCE=1\r\n", "@PJL SET BLUEBALANCE=1\r\n"}, 4900, 6400, 600},
      // The user quality's screen, chosen by the name its list shows.
      {"a user quality's screen", userQuality(138) + "combo 2258 text Error Diffusion\nok\nclick 1033 1", nullptr, {"@PJL SET SCREEN=DIFFUSION\r\n"}, 4900, 6400, 600},
      // Copy protection switched on on the Layout page and set in the dialog
      // its button opens, by the names and pictures its lists show; its size
      // and angle typed over the "48pt" and "45°" the edits show, in the
      // unit the edits show them in.
      {"copy protection",
       "page 2\nclick 2632\nclick 2633\ncombo 2937 text Red\nscroll 2934 line-down\nclick 4013\nlist 2941 data 7761\n"
       "combo 2958 text Bottom Right\ncombo 2950 text Bold\nclick 4017\n"
       "mouse left 2953\nkey ctrl+a\ntype 72\nmouse left 2956\nkey ctrl+a\ntype 30\nclick 4017 1",
       nullptr,
       {"@PJL SET COPYPROTECT=ON\r\n", "@PJL SET COPYPROTECTCOLOR=RED\r\n", "@PJL SET COPYPROTECTDENSITY=4\r\n", "@PJL SET COPYPROTECTPOSITION=BOTTOMRIGHT\r\n", "@PJL SET COPYPROTECTFONTSTYLE=BOLD\r\n", "@PJL SET COPYPROTECTSIZE=72\r\n", "@PJL SET COPYPROTECTANGLE=30\r\n", "@PJL SET COPYPROTECTSPACING=60\r\n", "@PJL SET COPYGUARD=ON\r\n", "@PJL SET COPYPROTECTPATTERN=DOTS\r\n"},
       4900,
       6400,
       600},
      {"a user quality's strong smoothing, images at 600 dpi and black text", userQuality(139) + "combo 2709 text Strong Edge Smoothing\nclick 4021\nclick 2282\nok\nclick 1033 1", nullptr, {"@PJL SET SMOOTHING=STRONG\r\n", "@PJL SET IMAGERESOLUTION=600\r\n", "@PJL SET BLACKTEXT=ON\r\n"}, 4900, 6400, 600},
      // The toner save mode on the user quality's Other Settings tab.
      {"toner save", userQuality(140) + "page 2\nclick 4008\nok\nclick 1033 1", nullptr, {"@PJL SET ECONOMODE=ON\r\n"}, 4900, 6400, 600},
      {"toner save, then off again", userQuality(141) + "page 2\nclick 4008\nclick 4008\nok\nclick 1033 1", nullptr, {"@PJL SET ECONOMODE=OFF\r\n"}, 4900, 6400, 600},
      // Restore Defaults sets what it shows: the quality dialog's brings
      // back 600 dpi, which prints; the quality page's leaves no user
      // quality's adjustment behind in the DEVMODE.
      {"1200 dpi, then the quality dialog's Restore Defaults", userQuality(142) + "combo 2251 text 1200 dpi\nclick 4020\nok\nclick 1033 1", nullptr, {"@PJL SET RESOLUTION=600\r\n"}, 4900, 6400, 600},
      {"a user quality's brightness, then the quality page's Restore Defaults", userBalance(142) + "scroll 2264 page-down\nok\nclick 1033 1\nclick 2138", nullptr, {"@PJL SET BRIGHTNESS=0\r\n", "@PJL SET RESOLUTION=600\r\n"}, 4900, 6400, 600, {{kField_zdmBrightness, 0}}},
      {"colour balance down", userBalance(137) + "press 2502\nrelease\nok\nclick 1033 1", nullptr, {"@PJL SET BRIGHTNESS=0\r\n", "@PJL SET REDBALANCE=-1\r\n", "@PJL SET GREENBALANCE=-1\r\n", "@PJL SET BLUEBALANCE=-1\r\n"}, 4900, 6400, 600},
      // The presets of the sample's package, chosen by name in a page's
      // preset list or by their picture in the list of the first page.
      {"the Two-Sided preset", "page 1\ncombo 2036 text Two-Sided", nullptr, {"@PJL SET DUPLEX=ON\r\n", "@PJL SET NUP=1\r\n"}, 4900, 6400, 600},
      {"the Handout preset", "page 2\ncombo 2078 text Handout", nullptr, {"@PJL SET DUPLEX=ON\r\n", "@PJL SET NUP=4\r\n"}, 4900, 6400, 600},
      {"the Draft preset", "list 2001 data 122", nullptr, {"@PJL SET NUP=2\r\n", "@PJL SET WATERMARK=\"DRAFT\"\r\n", "@PJL SET DUPLEX=OFF\r\n"}, 4900, 6400, 600},
      {"the Stapled Sets preset", "page 3\ncombo 2095 text Stapled Sets", nullptr, {"@PJL SET DUPLEX=ON\r\n", "@PJL SET STAPLE=TOPLEFT\r\n", "@PJL SET COLLATE=ON\r\n"}, 4900, 6400, 600},
      {"a preset, then the Standard one", "page 1\ncombo 2036 text Handout\ncombo 2036 text Standard", nullptr, {"@PJL SET DUPLEX=OFF\r\n", "@PJL SET NUP=1\r\n"}, 4900, 6400, 600},
      {"the line printer's emulation by its name", "page 4\ncombo 2117 text Line Printer", nullptr, {"@PJL SET EMULATION=LINEPRINTER\r\n"}, 4900, 6400, 600},
      // Covers, inserted sheets and chapter sheets switched on in the covers
      // dialog (or on the Basic page), their tray and media chosen by name in
      // the dialogs its buttons open.
      {"a glossy front cover from the bypass tray",
       "page 1\nclick 2227\nclick 2071\nclick 4005\ncombo 2861 text Glossy\ncombo 2440 text Bypass Tray\nclick 1030 1\n"
       "click 1042 1",
       nullptr,
       {"@PJL SET COVERTRAY=MANUAL\r\n", "@PJL SET COVERMEDIATYPE=GLOSSY\r\n", "@PJL SET COVERPRINT=BLANK\r\n"},
       4900,
       6400,
       600},
      {"a back cover of film", "page 1\nclick 2227\nclick 4006\nclick 4007\ncombo 2865 text Film\nclick 1043 1\nclick 1042 1", nullptr, {"@PJL SET BACKCOVERTRAY=1\r\n", "@PJL SET BACKCOVERMEDIATYPE=OHP\r\n"}, 4900, 6400, 600},
      {"glossy sheets inserted, from the Basic page", "page 1\nclick 2073\nclick 2229\ncombo 2863 text Glossy\nclick 1031 1", nullptr, {"@PJL SET INSERTTRAY=1\r\n", "@PJL SET INSERTMEDIATYPE=GLOSSY\r\n"}, 4900, 6400, 600},
      // What is printed on the covers and the inserted sheets, chosen by the
      // print types of their dialogs.
      {"a front cover printed on both sides", "page 1\nclick 2227\nclick 2071\nclick 4005\nclick 2435\nclick 1030 1\nclick 1042 1", nullptr, {"@PJL SET COVERPRINT=BOTH\r\n"}, 4900, 6400, 600},
      {"a back cover printed inside", "page 1\nclick 2227\nclick 4006\nclick 4007\nclick 2746\nclick 1043 1\nclick 1042 1", nullptr, {"@PJL SET BACKCOVERPRINT=INSIDE\r\n", "@PJL SET BACKCOVEROUTSIDE=OFF\r\n"}, 4900, 6400, 600},
      {"a back cover printed on its outside", "page 1\nclick 2227\nclick 4006\nclick 4007\nclick 2746\nclick 4018\nclick 1043 1\nclick 1042 1", nullptr, {"@PJL SET BACKCOVERPRINT=INSIDE\r\n", "@PJL SET BACKCOVEROUTSIDE=ON\r\n"}, 4900, 6400, 600},
      {"inserted sheets printed", "page 1\nclick 2073\nclick 2229\nclick 2448\nclick 1031 1", nullptr, {"@PJL SET INSERTPRINT=FRONT\r\n"}, 4900, 6400, 600},
      {"chapter sheets of film", "page 1\nclick 2227\nclick 2726\nclick 4011\ncombo 2867 text Film\nclick 1044 1\nclick 1042 1", nullptr, {"@PJL SET CHAPTER=ON\r\n", "@PJL SET CHAPTERMEDIATYPE=OHP\r\n"}, 4900, 6400, 600},
      // Print on Both Sides ticked on the Layout page binds at the side of
      // the page as it lies, as an application's two-sided job does, until
      // another edge is chosen.
      {"both sides ticked on the Layout page", "page 2\nclick 2086", nullptr, {"@PJL SET DUPLEX=ON\r\n@PJL SET BINDING=LONGEDGE\r\n"}, 4900, 6400, 600},
      {"both sides bound at the top", "page 2\nclick 2086\nlist 2087 data 3202", nullptr, {"@PJL SET DUPLEX=ON\r\n@PJL SET BINDING=SHORTEDGE\r\n"}, 4900, 6400, 600},
      {"a turned page on both sides", "click 2027\npage 2\nclick 2086", nullptr, {"@PJL SET DUPLEX=ON\r\n@PJL SET BINDING=SHORTEDGE\r\n"}, 6400, 4900, 600},
      {"a job kept on the printer, on both sides", "combo 2032 text Stored Print\npage 2\nclick 2086", nullptr, {"@PJL SET DUPLEX=ON\r\n@PJL SET BINDING=LONGEDGE\r\n"}, 4900, 6400, 600},
      {"two pages on a sheet with borders", "page 2\nclick 2082\nclick 2617", nullptr, {"@PJL SET NUP=2\r\n@PJL SET NUPBORDER=ON\r\n"}, 4900, 6400, 600},
      // The binding margin typed on the Layout page in the inches its edits
      // show: the job says the edge and each width in dots of its resolution.
      // Copy protection's words and how they print, set in its dialog; the
      // background pattern changing from sheet to sheet.
      {"copy protection's words repeated, reversed, outlined on white",
       "page 2\nclick 2632\nclick 2633\nmouse left 4020\nkey ctrl+a\ntype Do not copy\nclick 4037\nclick 4038\n"
       "click 4039\nclick 4040\nclick 4017 1",
       nullptr,
       {"@PJL SET COPYPROTECTTEXT=\"Do not copy\"\r\n@PJL SET COPYPROTECTREPEAT=ON\r\n"
        "@PJL SET COPYPROTECTREVERSE=ON\r\n@PJL SET COPYPROTECTOUTLINE=ON\r\n"
        "@PJL SET COPYPROTECTWHITEBACKGROUND=ON\r\n"},
       4900,
       6400,
       600},
      {"copy protection's pattern changing from sheet to sheet", "page 2\nclick 2632\nclick 2633\nclick 4013\nclick 4016\nclick 4017 1", nullptr, {"@PJL SET COPYPROTECTPATTERN=LINES\r\n@PJL SET COPYPROTECTSWITCHPATTERN=ON\r\n"}, 4900, 6400, 600},
      // Collated sets turned in the tray, chosen in the sort dialog of the
      // Initial Settings page.
      {"collated sets turned", "page 3\nclick 2709\npage 6\nclick 4007\nclick 2186\nclick 1014 1", nullptr, {"@PJL SET COLLATE=ON\r\n@PJL SET COLLATEMODE=ROTATE\r\n"}, 4900, 6400, 600},
      // Page numbers in the margin counting the document's own pages, in the
      // size typed in the margin dialog.
      {"page numbers of the document's pages in 14 point", "page 2\nclick 2602\nclick 2607\nclick 4013\nclick 4007\nmouse left 2649\nkey ctrl+a\ntype 14\nclick 1024 1", nullptr, {"@PJL SET HFPAGECOUNT=ORIGINAL\r\n", "@PJL SET HFFONTSIZE=14\r\n"}, 4900, 6400, 600},
      {"a binding margin typed on the Layout page",
       "page 2\nclick 2602\nmouse left 2470\nkey ctrl+a\ntype 0.25\nmouse left 2604\nkey ctrl+a\ntype 0.5\n"
       "mouse left 2606\nkey ctrl+a\ntype 1",
       nullptr,
       {"@PJL SET MARGINEDGE=LEFT\r\n@PJL SET MARGINSHIFTX=150\r\n@PJL SET MARGINSHIFTY=0\r\n"
        "@PJL SET MARGINFRONT=300\r\n@PJL SET MARGINBACK=600\r\n"},
       4900,
       6400,
       600},
      // ... and at the right in the margin dialog, for a 300 dpi job: the
      // image moves to the left, so the shift across is negative.
      {"a margin at the right at 300 dpi",
       "page 2\nclick 2602\nclick 2607\ncombo 4034 text Right\nmouse left 2396\nkey ctrl+a\ntype 0.5\n"
       "mouse left 2605\nkey ctrl+a\ntype 0.1\nclick 1024 1",
       [](DEVMODEW* d) { d->dmPrintQuality = d->dmYResolution = 300, d->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION; },
       {"@PJL SET MARGINEDGE=RIGHT\r\n@PJL SET MARGINSHIFTX=-150\r\n@PJL SET MARGINSHIFTY=30\r\n"},
       2450,
       3200,
       300},
      // A tray gets only what it holds, whichever is chosen first; what
      // cannot go together is left out of the lists, and a choice that the
      // one before cannot take asks: OK keeps it and undoes the other, Cancel
      // takes it back. An application's DEVMODE prints its paper, and the
      // rest follows it.
      {"a banner made for the bypass tray leaves trays 1 and 2 out", kBanner + "combo 2017 text " + kBannerItem, nullptr, {"@PJL SET PAPER=CUSTOM\r\n", "@PJL SET TRAY=AUTO\r\n"}, kBannerWidth, kBannerLength, 600, {}, {}, {}, {{2007, "Tray 1"}, {2007, "Tray 2"}}},
      {"tray 1, then a banner: OK takes it from automatic selection", "combo 2007 text Tray 1\n" + kBanner + "combo 2017 text " + kBannerItem + "\nanswer ok", nullptr, {"@PJL SET PAPER=CUSTOM\r\n", "@PJL SET TRAY=AUTO\r\n"}, kBannerWidth, kBannerLength, 600, {}, {}, {kNoSuchPaper}},
      {"tray 1, then a banner: Cancel keeps Letter", "combo 2007 text Tray 1\n" + kBanner + "combo 2017 text " + kBannerItem + "\nanswer cancel", nullptr, {"@PJL SET PAPER=LETTER\r\n", "@PJL SET TRAY=1\r\n"}, 4900, 6400, 600, {}, {}, {kNoSuchPaper}},
      {"a banner asked by the application from tray 1", "", [](DEVMODEW* d) { d->dmPaperSize = kBannerCode, d->dmFields |= DM_PAPERSIZE; }, {"@PJL SET PAPER=CUSTOM\r\n", "@PJL SET TRAY=AUTO\r\n"}, kBannerWidth, kBannerLength, 600, {}, {}, {}, {}, {}, {}, kBanner + "combo 2007 text Tray 1"},
      {"a size tray 1 takes, from tray 1", kPoster + "combo 2017 text " + kPosterItem + "\ncombo 2007 text Tray 1", nullptr, {"@PJL SET PAPER=CUSTOM\r\n", "@PJL SET TRAY=1\r\n"}, 4200, 6000, 600},
      // A size typed for one job feeds from the tray the job names, within
      // its range: the dialog offers that tray alone (a length past it is
      // held to it), and a size typed for the bypass tray leaves trays 1 and
      // 2 out.
      {"tray 1, then a size typed for one job", "combo 2007 text Tray 1\ncombo 2017 text Custom Paper Size", nullptr, {"@PJL SET PAPER=CUSTOM\r\n", "@PJL SET TRAY=1\r\n"}, 4962, 7014, 600, {}, {}, {}, {{2697, "Tray 2"}, {2697, "Bypass Tray"}}, {}, "mouse left 2683\nkey ctrl+a\ntype 23.62\nclick 1041 1"},
      {"the bypass tray, then a size typed for one job", "combo 2007 text Bypass Tray\nanswer ok\ncombo 2017 text Custom Paper Size", nullptr, {"@PJL SET PAPER=CUSTOM\r\n", "@PJL SET TRAY=MANUAL\r\n"}, 3498, 7200, 600, {}, {}, {kLoadBypass}, {{2697, "Tray 1"}, {2697, "Tray 2"}}, {}, kTypedBanner + "click 1041 1"},
      {"a size typed for the bypass tray leaves trays 1 and 2 out", "combo 2017 text Custom Paper Size\ncombo 2697 text Bypass Tray\n" + kTypedBanner + "click 1041 1", nullptr, {"@PJL SET PAPER=CUSTOM\r\n", "@PJL SET TRAY=AUTO\r\n"}, 3498, 7200, 600, {}, {}, {}, {{2007, "Tray 1"}, {2007, "Tray 2"}}},
      {"a size for one job asked by the application from tray 1, longer than it takes", "", [](DEVMODEW* d) {
         d->dmPaperSize = DMPAPER_USER, d->dmPaperWidth = 1480, d->dmPaperLength = 3048, d->dmDefaultSource = DMBIN_UPPER;
         d->dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_DEFAULTSOURCE;
       },
       {"@PJL SET PAPER=CUSTOM\r\n", "@PJL SET TRAY=AUTO\r\n"},
       3493,
       7200,
       600},
      {"a cover from tray 1, then a size typed for the bypass tray", "page 1\nclick 2071\npage 0\ncombo 2017 text Custom Paper Size\ncombo 2697 text Bypass Tray\n" + kTypedBanner + "click 1041 1", nullptr, {"@PJL SET PAPER=CUSTOM\r\n", "@PJL SET COVERTRAY=MANUAL\r\n"}, 3498, 7200, 600, {{kField_zdmCoverInputTray, DMBIN_MANUAL}}},
      // Film does not feed from the bypass tray, nor a size it alone feeds.
      {"a banner leaves film out", kBanner + "combo 2017 text " + kBannerItem, nullptr, {"@PJL SET PAPER=CUSTOM\r\n", "@PJL SET MEDIATYPE=PLAIN\r\n"}, kBannerWidth, kBannerLength, 600, {}, {}, {}, {{2009, "Film"}}},
      {"film leaves a banner out", "combo 2009 text Film\n" + kBanner, nullptr, {"@PJL SET MEDIATYPE=OHP\r\n"}, 4900, 6400, 600, {}, {}, {}, {{2017, kBannerItem}}},
      {"film, then a size typed for one job", "combo 2009 text Film\ncombo 2017 text Custom Paper Size", nullptr, {"@PJL SET MEDIATYPE=OHP\r\n", "@PJL SET PAPER=CUSTOM\r\n"}, 4962, 7014, 600, {}, {}, {}, {{2697, "Bypass Tray"}}, {}, "mouse left 2683\nkey ctrl+a\ntype 23.62\nclick 1041 1"},
      {"a size typed for the bypass tray, then film",
       "combo 2017 text Custom Paper Size\ncombo 2697 text Bypass Tray\nclick 1041 1\ncombo 2009 text Film\n"
       "combo 2017 text Letter\ncombo 2017 text Custom Paper Size\nmouse left 2683\nkey ctrl+a\ntype 12\nclick 1041 1",
       nullptr,
       {"@PJL SET MEDIATYPE=OHP\r\n", "@PJL SET PAPER=CUSTOM\r\n"},
       4962,
       7014,
       600},
      {"glossy paper leaves tray 2 out", "combo 2009 text Glossy", nullptr, {"@PJL SET MEDIATYPE=GLOSSY\r\n", "@PJL SET TRAY=AUTO\r\n"}, 4900, 6400, 600, {}, {}, {}, {{2007, "Tray 2"}}},
      {"glossy paper leaves tray 2 out on the Basic page", "page 1\ncombo 2064 text Glossy", nullptr, {"@PJL SET MEDIATYPE=GLOSSY\r\n"}, 4900, 6400, 600, {}, {}, {}, {{2007, "Tray 2"}}},
      {"tray 2 leaves glossy paper out", "combo 2007 text Tray 2", nullptr, {"@PJL SET MEDIATYPE=PLAIN\r\n", "@PJL SET TRAY=2\r\n"}, 4900, 6400, 600, {}, {}, {}, {{2009, "Glossy"}}},
      {"tray 2 leaves glossy paper out on the Basic page", "page 1\ncombo 2007 text Tray 2", nullptr, {"@PJL SET TRAY=2\r\n"}, 4900, 6400, 600, {}, {}, {}, {{2064, "Glossy"}}},
      {"tray 2 asked by the application on glossy paper", "", [](DEVMODEW* d) { d->dmDefaultSource = DMBIN_MIDDLE, d->dmFields |= DM_DEFAULTSOURCE; }, {"@PJL SET MEDIATYPE=GLOSSY\r\n", "@PJL SET TRAY=AUTO\r\n"}, 4900, 6400, 600, {}, {}, {}, {}, {}, {}, "combo 2009 text Glossy"},
      {"film leaves the bypass tray out", "combo 2009 text Film", nullptr, {"@PJL SET MEDIATYPE=OHP\r\n"}, 4900, 6400, 600, {}, {}, {}, {{2007, "Bypass Tray"}}},
      {"the bypass tray leaves film out", "combo 2007 text Bypass Tray\nanswer ok", nullptr, {"@PJL SET TRAY=MANUAL\r\n", "@PJL SET MEDIATYPE=PLAIN\r\n"}, 4900, 6400, 600, {}, {}, {kLoadBypass}, {{2009, "Film"}}},
      {"the bypass tray leaves film out on the Basic page", "page 1\ncombo 2007 text Bypass Tray\nanswer ok", nullptr, {"@PJL SET TRAY=MANUAL\r\n"}, 4900, 6400, 600, {}, {}, {kLoadBypass}, {{2064, "Film"}}},
      {"the bypass tray asked by the application on film", "", [](DEVMODEW* d) { d->dmDefaultSource = DMBIN_MANUAL, d->dmFields |= DM_DEFAULTSOURCE; }, {"@PJL SET MEDIATYPE=OHP\r\n", "@PJL SET TRAY=AUTO\r\n"}, 4900, 6400, 600, {}, {}, {}, {}, {}, {}, "combo 2009 text Film"},
      {"film, then both sides: OK prints on plain paper", "combo 2009 text Film\npage 2\nclick 2086\nanswer ok", nullptr, {"@PJL SET DUPLEX=ON\r\n@PJL SET BINDING=LONGEDGE\r\n", "@PJL SET MEDIATYPE=PLAIN\r\n"}, 4900, 6400, 600, {}, {}, {kFilmOnBothSides}},
      {"film, then both sides: Cancel keeps one side", "combo 2009 text Film\npage 2\nclick 2086\nanswer cancel", nullptr, {"@PJL SET DUPLEX=OFF\r\n", "@PJL SET MEDIATYPE=OHP\r\n"}, 4900, 6400, 600, {}, {"BINDING"}, {kFilmOnBothSides}},
      {"both sides, then film: OK prints one side", "page 2\nclick 2086\npage 0\ncombo 2009 text Film\nanswer ok", nullptr, {"@PJL SET DUPLEX=OFF\r\n", "@PJL SET MEDIATYPE=OHP\r\n"}, 4900, 6400, 600, {}, {"BINDING"}, {kOneSidedFilm}},
      {"both sides, then film: Cancel keeps plain paper", "page 2\nclick 2086\npage 0\ncombo 2009 text Film\nanswer cancel", nullptr, {"@PJL SET DUPLEX=ON\r\n", "@PJL SET MEDIATYPE=PLAIN\r\n"}, 4900, 6400, 600, {}, {}, {kOneSidedFilm}},
      {"both sides, then film on the Basic page: OK", "page 2\nclick 2086\npage 1\ncombo 2064 text Film\nanswer ok", nullptr, {"@PJL SET DUPLEX=OFF\r\n", "@PJL SET MEDIATYPE=OHP\r\n"}, 4900, 6400, 600, {}, {}, {kOneSidedFilm}},
      {"both sides asked by the application on film", "", [](DEVMODEW* d) { d->dmDuplex = DMDUP_VERTICAL, d->dmFields |= DM_DUPLEX; }, {"@PJL SET DUPLEX=OFF\r\n", "@PJL SET MEDIATYPE=OHP\r\n"}, 4900, 6400, 600, {}, {}, {}, {}, {}, {}, "combo 2009 text Film"},
      {"a Monarch envelope greys stapling and punching", "combo 2017 text Monarch Envelope\npage 3", nullptr, {"@PJL SET PAPER=MONARCH\r\n", "@PJL SET STAPLE=OFF\r\n", "@PJL SET PUNCH=OFF\r\n"}, 2124, 4300, 600, {}, {}, {}, {}, {2099, 2101}},
      {"stapled and punched, then a Monarch envelope: OK prints it unstapled", "page 3\nclick 2099\nclick 2101\npage 0\ncombo 2017 text Monarch Envelope\nanswer ok", nullptr, {"@PJL SET PAPER=MONARCH\r\n", "@PJL SET STAPLE=OFF\r\n", "@PJL SET PUNCH=OFF\r\n"}, 2124, 4300, 600, {}, {}, {kNoFinishing}},
      {"stapled and punched, then a Monarch envelope: Cancel keeps Letter", "page 3\nclick 2099\nclick 2101\npage 0\ncombo 2017 text Monarch Envelope\nanswer cancel", nullptr, {"@PJL SET PAPER=LETTER\r\n", "@PJL SET STAPLE=TOPLEFT\r\n", "@PJL SET PUNCH=LEFT\r\n"}, 4900, 6400, 600, {}, {}, {kNoFinishing}},
      {"stapled, then A5 on the Basic page: OK", "page 3\nclick 2099\npage 1\ncombo 2017 text A5\nanswer ok", nullptr, {"@PJL SET PAPER=A5\r\n", "@PJL SET STAPLE=OFF\r\n"}, 3296, 4760, 600, {}, {}, {kNoFinishing}},
      {"a Monarch envelope asked by the application for stapled and punched sheets", "", [](DEVMODEW* d) { d->dmPaperSize = DMPAPER_ENV_MONARCH, d->dmFields |= DM_PAPERSIZE; }, {"@PJL SET PAPER=MONARCH\r\n", "@PJL SET STAPLE=OFF\r\n", "@PJL SET PUNCH=OFF\r\n"}, 2124, 4300, 600, {}, {}, {}, {}, {}, {}, "page 3\nclick 2099\nclick 2101"},
      // A preset saved with tray 1 (it keeps no paper), picked on A3: tray 1
      // does not take it, so the sheet settles the tray as the job would.
      {"a preset saved with tray 1, picked on A3", "page 1\ncombo 2017 text A3\ncombo 2036 text Tray One", [this](DEVMODEW*) { Sheet(PrinterSettings(), "page 1\ncombo 2007 text Tray 1\nclick 2038\nmouse left 2452\nkey ctrl+a\ntype Tray One\nclick 1032 1"); }, {"@PJL SET PAPER=A3\r\n", "@PJL SET TRAY=AUTO\r\n"}, 6815, 9721, 600},
      {"an A3 job's cover comes from tray 2", "combo 2017 text A3\npage 1\nclick 2227\nclick 2071\nclick 4005", nullptr, {"@PJL SET PAPER=A3\r\n", "@PJL SET COVERTRAY=2\r\n"}, 6815, 9721, 600, {}, {}, {}, {{2440, "Tray 1"}}, {}, "click 1030 1\nclick 1042 1"},
      {"a cover from tray 1, then A3: OK takes the cover from tray 2", "page 1\nclick 2071\npage 0\ncombo 2017 text A3\nanswer ok", nullptr, {"@PJL SET PAPER=A3\r\n", "@PJL SET COVERTRAY=2\r\n"}, 6815, 9721, 600, {}, {}, {kNoSuchPaper}},
      {"a cover from tray 1, then A3: Cancel keeps Letter", "page 1\nclick 2071\npage 0\ncombo 2017 text A3\nanswer cancel", nullptr, {"@PJL SET PAPER=LETTER\r\n", "@PJL SET COVERTRAY=1\r\n"}, 4900, 6400, 600, {}, {}, {kNoSuchPaper}},
      {"an A3 job's inserted sheets come from tray 2", "combo 2017 text A3\npage 1\nclick 2073\nclick 2229", nullptr, {"@PJL SET INSERTTRAY=2\r\n"}, 6815, 9721, 600, {}, {}, {}, {{2443, "Tray 1"}}, {}, "click 1031 1"},
      // A chapter sheet from tray 1, then A3: OK takes every sheet of the
      // list from a tray that takes the paper, as it does a cover.
      {"a chapter sheet from tray 1, then A3: OK takes the list's sheets from tray 2", "page 1\nclick 2227\nclick 2726\nclick 4011\ncombo 2771 text Tray 1\nclick 2776\ntype 4\nclick 2792\nclick 1044 1\nclick 1042 1\ncombo 2017 text A3\nanswer ok", nullptr, {"@PJL SET PAPER=A3\r\n", "@PJL SET CHAPTER=ON\r\n", "@PJL SET CHAPTERPRINTTRAY1 = 2 \r\n"}, 6815, 9721, 600, {}, {"TRAY1 = 1 ", "TRAY2 = 1 ", "TRAY3 = 1 "}, {kNoSuchPaper}},
      {"an A3 job's chapter sheets leave tray 1 out", "combo 2017 text A3\npage 1\nclick 2227\nclick 2726\nclick 4011", nullptr, {"@PJL SET CHAPTER=ON\r\n"}, 6815, 9721, 600, {}, {}, {}, {{2771, "Tray 1"}}, {}, "click 1044 1\nclick 1042 1"},
      {"a film back cover leaves the bypass tray out", "page 1\nclick 2227\nclick 4006\nclick 4007\ncombo 2865 text Film", nullptr, {"@PJL SET BACKCOVERTRAY=1\r\n", "@PJL SET BACKCOVERMEDIATYPE=OHP\r\n"}, 4900, 6400, 600, {}, {}, {}, {{2752, "Bypass Tray"}}, {}, "click 1043 1\nclick 1042 1"},
      {"a back cover from the bypass tray leaves film out", "page 1\nclick 2227\nclick 4006\nclick 4007\ncombo 2752 text Bypass Tray", nullptr, {"@PJL SET BACKCOVERTRAY=MANUAL\r\n"}, 4900, 6400, 600, {}, {}, {}, {{2865, "Film"}}, {}, "click 1043 1\nclick 1042 1"},
      {"a glossy cover leaves tray 2 out", "page 1\nclick 2227\nclick 2071\nclick 4005\ncombo 2861 text Glossy", nullptr, {"@PJL SET COVERMEDIATYPE=GLOSSY\r\n", "@PJL SET COVERTRAY=1\r\n"}, 4900, 6400, 600, {}, {}, {}, {{2440, "Tray 2"}}, {}, "click 1030 1\nclick 1042 1"},
      {"a cover from tray 2 leaves glossy out", "page 1\nclick 2227\nclick 2071\nclick 4005\ncombo 2440 text Tray 2", nullptr, {"@PJL SET COVERTRAY=2\r\n"}, 4900, 6400, 600, {}, {}, {}, {{2861, "Glossy"}}, {}, "click 1030 1\nclick 1042 1"},
      {"A3 asked by the application for a job with a cover from tray 1", "", [](DEVMODEW* d) { d->dmPaperSize = DMPAPER_A3, d->dmFields |= DM_PAPERSIZE; }, {"@PJL SET PAPER=A3\r\n", "@PJL SET COVERTRAY=2\r\n"}, 6815, 9721, 600, {}, {}, {}, {}, {}, {}, "page 1\nclick 2071"},
      // The switches of the stamp dialogs, the faces of the margin's texts
      // and of copy protection, and the user quality's switches each change
      // the job; what no job carries is not shown. The user quality's rows
      // edit the last quality, each from what the row before kept.
      {"a text stamp printed opaque", textStamp("click 4003\n"), nullptr, {"@PJL SET WMOPAQUE=ON\r\n"}, 4900, 6400, 600, {}, {}, {}, {}, {}, {}, {}, {}, textStamp("")},
      {"a text stamp on the first page only", textStamp("click 4004\n"), nullptr, {"@PJL SET WMPAGES=FIRST\r\n"}, 4900, 6400, 600, {}, {}, {}, {}, {}, {}, {}, {}, textStamp("")},
      {"a text stamp on the document's own pages", textStamp("click 4005\n"), nullptr, {"@PJL SET WMPAGECOUNT=ORIGINAL\r\n"}, 4900, 6400, 600, {}, {}, {}, {}, {}, {}, {}, {}, textStamp("")},
      {"a text stamp over the whole page", "page 2\nclick 2088\nclick 2091\nmouse left 2310\ntype Memo\nmouse left 2312\ntype Seen\nclick 4002", nullptr, {"@PJL SET WMTILING=ON\r\n"}, 4900, 6400, 600, {}, {"WMPOSITION"}, {}, {}, {2334, 4000}, "click 1022 1", {}, {}, textStamp("")},
      {"an overlay in front of the document", overlay("click 4000\n"), nullptr, {"@PJL SET WMOVERLAYLAYER=FRONT\r\n"}, 4900, 6400, 600, {}, {}, {}, {}, {}, {}, {}, {}, overlay("")},
      {"an overlay on the first page only", overlay("click 4001\n"), nullptr, {"@PJL SET WMPAGES=FIRST\r\n"}, 4900, 6400, 600, {}, {}, {}, {}, {}, {}, {}, {}, overlay("")},
      {"the margin's texts in a face of their own", "page 2\nclick 2602\nclick 2607\nclick 4008\ncombo 2647 text DejaVu Serif\nclick 1024 1", nullptr, {"@PJL SET HFFONT=\"DejaVu Serif\"\r\n"}, 4900, 6400, 600, {}, {}, {}, {}, {}, {}, {}, {}, "page 2\nclick 2602\nclick 2607\nclick 4008\nclick 1024 1"},
      {"copy protection in a face of its own", "page 2\nclick 2632\nclick 2633\ncombo 2948 text DejaVu Serif\nclick 4017 1", nullptr, {"@PJL SET COPYPROTECTFONT=\"DejaVu Serif\"\r\n"}, 4900, 6400, 600, {}, {}, {}, {}, {}, {}, {}, {}, "page 2\nclick 2632\nclick 2633\nclick 4017 1"},
      {"no colour matching, grey mode, intent, colour correction or objects on the user quality's Quality tab", userQuality(142), nullptr, {}, 4900, 6400, 600, {}, {}, {}, {}, {}, "ok\nclick 1033 1", {}, {2256, 2260, 2574, 2820, 2634}},
      {"no objects on the user quality's Colour Balance tab", userBalance(142), nullptr, {}, 4900, 6400, 600, {}, {}, {}, {}, {}, "ok\nclick 1033 1", {}, {2634}},
      // A paper a little off A4 prints as a custom size: Near Standard Size would change nothing.
      {"no Near Standard Size on the Initial Settings page for an application's paper of 210.1 by 297.1 mm", "page 6", [](DEVMODEW* d) {
         d->dmPaperSize = DMPAPER_USER, d->dmPaperWidth = 2101, d->dmPaperLength = 2971;
         d->dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
       },
       {"@PJL SET PAPER=CUSTOM\r\n"},
       4962,
       7015,
       600,
       {},
       {},
       {},
       {},
       {},
       {},
       {},
       {4002}},
      {"a user quality's thicker bold text", userQuality(142) + "click 2975\nok\nclick 1033 1", nullptr, {"@PJL SET THICKERBOLD=ON\r\n"}, 4900, 6400, 600, {}, {}, {}, {}, {}, {}, {}, {}, userQuality(142) + "ok\nclick 1033 1"},
      // TrueType text goes as bitmaps rather than in the printer's fonts.
      {"a user quality's TrueType text as bitmaps", userQuality(142) + "page 2\nclick 4011\nok\nclick 1033 1", nullptr, {}, 4900, 6400, 600, {}, {}, {}, {}, {}, {}, {}, {}, userQuality(142) + "ok\nclick 1033 1", true},
      // Greyscale pages printed as images are dithered to black and white on
      // the computer; for a colour job the switch is greyed.
      {"a user quality's greyscale pages as images dithered on the computer", "combo 2031 text Greyscale\n" + userQuality(142) + "page 2\nclick 4000\nclick 4001\nok\nclick 1033 1", nullptr, {"@PJL SET RENDERMODE=GRAYSCALE\r\n"}, 4900, 6400, 600, {}, {}, {}, {}, {}, {}, {}, {}, "combo 2031 text Greyscale\n" + userQuality(142) + "page 2\nclick 4000\nok\nclick 1033 1"},
      {"no dithering on the computer for a colour job", userQuality(142) + "page 2", nullptr, {"@PJL SET RENDERMODE=COLOR\r\n"}, 4900, 6400, 600, {}, {}, {}, {}, {4001}, "ok\nclick 1033 1"},
      // The user ID names the job at the printer, typed in the print type
      // dialog or on the Initial Settings page; a quote in it would end the
      // line's text. (The user ID and the print type are the user's for later
      // jobs, so these come last.)
      {"a user ID for a locked print", "combo 2032 text Locked Print\nmouse left 2241\nkey ctrl+a\ntype Ann\nclick 1019 1", nullptr, {"@PJL SET JOBTYPE=LOCKED\r\n", "@PJL SET USERID=\"Ann\"\r\n"}, 4900, 6400, 600},
      {"a user ID with a quote", "page 6\nmouse left 2241\nkey ctrl+a\ntype B\"ob", nullptr, {"@PJL SET USERID=\"B'ob\"\r\n"}, 4900, 6400, 600},
      // A stored job's name and owner, a held job's name, typed in the print
      // type dialog.
      {"a stored job's name and owner", "combo 2032 text Stored Print\nclick 2028\nmouse left 2532\ntype Report\nmouse left 2423\ntype Bob\nclick 1019 1", nullptr, {"@PJL SET JOBTYPE=STORED\r\n", "@PJL SET DOCUMENTNAME=\"Report\"\r\n@PJL SET OWNER=\"Bob\"\r\n"}, 4900, 6400, 600},
      {"a held job's name",
       "combo 2032 text Hold Print\nmouse left 2241\nkey ctrl+a\ntype Ann\nmouse left 3058\nkey ctrl+a\ntype Later\n"
       "click 1019 1",
       nullptr,
       {"@PJL SET JOBTYPE=HOLD\r\n", "@PJL SET DOCUMENTNAME=\"Later\"\r\n"},
       4900,
       6400,
       600},

  };
  // The form file the overlay stamp's dialog is given.
  std::ofstream(rootPath("c/Letterhead.zpo"), std::ios::binary) << "ZPO";
  const std::vector<BYTE> printer = PrinterSettings();
  for (size_t i = size_t(GetParam()); i < std::size(cases); i += kChoiceShards) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    std::vector<BYTE> in = c.before.empty() ? printer : Sheet(printer, c.before);
    if (c.application) c.application(Public(in));
    // The job of the steps without the setting, made first: what the steps
    // keep (a stamp, a user quality) is then the same for both.
    const std::string without = c.without.empty() ? "" : JobText(Print(Sheet(in, c.without), c.text));
    std::vector<std::string> kept;
    std::vector<int> enabled, shown;
    std::vector<BYTE> chosen = Sheet(in, c.script, [&] {
      if (c.lacks.empty() && c.greyed.empty() && c.unseen.empty()) return;
      zolp::ui::Check("the lists and the greyed controls", [&] {
        for (const auto& [list, item] : c.lacks) {
          const std::vector<std::string> items = ComboItems(list);
          EXPECT_FALSE(items.empty()) << list;
          if (std::find(items.begin(), items.end(), item) != items.end()) kept.push_back(item);
        }
        for (int id : c.greyed) {
          HWND control = zolp::ui::FindControl(zolp::ui::ModalWindow(), id);
          if (!control || IsWindowEnabled(control)) enabled.push_back(id);
        }
        for (int id : c.unseen) {
          HWND control = zolp::ui::FindControl(zolp::ui::ModalWindow(), id);
          if (control && IsWindowVisible(control)) shown.push_back(id);
        }
      });
      std::string error;
      EXPECT_TRUE(zolp::ui::AddScriptText(c.after + "\n", &error)) << error;
    });
    EXPECT_EQ(kept, std::vector<std::string>{}) << "offered, yet it cannot go with the rest";
    EXPECT_EQ(enabled, std::vector<int>{}) << "not shown greyed";
    EXPECT_EQ(shown, std::vector<int>{}) << "shown, yet no job carries it";
    std::vector<std::u16string> asked;
    for (const auto& box : zolp::ui::MessageBoxLog()) asked.push_back(box.text);
    EXPECT_EQ(asked, c.asked);
    zolpstream::Stream s = Print(chosen, c.text);
    const std::string headers = Header(s, 0xF3) + Header(s, 0xF4);
    if (!c.without.empty()) {
      EXPECT_TRUE(JobText(s) != without) << "the job is the one without the setting";
    }
    for (const std::string& line : c.lines) EXPECT_NE(headers.find(line), std::string::npos) << line << "\n"
                                                                                             << headers;
    for (const std::string& word : c.absent) EXPECT_EQ(headers.find(word), std::string::npos) << word << "\n"
                                                                                              << headers;
    // The tray and the sides the DEVMODE handed back name are those the job says.
    EXPECT_NE(headers.find(std::string("@PJL SET TRAY=") + TrayWord(Public(chosen)->dmDefaultSource) + "\r\n"),
              std::string::npos)
        << Public(chosen)->dmDefaultSource << "\n"
        << headers;
    EXPECT_EQ(headers.find("@PJL SET DUPLEX=ON\r\n") != std::string::npos, Public(chosen)->dmDuplex != DMDUP_SIMPLEX)
        << headers;
    // So are the trays of the covers and inserted sheets the job prints.
    for (const auto& [field, key] : {std::pair<uint16_t, std::string>{kField_zdmCoverInputTray, "COVERTRAY"},
                                     {kField_zdmBackCoverInputTray, "BACKCOVERTRAY"},
                                     {kField_zdmMPInputTray, "INSERTTRAY"}})
      if (headers.find("@PJL SET " + key + "=") != std::string::npos) {
        EXPECT_NE(headers.find("@PJL SET " + key + "=" + TrayWord(short(DevmodeByte(chosen, field))) + "\r\n"),
                  std::string::npos)
            << key << " " << DevmodeByte(chosen, field) << "\n"
            << headers;
      }
    // Printed as the application passed it, without the sheet: the same.
    if (c.application && c.script.empty()) {
      const zolpstream::Stream printed = Print(in);
      const std::string direct = Header(printed, 0xF3) + Header(printed, 0xF4);
      for (const std::string& line : c.lines) EXPECT_NE(direct.find(line), std::string::npos) << "direct: " << line << "\n"
                                                                                              << direct;
      for (const std::string& word : c.absent) EXPECT_EQ(direct.find(word), std::string::npos) << "direct: " << word << "\n"
                                                                                               << direct;
    }
    // The DEVMODE handed back to the application says what the job does.
    const bool collated = headers.find("@PJL SET COLLATE=ON\r\n") != std::string::npos;
    EXPECT_EQ(Public(chosen)->dmCollate, collated ? DMCOLLATE_TRUE : DMCOLLATE_FALSE);
    for (const auto& [field, value] : c.settings) EXPECT_EQ(DevmodeByte(chosen, field), value) << "field " << field;
    ASSERT_EQ(s.pages.size(), 1u);
    EXPECT_EQ(s.pages[0].width, c.width);
    EXPECT_EQ(s.pages[0].length, c.length);
    EXPECT_EQ(s.pages[0].xResolution, c.dpi);
  }
}
INSTANTIATE_TEST_SUITE_P(EveryCase, ChosenSettingsPrintShard, ::testing::Range(0, kChoiceShards));

// An application's custom size is held to the free-size range the device
// capabilities answer, each side to its own range: a size beyond it prints
// as the size at its edge. Passed through the document sheet (OK only) on the
// new printer, whose sheet shows inches, it comes back as the size the sheet
// holds it in (hundredths of an inch), and the job prints that.
TEST_F(ChosenSettingsPrint, AnApplicationsCustomSizeIsHeldToTheFreeSizeRange) {
  auto custom = [](short width, short length, std::vector<BYTE> devmode) {
    DEVMODEW* d = Public(devmode);
    d->dmPaperSize = DMPAPER_USER, d->dmPaperWidth = width, d->dmPaperLength = length;
    d->dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    return devmode;
  };
  auto page = [this](const std::vector<BYTE>& devmode) {
    const zolpstream::Stream s = Print(devmode);
    return s.pages.empty() ? std::pair<uint32_t, uint32_t>() : std::make_pair(s.pages[0].width, s.pages[0].length);
  };
  short least[2] = {}, most[2] = {};  // {width, length}, tenths of a millimetre
  auto caps = reinterpret_cast<DWORD(WINAPI*)(HANDLE, LPWSTR, WORD, PVOID, PDEVMODEW)>(
      GetProcAddress(ui_, "DrvDeviceCapabilities"));
  ASSERT_TRUE(caps);
  caps(printer_, const_cast<LPWSTR>(kSample), DC_MINEXTENT, least, nullptr);
  caps(printer_, const_cast<LPWSTR>(kSample), DC_MAXEXTENT, most, nullptr);
  ASSERT_LT(most[0], 3500);
  ASSERT_LT(most[1], 7000);
  ASSERT_GT(least[1], 100);
  // A hundredth of an inch in tenths of a millimetre, rounded up.
  constexpr short kHundredthInch = 3;
  // The printer's DEVMODE, and one the sheet handed back holding another
  // custom size, which the application changes. That sheet is the first the
  // new printer shows: it hands back the size it was given, as later ones do.
  const std::vector<BYTE> fresh = PrinterSettings();
  std::vector<BYTE> returned = Sheet(custom(1000, 1500, fresh), "");
  EXPECT_NEAR(Public(returned)->dmPaperWidth, 1000, kHundredthInch);
  EXPECT_NEAR(Public(returned)->dmPaperLength, 1500, kHundredthInch);
  const struct {
    const char* what;
    short width, length;          // asked
    short heldWidth, heldLength;  // the size it prints as
  } cases[] = {
      {"150 x 200 mm", 1500, 2000, 1500, 2000},
      {"350 mm wide", 3500, 2000, most[0], 2000},
      {"700 mm long", 2000, 7000, 2000, most[1]},
      {"10 mm long", 2000, 100, 2000, least[1]},
      {"too wide and too long", 3500, 7000, most[0], most[1]},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto printed = page(custom(c.width, c.length, fresh)), held = page(custom(c.heldWidth, c.heldLength, fresh));
    EXPECT_GT(held.first, 0u);
    EXPECT_EQ(printed, held);
    const std::vector<BYTE>* inputs[] = {&fresh, &returned};
    for (const std::vector<BYTE>* in : inputs) {
      SCOPED_TRACE(in == &fresh ? "through the sheet" : "through the sheet, on a DEVMODE it handed back");
      std::vector<BYTE> sheet = Sheet(custom(c.width, c.length, *in), "");
      const DEVMODEW* d = Public(sheet);
      EXPECT_EQ(d->dmPaperSize, DMPAPER_USER);
      EXPECT_NEAR(d->dmPaperWidth, c.heldWidth, kHundredthInch);
      EXPECT_NEAR(d->dmPaperLength, c.heldLength, kHundredthInch);
      EXPECT_EQ(page(sheet), page(custom(d->dmPaperWidth, d->dmPaperLength, fresh)));
    }
  }
}

// A preset picked on the Favorites page or in a page's preset list stays the
// chosen one through visits to the other pages and OK; a setting changed
// after it leaves no preset chosen.
TEST_F(ChosenSettingsPrint, APickedPresetStaysChosen) {
  struct Case {
    const char* what;
    std::string script;
    int preset;
  } cases[] = {
      {"Draft on the Favorites page", "list 2001 data 122", 3},
      {"Draft, then every other page", "list 2001 data 122\npage 1\npage 2\npage 3\npage 4\npage 5\npage 6\npage 0", 3},
      {"Two-Sided, then Standard again", "list 2001 data 120\nlist 2001 data 119", 0},
      {"Handout on the Layout page, then the others", "page 2\ncombo 2078 text Handout\npage 0\npage 3\npage 1", 4},
      {"Draft, then its watermark off", "list 2001 data 122\npage 2\nclick 2088", -1},
  };
  const std::vector<BYTE> printer = PrinterSettings();
  for (const Case& c : cases) EXPECT_EQ(PresetIndex(Sheet(printer, c.script)), c.preset) << c.what;
}

// Each page's preset name edit names the preset the settings came from: as
// the sheet opens, after a pick on the Favorites page or in a page's preset
// list, and in the maintenance dialog. The application's own duplex stays
// with it while the pages fill their edits.
TEST_F(ChosenSettingsPrint, ThePagesNameThePresetTheSettingsCameFrom) {
  // {sheet page, its name edit}: Basic, Layout, Finishing, Others.
  const std::pair<int, int> edits[] = {{1, 2388}, {2, 2389}, {3, 2390}, {4, 2391}};
  struct Case {
    const char* what;
    std::string script;
    std::u16string name;
  } cases[] = {
      {"as the sheet opens", "", u"Standard"},
      {"Draft on the Favorites page", "list 2001 data 122", u"Draft"},
      {"Handout in the Layout page's list", "page 2\ncombo 2078 text Handout", u"Handout"},
      {"Draft, then Standard again", "list 2001 data 122\nlist 2001 data 119", u"Standard"},
  };
  std::string error;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::u16string> seen;
    auto read = [&seen](HWND window, int id) {
      WCHAR text[64] = {};
      GetWindowTextW(zolp::ui::FindControl(window, id), text, 64);
      seen.push_back(text);
    };
    const std::vector<BYTE> out = Sheet(PrinterSettings(), c.script, [&] {
      for (auto [index, edit] : edits) {
        EXPECT_TRUE(zolp::ui::AddScriptText("page " + std::to_string(index) + "\n", &error)) << error;
        // A copy to capture: clang 14 captures no structured binding.
        zolp::ui::Check("the name edit", [&read, id = edit] { read(zolp::ui::CurrentSheetPage(), id); });
      }
      EXPECT_TRUE(zolp::ui::AddScriptText("page 0\nclick 2002\n", &error)) << error;
      zolp::ui::Check("the maintenance dialog's name edit", [&read] { read(zolp::ui::ModalWindow(), 2145); });
      EXPECT_TRUE(zolp::ui::AddScriptText("click 1007 8\n", &error)) << error;
    });
    EXPECT_EQ(seen, std::vector<std::u16string>(std::size(edits) + 1, c.name));
    EXPECT_NE(PresetIndex(out), -1);
  }
  // The pages fill their name edits without reloading the preset over the
  // duplex the application asked for.
  std::vector<BYTE> in = PrinterSettings();
  Public(in)->dmDuplex = DMDUP_VERTICAL;
  Public(in)->dmFields |= DM_DUPLEX;
  const std::string header = Header(Print(Sheet(in, "page 1\npage 2\npage 3\npage 4\npage 0")), 0xF3);
  EXPECT_NE(header.find("@PJL SET DUPLEX=ON\r\n"), std::string::npos) << header;
}

// The Two-Sided preset picked when its file is another model's, with Draft
// chosen before, on each path that picks a preset: preset 0 is loaded in its
// place, and the Favorites list and each page's preset name edit name it.
TEST_F(ChosenSettingsPrint, APresetOfAnotherModelPickedGivesTheFirstPresetByName) {
  const std::string ini = rootPath("c/_zolp/KQ5CE170.ini"), file = rootPath("c/_zolp/KQ5CP02.zsr");
  const std::vector<BYTE> printer = PrinterSettings();
  auto read = [](const std::string& path) {
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
  };
  const std::string listed = read(ini), whole = read(file);
  std::string otherModel = whole;
  const size_t machine = otherModel.find("ZstMachine=", otherModel.find("[Sample Office]"));
  ASSERT_NE(machine, std::string::npos) << whole;
  otherModel.replace(machine, otherModel.find_first_of("\r\n", machine) - machine, "ZstMachine=1");
  const struct {
    const char* what;
    std::string steps;
  } paths[] = {
      {"the Favorites list", "list 2001 data 120\nanswer ok"},
      {"the Basic page's preset combo", "page 1\ncombo 2036 text Two-Sided\nanswer ok\npage 0"},
      {"Preset Maintenance, closed", "click 2002\nlist 2139 data 120\nanswer ok\nclick 1007 8"},
  };
  std::string error;
  for (const auto& p : paths) {
    SCOPED_TRACE(p.what);
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << listed;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << otherModel;
    LRESULT selected = -1;
    std::u16string named;
    const std::vector<BYTE> out = Sheet(printer, "list 2001 data 122\n" + p.steps, [&] {
      zolp::ui::Check("the Favorites list", [&] {
        selected = SendMessageW(zolp::ui::FindControl(zolp::ui::CurrentSheetPage(), 2001), LB_GETCURSEL, 0, 0);
      });
      EXPECT_TRUE(zolp::ui::AddScriptText("page 1\n", &error)) << error;
      zolp::ui::Check("the Basic page's name edit", [&] {
        WCHAR text[64] = {};
        GetWindowTextW(zolp::ui::FindControl(zolp::ui::CurrentSheetPage(), 2388), text, 64);
        named = text;
      });
    });
    EXPECT_EQ(PresetIndex(out), 0);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(named, u"Standard");
  }
}

// Scaling is said only when it is on: a scaling kind or centring chosen while
// the switch is off leaves the header silent, and switching it off again takes
// it away.
TEST_F(ChosenSettingsPrint, TheScalingLineFollowsTheSwitch) {
  struct Case {
    const char* what;
    std::string script;
  } cases[] = {
      {"untouched", ""},
      // the kind is greyed while scaling is off: chosen, then scaling off
      {"a kind chosen, then scaling off", "page 1\ncombo 2069 text Scale Pages\ncombo 2070 text Fit to Paper\ncombo 2069 text No Scaling"},
      {"scaling on and off again", "page 1\ncombo 2069 text Scale Pages\ncombo 2069 text No Scaling"},
      {"centred, then scaling off", "page 1\ncombo 2069 text Scale Pages\nclick 2075\ncombo 2069 text No Scaling"},
  };
  for (const Case& c : cases) {
    zolpstream::Stream s = Print(Sheet(PrinterSettings(), c.script));
    EXPECT_EQ(Header(s, 0xF3).find("SCALING"), std::string::npos) << c.what << "\n"
                                                                  << Header(s, 0xF3);
    EXPECT_EQ(Header(s, 0xF3).find("CENTERING"), std::string::npos) << c.what << "\n"
                                                                    << Header(s, 0xF3);
  }
}

// An application's zoom through the sheet twice (OK, then OK again on what
// came back), with and without the driver's own part: each DEVMODE handed
// back says the zoom in dmScale, and prints it.
TEST_F(ChosenSettingsPrint, AnApplicationsZoomStaysThroughASecondSheet) {
  for (const bool ownPart : {true, false}) {
    SCOPED_TRACE(ownPart ? "with the driver's own part" : "without it");
    std::vector<BYTE> devmode = PrinterSettings();
    Public(devmode)->dmScale = 50;
    Public(devmode)->dmFields |= DM_SCALE;
    if (!ownPart) Public(devmode)->dmDriverExtra = 0;
    for (int pass = 1; pass <= 2; ++pass) {
      devmode = Sheet(devmode, "");
      EXPECT_EQ(Public(devmode)->dmScale, 50) << "pass " << pass;
      const std::string header = Header(Print(devmode), 0xF3);
      EXPECT_NE(header.find("@PJL SET ZOOM=50\r\n"), std::string::npos) << "pass " << pass << "\n"
                                                                        << header;
    }
  }
}

// A cover, an inserted sheet or a chapter sheet is said only while it is on:
// its media chosen with the switch off, or switched off again, says nothing.
TEST_F(ChosenSettingsPrint, TheCoverLinesFollowTheirSwitches) {
  struct Case {
    const char* what;
    std::string script;
  } cases[] = {
      {"untouched", ""},
      {"cover media chosen with the cover off", "page 1\nclick 2227\nclick 4005\ncombo 2861 text Glossy\nclick 1030 1\nclick 1042 1"},
      {"cover on and off again", "page 1\nclick 2071\nclick 2071"},
      {"back cover outside ticked with the back cover off",
       "page 1\nclick 2227\nclick 4007\nclick 4018\nclick 1043 1\nclick 1042 1"},
      {"insert media chosen with the sheets off", "page 1\nclick 2229\ncombo 2863 text Film\nclick 1031 1"},
      {"chapter media chosen with chapters off", "page 1\nclick 2227\nclick 4011\ncombo 2867 text Film\nclick 1044 1\nclick 1042 1"},
  };
  for (const Case& c : cases) {
    zolpstream::Stream s = Print(Sheet(PrinterSettings(), c.script));
    const std::string header = Header(s, 0xF3);
    for (const char* word : {"COVERTRAY", "COVERMEDIATYPE", "COVERPRINT", "BACKCOVEROUTSIDE", "INSERTTRAY",
                             "INSERTMEDIATYPE", "INSERTPRINT", "CHAPTERMEDIATYPE"})
      EXPECT_EQ(header.find(word), std::string::npos) << c.what << ": " << word << "\n"
                                                      << header;
  }
}

// Copy protection is said only while it is on, and its background pattern
// only while the pattern is on too.
TEST_F(ChosenSettingsPrint, TheCopyProtectionLinesFollowItsSwitches) {
  ExpectHeaders({
      {"untouched", "", {"COPYPROTECTCOLOR", "COPYPROTECTSIZE", "COPYPROTECTANGLE", "COPYGUARD", "COPYPROTECTPATTERN"}},
      {"its colour chosen with it off", "page 2\nclick 2633\ncombo 2937 text Red\nclick 4013\nclick 4017 1", {"COPYPROTECTCOLOR", "COPYGUARD", "COPYPROTECTPATTERN"}},
      {"on and off again", "page 2\nclick 2632\nclick 2632", {"COPYPROTECTCOLOR", "COPYPROTECTSIZE", "COPYGUARD"}},
      {"a pattern chosen, then the pattern turned off",
       "page 2\nclick 2632\nclick 2633\nclick 4013\nlist 2941 data 7762\nclick 4013\nclick 4017 1",
       {"COPYPROTECTPATTERN"}},
  });
}

// The bypass tray's orientation is said only while the driver is to tell
// it, the n-up sheets' turn only while pages are put together, and the
// image overlay's form only while the job is an image overlay.
TEST_F(ChosenSettingsPrint, TheBypassNupLayoutAndOverlayLinesFollowTheirSwitches) {
  ExpectHeaders({
      {"untouched", "", {"BYPASSORIENTATION", "NUPLAYOUT", "OVERLAYNUMBER", "OVERLAYNAME", "OVERLAYORIENTATION"}, {}},
      {"landscape chosen without telling the printer", "page 6\nclick 4009\nclick 2841\nclick 4013 1", {"BYPASSORIENTATION"}, {}},
      {"told, then not told again", "page 6\nclick 4009\nclick 4001\nclick 2841\nclick 4001\nclick 4013 1", {"BYPASSORIENTATION"}, {}},
      {"told, portrait", "page 6\nclick 4009\nclick 4001\nclick 4013 1", {}, {"@PJL SET BYPASSORIENTATION=PORTRAIT\r\n"}},
      {"the n-up sheets turned with one page on a sheet", "page 6\nclick 4005\ncombo 4012 data 7593\nclick 4028 1", {"NUPLAYOUT"}, {"@PJL SET NUP=1\r\n"}},
      {"the bypass dialog cancelled", "page 6\nclick 4009\nclick 4001\nclick 2841\nclick 4013 2", {"BYPASSORIENTATION"}, {}},
      // The image overlay's settings are the user's (kept in the user's
      // settings file): the switch stays for the next job until switched off.
      {"the overlay on with no name typed", "page 7\nclick 4004", {"OVERLAYNAME"}, {"@PJL SET IMAGEOVERLAY=ON\r\n", "@PJL SET OVERLAYNUMBER=1\r\n", "@PJL SET OVERLAYORIENTATION=SAME\r\n"}},
      {"the overlay still on for the next job", "", {}, {"@PJL SET IMAGEOVERLAY=ON\r\n"}},
      {"the overlay off, then its form turned", "page 7\nclick 4004\nclick 4005\nclick 4013\nclick 4025 1", {"OVERLAYNUMBER", "OVERLAYORIENTATION"}, {"@PJL SET IMAGEOVERLAY=OFF\r\n"}},
  });
}

// The binding margin is said only while the margin is on, the n-up borders
// only while pages are put together, the binding edge only while both sides
// are printed, and a user ID only once one is typed.
TEST_F(ChosenSettingsPrint, TheMarginBorderBindingAndUserIdLinesFollowTheirSettings) {
  ExpectHeaders({
      {"untouched", "", {"MARGIN", "NUPBORDER", "USERID"}, {}},
      {"margins typed with the margin off", "page 2\nmouse left 2604\nkey ctrl+a\ntype 0.5", {"MARGIN"}, {}},
      {"the margin on and off again", "page 2\nclick 2602\nclick 2602", {"MARGIN"}, {}},
      {"borders ticked, then one page on a sheet again", "page 2\nclick 2082\nclick 2617\nclick 2082", {"NUPBORDER"}, {"@PJL SET NUP=1\r\n"}},
      {"n-up without borders", "page 2\nclick 2082", {}, {"@PJL SET NUP=2\r\n@PJL SET NUPBORDER=OFF\r\n"}},
      {"both sides ticked and unticked again", "page 2\nclick 2086\nclick 2086", {"BINDING"}, {"@PJL SET DUPLEX=OFF\r\n"}},
      {"a user ID typed and cleared again", "page 6\nmouse left 2241\ntype Ann\nkey ctrl+a\nkey delete", {"USERID"}, {}},
  });
}

// A number typed beyond its box's range is pulled to the nearest limit when
// the box (or its page) is left, and the job says that limit: the job takes no number
// outside the range, and would print the default in its place.
TEST_F(ChosenSettingsPrint, ANumberBeyondItsRangePrintsAsTheNearestLimit) {
  ExpectHeaders({
      {"1500 copies", "page 1\nmouse left 2237\nkey ctrl+a\ntype 1500\nkey tab", {}, {"@PJL SET COPIES=999\r\n"}},
      // OK pressed with the box still holding the focus leaves the box first.
      {"1500 copies, then OK at once", "page 1\nmouse left 2237\nkey ctrl+a\ntype 1500", {}, {"@PJL SET COPIES=999\r\n"}},
      {"a 7 inch margin, the most being 1 inch",
       "page 2\nclick 2602\nclick 2607\nmouse left 2396\nkey ctrl+a\ntype 7\nclick 1024 1",
       {},
       {"@PJL SET MARGINSHIFTX=600\r\n"}},
      {"a margin within the range", "page 2\nclick 2602\nclick 2607\nmouse left 2396\nkey ctrl+a\ntype 0.5\nclick 1024 1", {}, {"@PJL SET MARGINSHIFTX=300\r\n"}},
  });
}

// A digit that would take a number past what its field holds is taken back
// as it is typed, one key at a time as a person types: the box never shows
// the number cut to the field's width (40000 copies as -25536), and the range
// then pulls what is left to its nearest end when the box is left. The box
// shows what prints.
TEST_F(ChosenSettingsPrint, ADigitPastWhatTheFieldHoldsIsTakenBack) {
  const std::string kCopies = "page 1\nmouse left 2237\nkey ctrl+a\n";
  const std::string kBrightness = "page 5\nclick 2133\nlist 2134 data 142\nclick 2136\npage 1\nmouse left 2263\nkey ctrl+a\n";
  const struct {
    const char* what;
    std::string to;      // steps to the box, which then has the focus
    int box;             // its control id
    const char* typed;   // the keys typed into it
    const char* kept;    // what it shows once typed
    const char* left;    // what it shows once left
    std::string finish;  // steps back to the sheet
    const char* line;    // the job header's line
  } cases[] = {
      // Copies are a signed 16-bit field, from 1 to 999.
      {"40000 copies", kCopies, 2237, "40000", "4000", "999", "", "@PJL SET COPIES=999\r\n"},
      {"65537 copies", kCopies, 2237, "65537", "6553", "999", "", "@PJL SET COPIES=999\r\n"},
      {"100000 copies", kCopies, 2237, "100000", "10000", "999", "", "@PJL SET COPIES=999\r\n"},
      {"32767 copies, what the field holds", kCopies, 2237, "32767", "32767", "999", "", "@PJL SET COPIES=999\r\n"},
      // A user quality's brightness is a signed 8-bit field, from -50 to 50.
      {"a brightness of 700", kBrightness, 2263, "700", "70", "50", "ok\nclick 1033 1", "@PJL SET BRIGHTNESS=50\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string keys;
    for (const char* k = c.typed; *k; ++k) keys += std::string("type ") + *k + "\n";
    const BoxTyped typed = TypeIntoBox(c.box, c.to + keys, nullptr, false, c.finish);
    EXPECT_EQ(typed.kept, c.kept);
    EXPECT_EQ(typed.left, c.left);
    EXPECT_NE(typed.header.find(c.line), std::string::npos) << typed.header;
  }
}

// A number box reads what it shows, and prints what it shows once it is
// left. A number with no digit before its decimal separator is the fraction
// (.5 is a half, in the language's separator); a count (copies) takes no
// separator, typed or pasted; a number written otherwise than the box writes
// it shows as the box writes it. A key refused, because it would take a
// number past what its field holds or put a separator into a count, changes
// nothing else: the box keeps the text and the selection it had before the
// key, whether the key was a digit typed over a selected one, a Delete or a
// paste (which reaches a numeric box as WM_PASTE: Ctrl+V is a character it
// refuses).
TEST_F(ChosenSettingsPrint, ANumberBoxPrintsWhatItShows) {
  const std::string kCopies = "page 1\nmouse left 2237\nkey ctrl+a\n";
  const std::string kMargin = "page 2\nclick 2602\nclick 2607\nmouse left 2396\nkey ctrl+a\n";
  // The display language: 0 as installed (a decimal point); 4 writes a
  // decimal comma.
  constexpr BYTE kPoint = 0, kComma = 4;
  const struct {
    const char* what;
    BYTE language;
    std::string to;      // steps to the box, which then has the focus
    int box;             // its control id
    std::string keys;    // what is typed into it, and the refused key
    const char* pasted;  // then pasted into it, or nothing
    const char* kept;    // what it shows after the key, and the selection: "TEXT FROM-TO"
    const char* left;    // what it shows once left
    std::string finish;  // steps back to the sheet
    const char* line;    // the job header's line
  } cases[] = {
      // Copies are a signed 16-bit field, from 1 to 999.
      {"4 typed over the first digit of 30000 copies", kPoint, kCopies, 2237, "type 30000\nkey home\nkey shift+right\ntype 4", nullptr, "30000 0-1", "999", "", "@PJL SET COPIES=999\r\n"},
      {"99 pasted after the 3 of 300 copies", kPoint, kCopies, 2237, "type 300\nkey home\nkey right", "99", "300 1-1", "300", "", "@PJL SET COPIES=300\r\n"},
      {"3.5 typed into copies", kPoint, kCopies, 2237, "type 3.5", nullptr, "35 2-2", "35", "", "@PJL SET COPIES=35\r\n"},
      {"3,5 typed into copies", kPoint, kCopies, 2237, "type 3,5", nullptr, "35 2-2", "35", "", "@PJL SET COPIES=35\r\n"},
      {"3.5 pasted over 2 copies", kPoint, kCopies, 2237, "type 2\nkey ctrl+a", "3.5", "2 0-1", "2", "", "@PJL SET COPIES=2\r\n"},
      {"3,5 pasted into copies where the comma is no separator", kPoint, kCopies, 2237, "type 2\nkey ctrl+a", "3,5", "3,5 3-3", "3", "", "@PJL SET COPIES=3\r\n"},
      {"3,5 typed into copies in a comma language", kComma, kCopies, 2237, "type 3,5", nullptr, "35 2-2", "35", "", "@PJL SET COPIES=35\r\n"},
      {"3.5 typed into copies in a comma language", kComma, kCopies, 2237, "type 3.5", nullptr, "35 2-2", "35", "", "@PJL SET COPIES=35\r\n"},
      {"3,5 pasted over 2 copies in a comma language", kComma, kCopies, 2237, "type 2\nkey ctrl+a", "3,5", "2 0-1", "2", "", "@PJL SET COPIES=2\r\n"},
      // A margin, in inches, is a signed 16-bit field of 1200-dpi dots: 50
      // inches are 60000. It goes up to 1 inch.
      {"Delete before the point of a 0.50 inch margin", kPoint, kMargin, 2396, "type 0.50\nkey home\nkey right\nkey delete", nullptr, "0.50 1-1", "0.50", "click 1024 1", "@PJL SET MARGINSHIFTX=300\r\n"},
      {"a margin of .5 inches", kPoint, kMargin, 2396, "type .5", nullptr, ".5 2-2", "0.50", "click 1024 1", "@PJL SET MARGINSHIFTX=300\r\n"},
      {"a margin of ,5 inches in a comma language", kComma, kMargin, 2396, "type ,5", nullptr, ",5 2-2", "0,50", "click 1024 1", "@PJL SET MARGINSHIFTX=300\r\n"},
      {"a margin of 0.5 inches, written as the box writes it", kPoint, kMargin, 2396, "type 0.5", nullptr, "0.5 3-3", "0.50", "click 1024 1", "@PJL SET MARGINSHIFTX=300\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const BoxTyped typed = TypeIntoBox(c.box, c.to + c.keys + "\n", c.pasted, true, c.finish, c.language);
    EXPECT_EQ(typed.kept, c.kept);
    EXPECT_EQ(typed.left, c.left);
    EXPECT_NE(typed.header.find(c.line), std::string::npos) << typed.header;
  }
}

// Copy protection's words and switches are said only while it is on, the
// way collated sets leave the tray only while they are collated, the size of
// the margin's texts only while one is printed, and a kept job's name only
// while the job is kept.
TEST_F(ChosenSettingsPrint, TheCopyProtectionSortAndMarginTextLinesFollowTheirSwitches) {
  ExpectHeaders({
      {"untouched", "", {"COPYPROTECTTEXT", "COPYPROTECTREPEAT", "COLLATEMODE", "HFFONTSIZE", "HFPAGECOUNT", "DOCUMENTNAME"}},
      {"copy protection's words and tiling with it off",
       "page 2\nclick 2633\nmouse left 4020\nkey ctrl+a\ntype Do not copy\nclick 4037\nclick 4017 1",
       {"COPYPROTECTTEXT", "COPYPROTECTREPEAT"}},
      {"the pattern changing while the pattern is off", "page 2\nclick 2632\nclick 2633\nclick 4016\nclick 4017 1", {"COPYPROTECTSWITCHPATTERN"}},
      {"sets turned without collating", "page 6\nclick 4007\nclick 2186\nclick 1014 1", {"COLLATEMODE"}},
      {"a text size typed with no text in the margin",
       "page 2\nclick 2602\nclick 2607\nmouse left 2649\nkey ctrl+a\ntype 14\nclick 1024 1",
       {"HFFONTSIZE", "HFPAGECOUNT"}},
      {"a held job's name, then printed at once",
       "combo 2032 text Hold Print\nmouse left 2241\ntype Ann\nmouse left 3058\ntype Later\nclick 1019 1\n"
       "combo 2032 text Normal Print",
       {"DOCUMENTNAME"}},
  });
}

// The password of a locked or stored job reaches the job only as the
// job-control companion protects it, and only while the job is one the
// printer keeps under it; the password as typed is in no line. (The
// password boxes are typed in the print type dialog and once more where it
// asks.)
TEST_F(ChosenSettingsPrint, AJobsPasswordReachesItOnlyAsTheCompanionProtectsIt) {
  const std::string again = "click 1019 1\nclick 4005 2527\ntype 4711\nclick 4005 1";
  const std::string locked = "combo 2032 text Locked Print\nmouse left 2241\nkey ctrl+a\ntype Ann\nmouse left 2245\ntype 4711\n";
  const std::string stored = "combo 2032 text Stored Print\nclick 2028\nmouse left 2533\ntype 4711\n";
  ExpectHeaders({
      {"untouched", "", {"PASSWORD"}},
      {"a locked print's password", locked + again, {"4711", "STOREDPASSWORD"}, {"@PJL SET JOBTYPE=LOCKED\r\n", "@PJL SET JOBPASSWORD=\"twqq\"\r\n"}},
      {"a stored job's password", stored + again, {"4711", "JOBPASSWORD"}, {"@PJL SET JOBTYPE=STORED\r\n", "@PJL SET STOREDPASSWORD=\"twqq\"\r\n"}},
      // The companion keeps the passwords for the next job; a job printed at
      // once says none.
      {"then printed at once", "combo 2032 text Normal Print", {"PASSWORD"}, {"@PJL SET JOBTYPE=NORMAL\r\n"}},
  });
}

// The service functions of the hidden-functions dialog, which the printing
// preferences open by a Ctrl+Shift right double click on the driver's name in
// the version dialog: each ticked row is told to the printer, and only those.
TEST_F(ChosenSettingsPrint, TheTickedHiddenFunctionsReachTheJob) {
  const std::string open = "click 3016\nmouse ctrl+shift+rightdouble 2361\n";
  const std::string close = "click 1065 1\nclick 1025 1\n";
  // A click on a row switches it; the space bar switches the chosen row.
  auto tick = [](int choice) { return "list 2817 data " + std::to_string(choice) + "\n"; };
  const char* const words[] = {"SERVICEREPORT", "CHARGERCLEAN", "SLOWFEED", "DRUMREFRESH"};
  struct Case {
    const char* what;
    std::string script;
    std::vector<int> on;  // rows ticked when the dialog closes
  } cases[] = {
      {"untouched", "", {}},
      {"opened and closed", open + close, {}},
      {"the report and the slow feed", open + tick(7790) + tick(7792) + close, {0, 2}},
      {"every row", open + tick(7790) + tick(7791) + tick(7792) + tick(7793) + close, {0, 1, 2, 3}},
      {"ticked twice", open + tick(7791) + tick(7791) + close, {}},
      {"ticked by the space bar", open + tick(7791) + "key space\n" + tick(7793) + close, {3}},
      {"ticked, then the dialog cancelled", open + tick(7793) + "click 1065 2\nclick 1025 1\n", {}},
  };
  constexpr DWORD kPreferences = DM_PROMPT | DM_COPY | DM_MODIFY | DM_USER_DEFAULT;
  // The first preferences bring the presets up to date, confirmed and told.
  Sheet(PrinterSettings(), "click 1011 1\nanswer ok", nullptr, kPreferences);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string header = Header(Print(Sheet(PrinterSettings(), c.script, nullptr, kPreferences)), 0xF3);
    for (int row = 0; row < 4; ++row) {
      const std::string line = std::string("@PJL SET ") + words[row] + "=ON\r\n";
      const bool on = std::find(c.on.begin(), c.on.end(), row) != c.on.end();
      EXPECT_EQ(header.find(on ? line.c_str() : words[row]) != std::string::npos, on) << line << header;
      if (on) {
        EXPECT_EQ(header.find(line), header.rfind(line)) << "said once: " << line;
      }
    }
  }
}

// Restore Defaults of the rotation, tray orientation and image overlay
// dialogs puts back what the job header says by default, and that of the
// Basic page the paper the page header says.
TEST_F(ChosenSettingsPrint, RestoreDefaultsOfTheRotationTrayAndOverlayDialogsRestoresTheirLines) {
  struct Case {
    const char* what;
    std::string script;
    std::vector<const char*> lines;
  } cases[] = {
      {"rotation", "page 6\nclick 4005\nclick 3088\nclick 4003\ncombo 4012 data 7593\nclick 4017\nclick 4028 1", {"@PJL SET ROTATIONMODE=PRINTER\r\n", "@PJL SET OUTPUTROTATION=0\r\n"}},
      {"rotation, then n-up", "page 6\nclick 4005\ncombo 4012 data 7593\nclick 4017\nclick 4028 1\npage 2\nclick 2082", {"@PJL SET NUPLAYOUT=STANDARD\r\n"}},
      // The switch comes back off; switched on again, the paper is upright.
      {"bypass tray orientation", "page 6\nclick 4009\nclick 4001\nclick 2841\nclick 4007\nclick 4001\nclick 4013 1", {"@PJL SET BYPASSORIENTATION=PORTRAIT\r\n"}},
      {"image overlay",
       "page 7\nclick 4004\nclick 4005\nmouse left 4000\nkey ctrl+a\ntype 12\nclick 4013\nclick 4014\nclick 4025 1",
       {"@PJL SET OVERLAYNUMBER=1\r\n", "@PJL SET OVERLAYORIENTATION=SAME\r\n"}},
      // The printer's own paper, the one its defaults choose for the country.
      {"the Basic page", "page 1\ncombo 2017 text Legal\nclick 2027\nclick 2076", {"@PJL SET PAPER=LETTER\r\n", "@PJL SET ORIENTATION=PORTRAIT\r\n"}},
  };
  for (const Case& c : cases) {
    const zolpstream::Stream s = Print(Sheet(PrinterSettings(), c.script));
    const std::string header = Header(s, 0xF3) + Header(s, 0xF4);
    for (const char* line : c.lines) EXPECT_NE(header.find(line), std::string::npos) << c.what << ": " << line << "\n"
                                                                                     << header;
  }
}

// Delete in the preset maintenance dialog asks first: confirmed, the chosen
// preset is gone from the printer's presets (the Basic page's list shows it
// no more); declined, it stays.
TEST_F(ChosenSettingsPrint, DeleteInThePresetMaintenanceDialogDeletesTheChosenPresetOnceConfirmed) {
  const struct {
    const char* answer;
    bool deleted;
  } cases[] = {{"cancel", false}, {"ok", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    std::vector<std::string> presets;
    Sheet(PrinterSettings(), std::string("click 2002\nlist 2139 data 122\nclick 2140\nanswer ") + c.answer + "\nclick 1007 8\npage 1",
          [&] { zolp::ui::Check("the Basic page's presets", [&] { presets = ComboItems(2036); }); });
    ASSERT_EQ(zolp::ui::MessageBoxLog().size(), 1u);
    EXPECT_EQ(zolp::ui::MessageBoxLog()[0].text, u"Do you want to delete the selected preset?");
    EXPECT_NE(std::find(presets.begin(), presets.end(), "Standard"), presets.end()) << ::testing::PrintToString(presets);
    EXPECT_EQ(std::find(presets.begin(), presets.end(), "Draft") == presets.end(), c.deleted)
        << ::testing::PrintToString(presets);
  }
}

// The settings summary names each cover switch by its value, and while the
// front cover is on, its tray and media by their names.
TEST_F(ChosenSettingsPrint, TheSummaryNamesTheCovers) {
  std::u16string off, on;
  auto summary = [](std::u16string& text) {
    zolp::ui::Check("the maintenance dialog's summary", [&] {
      WCHAR buffer[4096] = {};
      GetWindowTextW(zolp::ui::FindControl(zolp::ui::ModalWindow(), 2148), buffer, 4096);
      text = buffer;
    });
  };
  std::string error;
  Sheet(PrinterSettings(), "click 2002", [&] {
    summary(off);
    EXPECT_TRUE(zolp::ui::AddScriptText("click 1007 8\n", &error)) << error;
  });
  Sheet(PrinterSettings(),
        "page 1\nclick 2227\nclick 2071\nclick 4005\ncombo 2861 text Glossy\ncombo 2440 text Bypass Tray\nclick 1030 1\n"
        "click 1042 1\npage 0\nclick 2002",
        [&] {
          summary(on);
          EXPECT_TRUE(zolp::ui::AddScriptText("click 1007 8\n", &error)) << error;
        });
  EXPECT_NE(off.find(u"Front cover: Off\r\n"), std::u16string::npos) << zolp::Utf16ToUtf8(off);
  EXPECT_NE(off.find(u"Insert sheets: Off\r\n"), std::u16string::npos) << zolp::Utf16ToUtf8(off);
  EXPECT_EQ(off.find(u"Front cover tray"), std::u16string::npos) << zolp::Utf16ToUtf8(off);
  // No switch of the summary reads as a bare number.
  for (const char16_t* line : {u"Copy protection: Off\r\n", u"Print direction: Off\r\n", u"Print order: Off\r\n",
                               u"Reverse printing: Off\r\n", u"Skip blank pages: Off"})
    EXPECT_NE(off.find(line), std::u16string::npos) << zolp::Utf16ToUtf8(line) << "\n"
                                                    << zolp::Utf16ToUtf8(off);
  EXPECT_NE(on.find(u"Front cover: On\r\n"), std::u16string::npos) << zolp::Utf16ToUtf8(on);
  EXPECT_NE(on.find(u"Front cover tray: Bypass Tray\r\n"), std::u16string::npos) << zolp::Utf16ToUtf8(on);
  EXPECT_NE(on.find(u"Glossy"), std::u16string::npos) << zolp::Utf16ToUtf8(on);
}

// The preset maintenance dialog's summary of each preset the model ships says
// how its job lays the pages on the sheet, binds them, staples and punches
// them, on an upright and on a landscape page: each of those lines names the
// choice the job prints (as the page's picture shows it), never the number the
// setting is stored as read as the name of something else.
TEST_F(ChosenSettingsPrint, TheSummaryOfEachModelPresetSaysWhatItsJobPrints) {
  // What the job header says for each such line of the summary.
  const std::map<std::u16string, std::vector<std::string>> printed = {
      {u"Pages per sheet: Off", {"NUP=1"}},
      {u"Pages per sheet: On", {}},  // the lines under it say how
      {u"Layout: 2 Pages per Sheet", {"NUP=2"}},
      {u"Layout: 4 Pages per Sheet", {"NUP=4"}},
      {u"Layout: 2 pages a sheet, left to right", {"NUP=2", "NUPORDER=LEFTTORIGHT"}},
      {u"Layout: 4 pages a sheet, left to right, then down", {"NUP=4", "NUPORDER=RIGHTTHENDOWN"}},
      {u"Duplex: Off", {"DUPLEX=OFF"}},
      {u"Duplex: Long edge (left)", {"DUPLEX=ON", "BINDING=LONGEDGE"}},
      {u"Duplex: Long edge (top)", {"DUPLEX=ON", "BINDING=LONGEDGE"}},
      {u"Duplex: Short edge (left)", {"DUPLEX=ON", "BINDING=SHORTEDGE"}},
      {u"Duplex: Short edge (top)", {"DUPLEX=ON", "BINDING=SHORTEDGE"}},
      {u"Staple: Off", {"STAPLE=OFF"}},
      {u"Staple: Top left corner", {"STAPLE=TOPLEFT"}},
      {u"Punch: Off", {"PUNCH=OFF"}},
  };
  const std::u16string kLabels[] = {u"Pages per sheet: ", u"Layout: ", u"Duplex: ", u"Staple: ", u"Punch: "};
  const std::u16string kOneUp = u"Pages per sheet: Off", kNoDuplex = u"Duplex: Off", kNoStaple = u"Staple: Off",
                       kNoPunch = u"Punch: Off", kNup = u"Pages per sheet: On", kTwoUp = u"Layout: 2 Pages per Sheet",
                       kTwoFromLeft = u"Layout: 2 pages a sheet, left to right";
  struct Case {
    const char* preset;
    int data;  // its item in the Favorites list
    bool landscape;
    std::vector<std::u16string> lines;
  } cases[] = {
      {"Standard", 119, false, {kOneUp, kNoDuplex, kNoStaple, kNoPunch}},
      {"Standard", 119, true, {kOneUp, kNoDuplex, kNoStaple, kNoPunch}},
      {"Two-Sided", 120, false, {kOneUp, u"Duplex: Long edge (left)", kNoStaple, kNoPunch}},
      {"Two-Sided", 120, true, {kOneUp, u"Duplex: Short edge (left)", kNoStaple, kNoPunch}},
      {"Paper Saver", 121, false, {kNup, kTwoUp, kTwoFromLeft, u"Duplex: Short edge (top)", kNoStaple, kNoPunch}},
      {"Paper Saver", 121, true, {kNup, kTwoUp, kTwoFromLeft, u"Duplex: Long edge (top)", kNoStaple, kNoPunch}},
      {"Draft", 122, false, {kNup, kTwoUp, kTwoFromLeft, kNoDuplex, kNoStaple, kNoPunch}},
      {"Draft", 122, true, {kNup, kTwoUp, kTwoFromLeft, kNoDuplex, kNoStaple, kNoPunch}},
      {"Handout", 123, false, {kNup, u"Layout: 4 Pages per Sheet", u"Layout: 4 pages a sheet, left to right, then down", u"Duplex: Short edge (top)", kNoStaple, kNoPunch}},
      {"Handout", 123, true, {kNup, u"Layout: 4 Pages per Sheet", u"Layout: 4 pages a sheet, left to right, then down", u"Duplex: Long edge (top)", kNoStaple, kNoPunch}},
      {"Confidential", 124, false, {kOneUp, kNoDuplex, kNoStaple, kNoPunch}},
      {"Confidential", 124, true, {kOneUp, kNoDuplex, kNoStaple, kNoPunch}},
      {"Stapled Sets", 125, false, {kOneUp, u"Duplex: Short edge (top)", u"Staple: Top left corner", kNoPunch}},
      {"Stapled Sets", 125, true, {kOneUp, u"Duplex: Long edge (top)", u"Staple: Top left corner", kNoPunch}},
  };
  const std::vector<BYTE> printer = PrinterSettings();
  std::string error;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.preset << (c.landscape ? ", landscape" : ", upright"));
    std::u16string summary;
    const std::vector<BYTE> chosen =
        Sheet(printer, std::string(c.landscape ? "click 2027\n" : "") + "list 2001 data " + std::to_string(c.data) + "\nclick 2002",
              [&] {
                zolp::ui::Check("the maintenance dialog's summary", [&] {
                  WCHAR text[8192] = {};
                  GetWindowTextW(zolp::ui::FindControl(zolp::ui::ModalWindow(), 2148), text, 8192);
                  summary = text;
                });
                EXPECT_TRUE(zolp::ui::AddScriptText("click 1007 8\n", &error)) << error;
              });
    ASSERT_EQ(PresetIndex(chosen), c.data - 119);
    std::vector<std::u16string> lines;
    for (size_t at = 0; at < summary.size();) {
      const size_t end = std::min(summary.find(u"\r\n", at), summary.size());
      const std::u16string line = summary.substr(at, end - at);
      for (const std::u16string& label : kLabels)
        if (line.rfind(label, 0) == 0) lines.push_back(line);
      at = end + 2;
    }
    EXPECT_EQ(lines, c.lines) << zolp::Utf16ToUtf8(summary);
    const std::string header = Header(Print(chosen), 0xF3);
    for (const std::u16string& line : lines) {
      const auto words = printed.find(line);
      if (words == printed.end()) {
        ADD_FAILURE() << "no job line for \"" << zolp::Utf16ToUtf8(line) << "\"";
        continue;
      }
      for (const std::string& word : words->second)
        EXPECT_NE(header.find("@PJL SET " + word + "\r\n"), std::string::npos)
            << zolp::Utf16ToUtf8(line) << ": " << word << "\n"
            << header;
    }
  }
}

// The header and footer print only while the margin is on: the date chosen
// with the margin off says nothing.
TEST_F(ChosenSettingsPrint, TheHeaderAndFooterNeedTheMargin) {
  zolpstream::Stream s = Print(Sheet(PrinterSettings(), "page 2\nclick 2607\nclick 4008\nclick 1024 1"));
  EXPECT_EQ(Header(s, 0xF3).find("@PJL SET HF"), std::string::npos) << Header(s, 0xF3);
}

// The Layout page's status texts name the paper the first page chose and the
// size the pages print at, and follow a paper chosen again.
TEST_F(ChosenSettingsPrint, TheLayoutPageSaysThePaperAndItsPrintSize) {
  std::vector<std::pair<std::u16string, std::u16string>> seen;
  auto look = [&] {
    zolp::ui::Check("the status texts", [&] {
      HWND page = zolp::ui::CurrentSheetPage();
      WCHAR paper[64] = {}, print[64] = {};
      GetWindowTextW(zolp::ui::FindControl(page, 2609), paper, 64);
      GetWindowTextW(zolp::ui::FindControl(page, 2612), print, 64);
      seen.emplace_back(paper, print);
    });
  };
  Sheet(PrinterSettings(), "page 2", [&] {
    look();
    std::string error;
    EXPECT_TRUE(zolp::ui::AddScriptText("page 0\ncombo 2017 text A4\npage 2\n", &error)) << error;
    look();
    EXPECT_TRUE(zolp::ui::AddScriptText("page 1\ncombo 2017 text Monarch Envelope\npage 2\n", &error)) << error;
    look();
  });
  using Seen = std::vector<std::pair<std::u16string, std::u16string>>;
  EXPECT_EQ(seen, (Seen{{u"Letter", u"Same as Paper Size"}, {u"A4", u"Same as Paper Size"}, {u"Monarch Envelope", u"Same as Paper Size"}}));
}

// A stamp is listed by its name: OK on a new text stamp without one is
// refused with a message and the dialog stays; with a name it is kept.
TEST_F(ChosenSettingsPrint, ANewTextStampNeedsAName) {
  Sheet(PrinterSettings(), "page 2\nclick 2091\nclick 1022 1\nanswer ok\nmouse left 2310\ntype Approved\nclick 1022 1");
  const auto& boxes = zolp::ui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Enter a name for the stamp.");
  std::ifstream ini(rootPath("c/_zolp/KQ5CE170.ini"));
  std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("wdmWmCharName=Approved"), std::string::npos) << text;
}

// Every line of the job header is there once, and no line is empty.
TEST_F(ChosenSettingsPrint, TheJobHeaderSaysEachThingOnce) {
  zolpstream::Stream s = Print(Sheet(PrinterSettings(), ""));
  std::string header = Header(s, 0xF3);
  std::vector<std::string> lines;
  for (size_t at = 0; at < header.size();) {
    size_t end = header.find("\r\n", at);
    if (end == std::string::npos) end = header.size();
    lines.push_back(header.substr(at, end - at));
    at = end + 2;
  }
  std::sort(lines.begin(), lines.end());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_FALSE(lines[i].empty());
    if (i) {
      EXPECT_NE(lines[i], lines[i - 1]);
    }
    if (lines[i].rfind("@PJL", 0) == 0) {
      EXPECT_EQ(lines[i].find("@PJL", 1), std::string::npos) << lines[i];
    }
  }
}

// The installed default settings agree with themselves: an untouched OK
// changes no field, and what a sheet gave comes back unchanged through it.
TEST_F(ChosenSettingsPrint, AnUntouchedSheetChangesNothing) {
  const std::vector<BYTE> printer = PrinterSettings();
  std::vector<BYTE> once = Sheet(printer, "");
  EXPECT_EQ(once, printer);
  std::vector<BYTE> turned = Sheet(printer, "click 2027");
  EXPECT_EQ(Sheet(turned, ""), turned);
  std::vector<BYTE> a4 = Sheet(printer, "combo 2017 text A4\nclick 2027");
  EXPECT_EQ(Sheet(a4, ""), a4);
}

// The balance prints as the sheet shows it: Fine chosen with a user quality
// prints FINE; without one the balance follows the resolution, so a click on
// the greyed Fine keeps Fast, which prints. A second OK changes neither.
TEST_F(ChosenSettingsPrint, TheBalancePrintsAsTheSheetShowsIt) {
  struct Case {
    const char* what;
    std::string script;
    const char* line;
    int balance;
    short application = 0;  // the resolution the application asks for, 0: none
  } cases[] = {
      {"Fine with a user quality", "page 5\nclick 2133\nclick 2132", "@PJL SET BALANCE=FINE\r\n", 18},
      {"Fine without one", "page 5\nclick 2132", "@PJL SET BALANCE=FAST\r\n", 17},
      {"Fine, then the user quality off", "page 5\nclick 2133\nclick 2132\nclick 2133", "@PJL SET BALANCE=FAST\r\n", 17},
      {"the application's 1200 dpi", "", "@PJL SET BALANCE=FINE\r\n", 18, 1200},
      // A quality of the list brings its own resolution (600 dpi for the
      // package's), which the balance follows once the quality is off.
      {"a quality chosen in the list after the application's 1200 dpi, then switched off",
       "page 5\nclick 2133\nlist 2134 data 136\nclick 2133", "@PJL SET BALANCE=FAST\r\n", 17, 1200},
      {"a quality edited after the application's 1200 dpi, then switched off",
       "page 5\nclick 2133\nlist 2134 data 137\nclick 2136\nok\nclick 1033 1\nclick 2133", "@PJL SET BALANCE=FAST\r\n", 17,
       1200},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> in = PrinterSettings();
    if (c.application) {
      Public(in)->dmPrintQuality = Public(in)->dmYResolution = c.application;
      Public(in)->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
    }
    std::vector<BYTE> chosen = Sheet(in, c.script);
    EXPECT_EQ(DevmodeByte(chosen, kField_zdmBalanceMacro), c.balance) << c.what;
    const std::string header = Header(Print(chosen), 0xF3);
    EXPECT_NE(header.find(c.line), std::string::npos) << c.what << "\n"
                                                      << header;
    EXPECT_EQ(Sheet(chosen, ""), chosen) << c.what << ": a second OK";
  }
}

// The installed printer carries the description's installed default of every
// device option, and what depends on them answers so: duplex with the unit,
// collated copies with the hard disk, stapling with the finisher, colour
// with the colour model; what an application is told is what the sheet offers.
TEST_F(ChosenSettingsPrint, TheInstalledPrinterHasTheDescribedOptions) {
  struct Case {
    const char16_t* value;
    DWORD installed;
  } cases[] = {{u"Duplex", 1}, {u"HDD", 1}, {u"ManualTray", 1}, {u"LCT1", 0}, {u"FinDunaEU24", 1}};
  for (const Case& c : cases) EXPECT_EQ(StoredOption(c.value), c.installed) << zolp::Utf16ToUtf8(c.value);
  EXPECT_EQ(Capability(DC_DUPLEX), 1u);
  EXPECT_EQ(Capability(DC_COLLATE), 1u);
  EXPECT_EQ(Capability(DC_STAPLE), 1u);
  EXPECT_EQ(Capability(DC_COLORDEVICE), 1u);
  const std::string header = Header(Print(Sheet(PrinterSettings(), "combo 2031 text Colour\npage 3\nclick 2099")), 0xF3);
  EXPECT_NE(header.find("@PJL SET RENDERMODE=COLOR\r\n"), std::string::npos) << header;
  EXPECT_NE(header.find("@PJL SET STAPLE=TOPLEFT\r\n"), std::string::npos) << header;
}

// The notice that the presets were brought up to date is told once, after
// they were: the first printing preferences ask for the printer's options,
// the notice follows the options confirmed, and later preferences and the
// device sheet are silent.
TEST_F(ChosenSettingsPrint, ThePresetNoticeFollowsTheRefreshAndIsToldOnce) {
  constexpr DWORD kPreferences = DM_PROMPT | DM_COPY | DM_MODIFY | DM_USER_DEFAULT;
  const std::u16string notice = u"The presets were brought up to date with the settings of the installed driver.";
  // Each step finds what it names: the options dialog first, then the box.
  Sheet(PrinterSettings(), "click 1011 1\nanswer ok", nullptr, kPreferences);
  ASSERT_EQ(zolp::ui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zolp::ui::MessageBoxLog()[0].text, notice);
  EXPECT_EQ(zolp::ui::MessageBoxLog()[0].style, UINT(MB_ICONINFORMATION));
  Sheet(PrinterSettings(), "", nullptr, kPreferences);
  EXPECT_TRUE(zolp::ui::MessageBoxLog().empty()) << "the second preferences";
  DeviceSheet("");
  EXPECT_TRUE(zolp::ui::MessageBoxLog().empty()) << "the device sheet after them";
}

// The document sheet refreshes the presets only with the user's consent.
// The options dialog the first printing preferences show by itself hides
// its Cancel, but Escape still declines it: the change is taken back before
// the sheet opens, the machine's files stay as they were (the printer's data
// and the user's settings among them; the job-control companion's own log
// aside), the refresh is not marked done and nothing is told. The next
// preferences ask for the options again, and confirmed, the presets are
// refreshed: marked done for the user, and told.
TEST_F(ChosenSettingsPrint, TheDocumentSheetRefreshesThePresetsOnlyWithTheUsersConsent) {
  constexpr DWORD kPreferences = DM_PROMPT | DM_COPY | DM_MODIFY | DM_USER_DEFAULT;
  static constexpr int kOptionsDialog = 1011, kLockTrays = 2551;
  // The refresh's mark in the user's settings (the printer's data is not
  // the user's to write).
  auto userMark = [] {
    WCHAR value[8] = {};
    GetPrivateProfileStringW(kSample, u"PresetRefresh", u"", value, DWORD(std::size(value)), u"C:\\_zolp\\KQ5CE170.ini");
    return zolp::Utf16ToUtf8(value);
  };
  auto files = [this] {
    std::map<std::string, std::string> all;
    for (const auto& f : std::filesystem::recursive_directory_iterator(root()))
      if (f.is_regular_file() && f.path().parent_path().filename() != "companions") {
        std::ifstream in(f.path(), std::ios::binary);
        all[f.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
      }
    return all;
  };
  // The settings of the context the dialog or the sheet's page works on.
  auto settings = [](HWND window) {
    auto* ctx = reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(window, DWLP_USER));
    if (!ctx || !ctx->record) return std::vector<BYTE>{};
    const BYTE* at = reinterpret_cast<const BYTE*>(ctx->record);
    return std::vector<BYTE>(at, at + sizeof(SettingsRecord));
  };
  const std::vector<BYTE> in = PrinterSettings();
  const auto before = files();
  struct Seen {
    bool cancelHidden = false, ticked = false, filesKept = false;
    std::vector<BYTE> opened, changed, sheet;
  };
  auto seen = std::make_shared<Seen>();
  Sheet(
      in, "", [&] {
        zolp::ui::Check("the options dialog", [seen, settings] {
          HWND dialog = zolp::ui::FindDialogByTemplate(kOptionsDialog);
          HWND cancel = GetDlgItem(dialog, IDCANCEL);
          seen->cancelHidden = cancel && !IsWindowVisible(cancel);
          seen->opened = settings(dialog);
        });
        zolp::ui::ClickIn(kOptionsDialog, kLockTrays);
        zolp::ui::Check("ticked", [seen, settings] {
          HWND dialog = zolp::ui::FindDialogByTemplate(kOptionsDialog);
          seen->ticked = IsDlgButtonChecked(dialog, kLockTrays) == BST_CHECKED;
          seen->changed = settings(dialog);
        });
        zolp::ui::PressKey(VK_ESCAPE);
        zolp::ui::Check("the sheet", [seen, settings, files, &before] {
          seen->filesKept = files() == before;
          seen->sheet = settings(zolp::ui::CurrentSheetPage());
        });
      },
      kPreferences);
  EXPECT_TRUE(seen->cancelHidden);
  EXPECT_TRUE(seen->ticked);
  ASSERT_EQ(seen->opened.size(), sizeof(SettingsRecord));
  ASSERT_EQ(seen->changed.size(), seen->opened.size());
  ASSERT_EQ(seen->sheet.size(), seen->opened.size());
  // The sheet sets up more of the settings as it opens; what the tick
  // changed is back as the dialog opened on it.
  std::string kept;
  for (size_t b = 0; b < seen->opened.size(); ++b)
    if (seen->changed[b] != seen->opened[b] && seen->sheet[b] != seen->opened[b]) kept += " " + std::to_string(b);
  EXPECT_NE(seen->changed, seen->opened) << "the tick changed no setting";
  EXPECT_EQ(kept, "") << "bytes the cancelled tick changed";
  EXPECT_TRUE(seen->filesKept);
  EXPECT_TRUE(zolp::ui::MessageBoxLog().empty());
  EXPECT_NE(userMark(), "1") << "declined, yet marked done";
  // Asked again, and confirmed this time.
  Sheet(in, "click 1011 1\nanswer ok", nullptr, kPreferences);
  EXPECT_EQ(userMark(), "1");
  ASSERT_EQ(zolp::ui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zolp::ui::MessageBoxLog()[0].text,
            u"The presets were brought up to date with the settings of the installed driver.");
}

// An option switched on the device sheet's option list is stored and the
// document settings follow it: without the hard disk nothing is collated.
TEST_F(ChosenSettingsPrint, TheDeviceOptionListChangesThePrinter) {
  // The first opening tells the administrator the presets were brought up to date.
  DeviceSheet("answer ok\nlist 2164 data 145");  // the hard disk, off
  EXPECT_EQ(StoredOption(u"HDD"), 0u);
  EXPECT_EQ(Capability(DC_COLLATE), 0u);
  zolpstream::Stream s = Print(Sheet(PrinterSettings(), "page 3\nclick 2709"));
  EXPECT_NE(Header(s, 0xF3).find("@PJL SET COLLATE=OFF\r\n"), std::string::npos) << Header(s, 0xF3);
  DeviceSheet("list 2164 data 145");  // and on again
  EXPECT_EQ(StoredOption(u"HDD"), 1u);
  EXPECT_EQ(Capability(DC_COLLATE), 1u);
}

// A unit the device sheet takes away is not used: while the duplex unit or
// the hard disk is not installed, what needs it is greyed (clicked or reached
// by its letter, it does nothing) or not offered on the document sheet
// (Stored Print; a cover or chapter sheet printed on both sides), the device
// capabilities say the same, and a job that asks for it all the same prints
// without it: settings chosen before the unit went, a preset that prints on
// both sides, sorts or has a cover printed on both sides, an application's
// DEVMODE and an older one, through the sheet or printed as they are. The
// DEVMODE the sheet hands back agrees with the job, also under the
// administrator's duplex lock. Collated copies need the hard disk or a
// memory module: with the module they are offered again.
TEST_F(ChosenSettingsPrint, AUnitThatIsNotInstalledIsNotUsed) {
  const std::vector<BYTE> printer = PrinterSettings();
  // Chosen while every unit is there. (The print type is the user's for
  // later jobs: stored last, it is what the next sheets open with.)
  const std::vector<BYTE> twoSided = Sheet(printer, "page 2\nclick 2086");
  const std::vector<BYTE> sorted = Sheet(printer, "page 3\nclick 2709");
  const std::string coverOnBothSides = "page 1\nclick 2227\nclick 2071\nclick 4005\nclick 2435\nclick 1030 1\nclick 1042 1";
  const std::vector<BYTE> coverBothSides = Sheet(printer, coverOnBothSides);
  // The same kept as a preset of the user's own, from the Layout page.
  const int coverPreset = PresetIndex(Sheet(printer, coverOnBothSides + "\npage 2\nclick 2080\nmouse left 2452\n"
                                                                        "key ctrl+a\ntype Covers on Both Sides\nclick 1032 1"));
  ASSERT_GE(coverPreset, 7);
  const std::vector<BYTE> stored = Sheet(printer, "combo 2032 text Stored Print");
  for (const auto& [devmode, line] : {std::pair{&twoSided, "@PJL SET DUPLEX=ON\r\n"},
                                      std::pair{&sorted, "@PJL SET COLLATE=ON\r\n"},
                                      std::pair{&coverBothSides, "@PJL SET COVERPRINT=BOTH\r\n"},
                                      std::pair{&stored, "@PJL SET JOBTYPE=STORED\r\n"}})
    ASSERT_NE(Header(Print(*devmode), 0xF3).find(line), std::string::npos) << line;

  DeviceSheet("answer ok\nlist 2164 data 146\nlist 2164 data 145");  // the duplex unit and the hard disk, away
  ASSERT_EQ(StoredOption(u"Duplex"), 0u);
  ASSERT_EQ(StoredOption(u"HDD"), 0u);
  EXPECT_EQ(Capability(DC_DUPLEX), 0u);
  EXPECT_EQ(Capability(DC_COLLATE), 0u);
  // Nor does an administrator's duplex lock (bit 5 of the first lock byte)
  // make the printer print on both sides without the unit: every case below
  // runs under it.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE admin = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kSample), &admin, &all));
  BYTE duplexLocked = 0x20;
  ASSERT_EQ(SetPrinterDataW(admin, const_cast<LPWSTR>(u"zdmLock000InfoBit"), REG_BINARY, &duplexLocked, 1),
            DWORD(ERROR_SUCCESS));
  ClosePrinter(admin);
  EXPECT_EQ(Capability(DC_DUPLEX), 0u) << "duplex locked";

  auto bothSidesAndSort = [](DEVMODEW* d) {
    d->dmDuplex = DMDUP_VERTICAL, d->dmCollate = DMCOLLATE_TRUE, d->dmCopies = 2;
    d->dmFields |= DM_DUPLEX | DM_COLLATE | DM_COPIES;
  };
  // The public members an older application sets, in the oldest DEVMODE
  // layout, which carries no part of the driver's own.
  std::vector<BYTE> older(printer.begin(), printer.begin() + kShortestPublicDevmodeSize);
  Public(older)->dmSize = WORD(kShortestPublicDevmodeSize);
  Public(older)->dmDriverExtra = 0;
  Public(older)->dmFields = 0;
  bothSidesAndSort(Public(older));
  std::vector<BYTE> application = printer;
  bothSidesAndSort(Public(application));
  struct Case {
    const char* what;
    const std::vector<BYTE>* devmode;  // what the sheet opens on, printed as it is too
    std::string script;
  } cases[] = {
      {"Print on Both Sides clicked", &printer, "page 2\nclick 2086"},
      {"Print on Both Sides by its letter", &printer, "page 2\nkey alt+h"},
      {"Sort clicked", &printer, "page 3\nclick 2709"},
      {"Sort by its letter", &printer, "page 3\nkey alt+s"},
      // The presets that print on both sides or sort, picked by name in a
      // page's preset list or by their picture on the Favorites page.
      {"the Two-Sided preset", &printer, "page 1\ncombo 2036 text Two-Sided"},
      {"the Handout preset", &printer, "page 2\ncombo 2078 text Handout"},
      {"the Paper Saver preset", &printer, "list 2001 data 121"},
      {"the Stapled Sets preset", &printer, "page 3\ncombo 2095 text Stapled Sets"},
      {"a preset of a cover printed on both sides, saved before the unit went", &printer,
       "list 2001 data " + std::to_string(119 + coverPreset)},
      {"two-sided, chosen before the unit went", &twoSided, ""},
      {"sorted, chosen before the disk went", &sorted, ""},
      {"a cover printed on both sides, chosen before the unit went", &coverBothSides, ""},
      {"stored, chosen before the disk went", &stored, ""},
      {"an application's two sides and collated copies", &application, ""},
      {"an older application's two sides and collated copies", &older, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool bothSidesGreyed = false, sortGreyed = false;
    std::vector<std::string> printTypes;
    std::vector<BYTE> chosen = Sheet(*c.devmode, c.script, [&] {
      std::string error;
      EXPECT_TRUE(zolp::ui::AddScriptText("page 0\n", &error)) << error;
      zolp::ui::Check("the print types", [&] { printTypes = ComboItems(2032); });
      EXPECT_TRUE(zolp::ui::AddScriptText("page 2\n", &error)) << error;
      zolp::ui::Check("Print on Both Sides", [&] {
        bothSidesGreyed = !IsWindowEnabled(zolp::ui::FindControl(zolp::ui::CurrentSheetPage(), 2086));
      });
      EXPECT_TRUE(zolp::ui::AddScriptText("page 3\n", &error)) << error;
      zolp::ui::Check("Sort", [&] { sortGreyed = !IsWindowEnabled(zolp::ui::FindControl(zolp::ui::CurrentSheetPage(), 2709)); });
    });
    EXPECT_TRUE(bothSidesGreyed);
    EXPECT_TRUE(sortGreyed);
    EXPECT_EQ(std::count(printTypes.begin(), printTypes.end(), "Stored Print"), 0) << ::testing::PrintToString(printTypes);
    EXPECT_EQ(std::count(printTypes.begin(), printTypes.end(), "Locked Print"), 1) << ::testing::PrintToString(printTypes);
    EXPECT_NE(Public(chosen)->dmDuplex, DMDUP_VERTICAL);
    EXPECT_NE(Public(chosen)->dmDuplex, DMDUP_HORIZONTAL);
    EXPECT_NE(Public(chosen)->dmCollate, DMCOLLATE_TRUE);
    EXPECT_NE(DevmodeByte(chosen, kField_zdmCoverType), DevmodeByte(coverBothSides, kField_zdmCoverType));
    const std::vector<BYTE>* const jobs[] = {&chosen, c.devmode};
    for (const std::vector<BYTE>* job : jobs) {
      const std::string header = Header(Print(*job), 0xF3);
      for (const char* line : {"@PJL SET DUPLEX=OFF\r\n", "@PJL SET COLLATE=OFF\r\n", "@PJL SET JOBTYPE=NORMAL\r\n"})
        EXPECT_NE(header.find(line), std::string::npos) << (job == &chosen ? "chosen: " : "as it is: ") << line << header;
      EXPECT_EQ(header.find("COVERPRINT=BOTH"), std::string::npos) << header;
    }
  }
  // Printed on both sides, a cover, a back cover or a chapter sheet is not
  // offered either.
  bool coverBoth = true, backCoverBoth = true, chapterBoth = true;
  const LRESULT kChapterBothSides = FindValueByName("IDS_CHAPTER_PRINT_DUPLEX")->choiceId;
  Sheet(printer, "page 1\nclick 2227\nclick 4005", [&] {
    auto shown = [](int dialog, int id) {
      const HWND button = GetDlgItem(zolp::ui::FindDialogByTemplate(dialog), id);
      return button && IsWindowVisible(button);
    };
    std::string error;
    zolp::ui::Check("the front cover", [&] { coverBoth = shown(1030, 2435); });
    EXPECT_TRUE(zolp::ui::AddScriptText("click 1030 2\nclick 4007\n", &error)) << error;
    zolp::ui::Check("the back cover", [&] { backCoverBoth = shown(1043, 2747); });
    EXPECT_TRUE(zolp::ui::AddScriptText("click 1043 2\nclick 2726\nclick 4011\n", &error)) << error;
    zolp::ui::Check("the chapter sheets", [&] {
      const HWND combo = GetDlgItem(zolp::ui::FindDialogByTemplate(1044), 2791);
      chapterBoth = false;
      for (int i = 0, n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0)); i < n; ++i)
        chapterBoth |= SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0) == kChapterBothSides;
    });
    EXPECT_TRUE(zolp::ui::AddScriptText("click 1044 2\nclick 1042 2\n", &error)) << error;
  });
  EXPECT_FALSE(coverBoth);
  EXPECT_FALSE(backCoverBoth);
  EXPECT_FALSE(chapterBoth);

  // With a memory module in place of the hard disk the printer collates.
  DeviceSheet("combo 4006 text 384 MB");
  EXPECT_EQ(Capability(DC_COLLATE), 1u);
  std::vector<BYTE> withModule = Sheet(printer, "page 3\nclick 2709");
  EXPECT_EQ(Public(withModule)->dmCollate, DMCOLLATE_TRUE);
  EXPECT_NE(Header(Print(withModule), 0xF3).find("@PJL SET COLLATE=ON\r\n"), std::string::npos);
  EXPECT_NE(Header(Print(sorted), 0xF3).find("@PJL SET COLLATE=ON\r\n"), std::string::npos);
}

// Off leaves no trace. A user quality switched off, by click or by its
// letter, prints none of its settings (its 300 dpi goes back to the
// printer's 600, its toner save off) and its list and edit button are greyed
// until it is switched on again, which brings the quality back; a DEVMODE
// that kept a quality's settings with the switch off prints without them,
// but for the resolution, which an application's DEVMODE sets as well (an
// application's own 1200 dpi stays). With Staple ticked, upright or
// turned, the blank position is not offered: no key reaches it.
TEST_F(ChosenSettingsPrint, OffLeavesNoTrace) {
  // A user quality switched on and edited to print at 300 dpi saving toner.
  const std::string drafts =
      "page 5\nclick 2133\nlist 2134 data 141\nclick 2136\ncombo 2251 text 300 dpi\npage 2\n"
      "click 4008\nok\nclick 1033 1\n";
  const std::string stapled = "page 3\nclick 2099\nmouse left 2100\nkey home\nkey left\n";
  const std::vector<BYTE> printer = PrinterSettings();
  std::vector<BYTE> quality = Sheet(printer, drafts);
  std::vector<BYTE> switchedOff = quality;  // as a DEVMODE that kept the settings and not the switch
  switchedOff[FieldOffset(kField_zdmUseUserMacro)] &= BYTE(~1u);
  std::vector<BYTE> application = printer;
  Public(application)->dmPrintQuality = Public(application)->dmYResolution = 1200;
  Public(application)->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
  struct Case {
    const char* what;
    const std::vector<BYTE>* devmode;
    std::string script;
    std::vector<const char*> lines;
    bool listGreyed;
  } cases[] = {
      {"the quality on", &printer, drafts, {"@PJL SET RESOLUTION=300\r\n", "@PJL SET ECONOMODE=ON\r\n"}, false},
      {"switched off", &printer, drafts + "click 2133", {"@PJL SET RESOLUTION=600\r\n", "@PJL SET ECONOMODE=OFF\r\n", "@PJL SET BALANCE=FAST\r\n"}, true},
      {"switched off by its letter", &printer, drafts + "key alt+a", {"@PJL SET RESOLUTION=600\r\n", "@PJL SET ECONOMODE=OFF\r\n"}, true},
      {"switched off, then a click on the greyed list", &printer, drafts + "click 2133\nmouse left 2134", {"@PJL SET RESOLUTION=600\r\n", "@PJL SET ECONOMODE=OFF\r\n"}, true},
      {"switched off and on again", &printer, drafts + "click 2133\nclick 2133", {"@PJL SET RESOLUTION=300\r\n", "@PJL SET ECONOMODE=ON\r\n"}, false},
      // Its resolution stays: a DEVMODE's resolution is the application's too.
      {"kept with the switch off", &switchedOff, "", {"@PJL SET RESOLUTION=300\r\n", "@PJL SET ECONOMODE=OFF\r\n"}, true},
      {"an application's 1200 dpi", &application, "", {"@PJL SET RESOLUTION=1200\r\n", "@PJL SET ECONOMODE=OFF\r\n"}, true},
      {"stapled, the first position and the key left of it", &printer, stapled, {"@PJL SET STAPLE=TOPLEFT\r\n"}, true},
      {"stapled on a turned page", &printer, "click 2027\n" + stapled, {"@PJL SET STAPLE=TOPLEFT\r\n"}, true},
  };
  const LRESULT kBlankStaples[] = {FindValueByName("IDS_STAPLE_OFF")->choiceId,
                                   FindValueByName("IDS_STAPLE_OFF_ROTATED")->choiceId};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool listGreyed = false, buttonGreyed = false, blankOffered = false;
    std::vector<BYTE> chosen = Sheet(*c.devmode, c.script, [&] {
      zolp::ui::Check("the staple positions", [&] {
        HWND list = zolp::ui::FindControl(zolp::ui::CurrentSheetPage(), 2100);
        for (int i = 0, n = list ? int(SendMessageW(list, LB_GETCOUNT, 0, 0)) : 0; i < n; ++i)
          for (LRESULT blank : kBlankStaples) blankOffered |= SendMessageW(list, LB_GETITEMDATA, WPARAM(i), 0) == blank;
      });
      std::string error;
      EXPECT_TRUE(zolp::ui::AddScriptText("page 5\n", &error)) << error;
      zolp::ui::Check("the user qualities", [&] {
        listGreyed = !IsWindowEnabled(zolp::ui::FindControl(zolp::ui::CurrentSheetPage(), 2134));
        buttonGreyed = !IsWindowEnabled(zolp::ui::FindControl(zolp::ui::CurrentSheetPage(), 2136));
      });
    });
    EXPECT_EQ(listGreyed, c.listGreyed);
    EXPECT_EQ(buttonGreyed, c.listGreyed);
    EXPECT_FALSE(blankOffered);
    const std::vector<BYTE>* const jobs[] = {&chosen, c.devmode};
    for (const std::vector<BYTE>* job : jobs) {
      if (job == c.devmode && c.script.size()) continue;
      const std::string header = Header(Print(*job), 0xF3);
      for (const char* line : c.lines)
        EXPECT_NE(header.find(line), std::string::npos) << (job == &chosen ? "chosen: " : "as it is: ") << line << header;
    }
    EXPECT_EQ(Sheet(chosen, ""), chosen) << "a second OK";
  }
}

// The large-capacity tray is offered on the document sheet once the device
// sheet says its unit is installed, and a job printed from it goes there.
TEST_F(ChosenSettingsPrint, TheLargeCapacityTrayPrintsOnceItsUnitIsInstalled) {
  EXPECT_EQ(StoredOption(u"LCT1"), 0u);  // as the machine comes
  DeviceSheet("answer ok\nlist 2164 data 421");
  EXPECT_EQ(StoredOption(u"LCT1"), 1u);
  const zolpstream::Stream s = Print(Sheet(PrinterSettings(), "combo 2007 text Large Capacity Tray"));
  const std::string pageHeader = Header(s, 0xF4);
  EXPECT_NE(pageHeader.find("@PJL SET TRAY=LCT\r\n"), std::string::npos) << pageHeader;
}

// The device sheet's User Code page says whether the printer asks for a user
// code; while it does, each job carries the code its DEVMODE holds.
TEST_F(ChosenSettingsPrint, TheUserCodeGoesWithTheJobWhileItIsAskedFor) {
  auto withCode = [](DEVMODEW* d) {
    BYTE* record = reinterpret_cast<BYTE*>(d);
    const CatalogueTable* table = GetSettingsCatalogue()->fields;
    const auto* rows = static_cast<const FieldDescriptor*>(table->rows);
    for (uint64_t i = 0; i < table->count; ++i)
      if (uint16_t(rows[i].id) == kField_zdmUserCode) std::memcpy(record + rows[i].offset, "1234", 5);
  };
  std::vector<BYTE> devmode = PrinterSettings();
  withCode(Public(devmode));
  EXPECT_EQ(StoredOption(u"UserCodeUse"), 0u);
  EXPECT_EQ(Header(Print(devmode), 0xF3).find("USERCODE"), std::string::npos);
  DeviceSheet("answer ok\npage 1\ncombo 4001 text Ask for a User Code");
  EXPECT_EQ(StoredOption(u"UserCodeUse"), 1u);
  const std::string header = Header(Print(devmode), 0xF3);
  EXPECT_NE(header.find("@PJL SET USERCODE=\"1234\"\r\n"), std::string::npos) << header;
  DeviceSheet("page 1\ncombo 4001 text No User Code");
  EXPECT_EQ(StoredOption(u"UserCodeUse"), 0u);
  EXPECT_EQ(Header(Print(devmode), 0xF3).find("USERCODE"), std::string::npos);
}

// A user code set on the device sheet, typed on its page or through Change,
// goes with every later job of the printer, also one printed with the
// application's own DEVMODE; an untouched sheet keeps it, and it is kept in
// the user-code file for where no companion runs.
TEST_F(ChosenSettingsPrint, TheUserCodeSetOnTheDeviceSheetGoesWithEachJob) {
  const std::string ask = "page 1\ncombo 4001 text Ask for a User Code\n";
  const std::string change = "click 4004\nclick 1026 6\nclick 1027 4002\ntype 5678\nclick 1027 1\nclick 1028 6";
  struct Case {
    const char* what;
    std::string script;
    const char* line;  // the job header's user-code line, or none
    const char* kept;  // what the user-code file keeps as the printer's code
  } cases[] = {
      {"typed on the page", "answer ok\n" + ask + "click 4003\ntype 4321", "@PJL SET USERCODE=\"4321\"\r\n", "4321"},
      {"the sheet opened and closed", "", "@PJL SET USERCODE=\"4321\"\r\n", "4321"},
      {"changed through Change", "page 1\n" + change, "@PJL SET USERCODE=\"5678\"\r\n", "5678"},
      // Not asked for, the code stays for when it is asked for again.
      {"no longer asked for", "page 1\ncombo 4001 text No User Code", nullptr, "5678"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceSheet(c.script);
    const std::string header = Header(Print(PrinterSettings()), 0xF3);
    if (c.line) {
      EXPECT_NE(header.find(c.line), std::string::npos) << header;
    } else {
      EXPECT_EQ(header.find("USERCODE"), std::string::npos) << header;
    }
    std::string ini;
    std::ifstream in(rootPath("c/_zolp/KQ00C170.ini"));
    ini.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(ini.find(std::string("UserCodeString=") + c.kept + "\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find(c.line ? "UserCode=1" : "UserCode=0"), std::string::npos) << ini;
    EXPECT_NE(ini.find(std::string("MRUUserCode=") + c.kept), std::string::npos) << ini;
  }
}

// The device sheet's input trays: the tray chosen in the list takes the
// paper, media, feed orientation and lock set below it; the other trays keep
// theirs. The paper and media lists offer only what the chosen tray holds.
TEST_F(ChosenSettingsPrint, TheTrayListSetsTheChosenTray) {
  // The trays' papers are kept as paper codes, the media as their choices.
  const DWORD a4 = DWORD(FindValueByName("IDS_PAPERSIZE_A4")->value), a3 = DWORD(FindValueByName("IDS_PAPERSIZE_A3")->value),
              b4 = DWORD(FindValueByName("IDS_PAPERSIZE_B4")->value),
              film = FindValueByName("DMMEDIA_TRANSPARENCY")->choiceId;
  EXPECT_EQ(StoredOption(u"Tray1Paper"), a4);  // as the machine comes
  EXPECT_EQ(StoredOption(u"Tray2Paper"), a3);
  // What each tray's lists offer, with the tray chosen in the list.
  struct Offer {
    int row;
    std::vector<std::string> papers, media;
  } offers[] = {{0, {}, {}}, {1, {}, {}}, {2, {}, {}}};
  DeviceSheet("answer ok", [&] {
    for (Offer& offer : offers) {
      std::string error;
      EXPECT_TRUE(zolp::ui::AddScriptText("row 2166 " + std::to_string(offer.row) + "\n", &error)) << error;
      zolp::ui::Check("the lists of the chosen tray", [&offer] {
        offer.papers = ComboItems(2168);
        offer.media = ComboItems(2170);
      });
    }
    std::string error;
    EXPECT_TRUE(zolp::ui::AddScriptText("row 2166 1\ncombo 2168 text B4 (JIS)\ncombo 2170 text Film\nclick 2175\nclick 2551\n",
                                        &error))
        << error;
  });
  auto offered = [](const std::vector<std::string>& list, const char* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  };
  struct Held {
    int row;
    const char* item;
    bool paper, offered;
  } held[] = {{0, "A3", true, false}, {0, "A5", true, true}, {0, "Glossy", false, true}, {1, "A5", true, false}, {1, "A3", true, true}, {1, "Glossy", false, false}, {1, "Film", false, true}, {2, "Film", false, false}, {2, "Glossy", false, true}, {2, "A3", true, true}};
  for (const Held& h : held) {
    const Offer& offer = offers[h.row];
    EXPECT_FALSE((h.paper ? offer.papers : offer.media).empty()) << h.row;
    EXPECT_EQ(offered(h.paper ? offer.papers : offer.media, h.item), h.offered) << "row " << h.row << ": " << h.item;
  }
  struct Case {
    const char16_t* value;
    DWORD stored;
  } cases[] = {{u"Tray2Paper", b4}, {u"Tray2Media", film}, {u"Tray2Orient", 1}, {u"Tray2Lock", 1}, {u"Tray1Paper", a4}, {u"Tray1Orient", 0}, {u"Tray1Lock", 0}};
  for (const Case& c : cases) EXPECT_EQ(StoredOption(c.value), c.stored) << zolp::Utf16ToUtf8(c.value);
}

// The n-up kinds and the binding pictures of the Layout page, in both
// orientations, and the two-sided presets: the sheet selects what the choice
// means (a kind its layout and picture, a picture its bound edge), the job
// says it, and a second OK over what the sheet returned changes nothing.
TEST_F(ChosenSettingsPrint, LayoutsAndBindingsPrintAsChosenAndStay) {
  const std::string turned = "click 2027\n", nup = "page 2\nclick 2082\n", both = "page 2\nclick 2086\n";
  const std::string four = "combo 2083 text 4 Pages per Sheet\n", two = "combo 2083 text 2 Pages per Sheet\n";
  struct Case {
    const char* what;
    std::string script;
    std::vector<const char*> lines;
    // The layout list's picture (the n-up cases) or the binding list's.
    uint16_t list;
    LRESULT picture;
    std::vector<std::pair<uint16_t, int>> settings;
  } cases[] = {
      // Each kind, upright and turned: the layout that reads from the left
      // (upright) or the first one the list offers (turned).
      {"two pages, upright", nup, {"@PJL SET NUP=2\r\n"}, 2085, 3001, {{kField_zdmNUPPOSTKind, 1}, {kField_zdmNUPType, 1}}},
      {"four pages, upright", nup + four, {"@PJL SET NUP=4\r\n"}, 2085, 3033, {{kField_zdmNUPPOSTKind, 2}, {kField_zdmNUPType, 33}}},
      {"two pages, turned", turned + nup, {"@PJL SET NUP=2\r\n"}, 2085, 3101, {{kField_zdmNUPType, 1}}},
      {"four pages, turned", turned + nup + four, {"@PJL SET NUP=4\r\n"}, 2085, 3133, {{kField_zdmNUPPOSTKind, 2}, {kField_zdmNUPType, 33}}},
      // The kind keeps the reading order of the layout before it.
      {"two from the right, then four", nup + "list 2085 data 3002\n" + four, {"@PJL SET NUP=4\r\n"}, 2085, 3037, {{kField_zdmNUPType, 37}}},
      {"two from the top, then four", nup + "list 2085 data 3003\n" + four, {"@PJL SET NUP=4\r\n"}, 2085, 3034, {{kField_zdmNUPType, 34}}},
      {"four down from the left, then two", nup + four + "list 2085 data 3034\n" + two, {"@PJL SET NUP=2\r\n"}, 2085, 3003, {{kField_zdmNUPPOSTKind, 1}, {kField_zdmNUPType, 3}}},
      {"four down from the right, then two: the first", nup + four + "list 2085 data 3038\n" + two, {"@PJL SET NUP=2\r\n"}, 2085, 3001, {{kField_zdmNUPType, 1}}},
      {"turned, four from the right, then two", turned + nup + four + "list 2085 data 3137\n" + two, {"@PJL SET NUP=2\r\n"}, 2085, 3102, {{kField_zdmNUPType, 2}}},
      {"turned, two from the top, then four", turned + nup + "list 2085 data 3103\n" + four, {"@PJL SET NUP=4\r\n"}, 2085, 3134, {{kField_zdmNUPType, 34}}},
      // Each binding picture: the bound edge of the page as it lies, the
      // paper edge the job says, and the DEVMODE's duplex agreeing.
      {"bound at the left, upright", both + "list 2087 data 3201", {"@PJL SET DUPLEX=ON\r\n@PJL SET BINDING=LONGEDGE\r\n"}, 2087, 3201, {{kField_zdmDuplexType, 3}}},
      {"bound at the top, upright", both + "list 2087 data 3202", {"@PJL SET DUPLEX=ON\r\n@PJL SET BINDING=SHORTEDGE\r\n"}, 2087, 3202, {{kField_zdmDuplexType, 1}}},
      {"bound at the right, upright", both + "list 2087 data 3205", {"@PJL SET DUPLEX=ON\r\n@PJL SET BINDING=LONGEDGE\r\n"}, 2087, 3205, {{kField_zdmDuplexType, 2}}},
      {"bound at the top, turned", turned + both + "list 2087 data 3203", {"@PJL SET DUPLEX=ON\r\n@PJL SET BINDING=LONGEDGE\r\n"}, 2087, 3203, {{kField_zdmDuplexType, 1}}},
      {"bound at the left, turned", turned + both + "list 2087 data 3204", {"@PJL SET DUPLEX=ON\r\n@PJL SET BINDING=SHORTEDGE\r\n"}, 2087, 3204, {{kField_zdmDuplexType, 3}}},
      {"bound at the right, turned", turned + both + "list 2087 data 3206", {"@PJL SET DUPLEX=ON\r\n@PJL SET BINDING=SHORTEDGE\r\n"}, 2087, 3206, {{kField_zdmDuplexType, 2}}},
      // The shipped Two-Sided preset binds like a book: on the long edge of
      // an upright page, at the left of a turned one.
      {"the Two-Sided preset, upright", "page 1\ncombo 2036 text Two-Sided\npage 2", {"@PJL SET DUPLEX=ON\r\n@PJL SET BINDING=LONGEDGE\r\n"}, 2087, 3201, {{kField_zdmDuplexType, 3}}},
      {"the Two-Sided preset, turned", turned + "page 1\ncombo 2036 text Two-Sided\npage 2", {"@PJL SET DUPLEX=ON\r\n@PJL SET BINDING=SHORTEDGE\r\n"}, 2087, 3204, {{kField_zdmDuplexType, 3}}},
  };
  const std::vector<BYTE> printer = PrinterSettings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LRESULT shown = -1;
    const std::vector<BYTE> chosen = Sheet(printer, c.script, [&] {
      zolp::ui::Check("the list's picture", [&] {
        HWND list = zolp::ui::FindControl(zolp::ui::CurrentSheetPage(), c.list);
        shown = SendMessageW(list, LB_GETITEMDATA, WPARAM(SendMessageW(list, LB_GETCURSEL, 0, 0)), 0);
      });
    });
    EXPECT_EQ(shown, c.picture);
    const std::string header = Header(Print(chosen), 0xF3);
    for (const char* line : c.lines) EXPECT_NE(header.find(line), std::string::npos) << line << "\n"
                                                                                     << header;
    for (const auto& [field, value] : c.settings) EXPECT_EQ(DevmodeByte(chosen, field), value) << "field " << field;
    if (header.find("BINDING=LONGEDGE") != std::string::npos) {
      EXPECT_EQ(Public(const_cast<std::vector<BYTE>&>(chosen))->dmDuplex, DMDUP_VERTICAL);
    }
    if (header.find("BINDING=SHORTEDGE") != std::string::npos) {
      EXPECT_EQ(Public(const_cast<std::vector<BYTE>&>(chosen))->dmDuplex, DMDUP_HORIZONTAL);
    }
    EXPECT_EQ(Sheet(chosen, ""), chosen) << "a second OK";
  }
}

// A two-sided preset saved in either orientation comes back with the edge it
// was saved with when it is loaded in that orientation.
TEST_F(ChosenSettingsPrint, ASavedTwoSidedPresetKeepsItsBinding) {
  struct Case {
    const char* what;
    std::string orientation;
    LRESULT picture;
    const char* line;
  } cases[] = {
      {"upright, bound at the top", "", 3202, "@PJL SET BINDING=SHORTEDGE\r\n"},
      {"upright, bound at the left", "", 3201, "@PJL SET BINDING=LONGEDGE\r\n"},
      {"turned, bound at the top", "click 2027\n", 3203, "@PJL SET BINDING=LONGEDGE\r\n"},
      {"turned, bound at the left", "click 2027\n", 3204, "@PJL SET BINDING=SHORTEDGE\r\n"},
  };
  const std::vector<BYTE> printer = PrinterSettings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Saved from the Layout page under a name of its own, then the Standard
    // preset, then the saved one picked again.
    const std::vector<BYTE> saved =
        Sheet(printer, c.orientation + "page 2\nclick 2086\nlist 2087 data " + std::to_string(c.picture) +
                           "\nclick 2080\nmouse left 2452\nkey ctrl+a\ntype " + c.what + "\nclick 1032 1");
    const int index = PresetIndex(saved);
    ASSERT_GE(index, 7);
    const std::vector<BYTE> loaded =
        Sheet(printer, c.orientation + "list 2001 data 119\nlist 2001 data " + std::to_string(119 + index));
    EXPECT_EQ(PresetIndex(loaded), index);
    EXPECT_EQ(DevmodeByte(loaded, kField_zdmDuplexType), DevmodeByte(saved, kField_zdmDuplexType));
    const std::string header = Header(Print(loaded), 0xF3);
    EXPECT_NE(header.find(c.line), std::string::npos) << header;
  }
}

// A preset saved with Print on Both Sides ticked and the binding list's first
// picture, Off, prints on one side. Preset Maintenance's summary names that
// picture whichever way the preset is reached: picked there first in a fresh
// sheet, after another preset, after the dialog was closed and opened again,
// or picked on the Favorites list before the dialog opened; on an upright and
// on a turned page. The sheet returns that binding, and the job prints it.
TEST_F(ChosenSettingsPrint, ThePresetSummaryNamesTheBindingThePresetHoldsOnEveryRoute) {
  const std::vector<BYTE> printer = PrinterSettings();
  const int index = PresetIndex(Sheet(printer, "page 2\nclick 2086\nlist 2087 data 3200\nclick 2080\nmouse left 2452\n"
                                               "key ctrl+a\ntype Unbound\nclick 1032 1"));
  ASSERT_GE(index, 7);
  const std::string preset = std::to_string(119 + index);
  // The summary's Duplex line as the dialog shows it at this step.
  std::vector<std::pair<std::string, std::u16string>> seen;
  auto look = [&](const std::string& route) {
    zolp::ui::Check("the maintenance dialog's summary", [&, route] {
      WCHAR text[8192] = {};
      GetWindowTextW(zolp::ui::FindControl(zolp::ui::ModalWindow(), 2148), text, 8192);
      const std::u16string summary = text;
      const size_t at = summary.find(u"Duplex: ");
      seen.emplace_back(route, at == std::u16string::npos ? u"(none)" : summary.substr(at, summary.find(u"\r\n", at) - at));
    });
  };
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned" : "upright");
    seen.clear();
    const std::string orientation = turned ? "click 2027\n" : "";
    std::string error;
    const std::vector<BYTE> picked = Sheet(printer, orientation + "click 2002\nlist 2139 data " + preset, [&] {
      look("picked first in the dialog");
      EXPECT_TRUE(zolp::ui::AddScriptText("list 2139 data 121\nlist 2139 data " + preset + "\n", &error)) << error;
      look("picked after Paper Saver");
      EXPECT_TRUE(zolp::ui::AddScriptText("click 1007 8\nclick 2002\n", &error)) << error;
      look("the dialog closed and opened again");
      EXPECT_TRUE(zolp::ui::AddScriptText("click 1007 8\n", &error)) << error;
    });
    const std::vector<BYTE> favourite = Sheet(printer, orientation + "list 2001 data " + preset + "\nclick 2002", [&] {
      look("picked on the Favorites list");
      EXPECT_TRUE(zolp::ui::AddScriptText("click 1007 8\n", &error)) << error;
    });
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& [route, line] : seen) EXPECT_EQ(zolp::Utf16ToUtf8(line), "Duplex: Off") << route;
    for (const std::vector<BYTE>* returned : {&picked, &favourite}) {
      EXPECT_EQ(PresetIndex(*returned), index);
      EXPECT_EQ(DevmodeByte(*returned, kField_zdmDuplexType), 0);
      const std::string header = Header(Print(*returned), 0xF3);
      EXPECT_NE(header.find("@PJL SET DUPLEX=OFF\r\n"), std::string::npos) << header;
    }
  }
}

// Printer data an older driver stored holds the trays' papers as the papers'
// choices; the upgrade turns each into its paper code.
TEST_F(ChosenSettingsPrint, AnUpgradeTurnsTheTraysPaperChoicesIntoPaperCodes) {
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE admin = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kSample), &admin, &all));
  const auto choice = [](const char* name) { return WORD(FindValueByName(name)->choiceId); };
  const auto code = [](const char* name) { return DWORD(FindValueByName(name)->value); };
  const struct {
    const char16_t* value;
    WORD old;  // as an older driver kept it
    DWORD upgraded;
  } trays[] = {{u"Tray1Paper", choice("IDS_PAPERSIZE_A5"), code("IDS_PAPERSIZE_A5")},
               {u"Tray2Paper", choice("IDS_PAPERSIZE_B4"), code("IDS_PAPERSIZE_B4")},
               {u"LCT1Paper", choice("IDS_PAPERSIZE_LETTER"), code("IDS_PAPERSIZE_LETTER")},
               // Already a paper code: kept.
               {u"ManualPaper", WORD(code("IDS_PAPERSIZE_LEGAL")), code("IDS_PAPERSIZE_LEGAL")}};
  for (const auto& t : trays) {
    WORD old = t.old;
    ASSERT_EQ(SetPrinterDataW(admin, const_cast<LPWSTR>(t.value), REG_BINARY, reinterpret_cast<BYTE*>(&old), 2), 0u);
  }
  ClosePrinter(admin);
  auto upgrade = reinterpret_cast<BOOL(WINAPI*)(DWORD, LPBYTE)>(GetProcAddress(ui_, "DrvUpgradePrinter"));
  ASSERT_TRUE(upgrade);
  DRIVER_UPGRADE_INFO_1W info{const_cast<LPWSTR>(kSample), nullptr};
  ASSERT_TRUE(upgrade(1, reinterpret_cast<LPBYTE>(&info)));
  for (const auto& t : trays) EXPECT_EQ(StoredOption(t.value) & 0xFFFF, t.upgraded) << zolp::Utf16ToUtf8(t.value);
}

// Each tray takes the papers of the sample's slot table: while a tray is
// chosen the paper lists leave out the papers it does not take, and while
// such a paper is chosen the tray lists leave that tray out, on the first
// page and on the Basic page. A paper the tray takes prints from it.
TEST_F(ChosenSettingsPrint, ATrayIsOfferedOnlyWithThePapersItTakes) {
  DeviceSheet("answer ok\nlist 2164 data 421");  // the large-capacity tray's unit
  const std::vector<std::u16string> kPapers = {u"A4", u"Letter", u"Legal", u"A3", u"A5", u"B4 (JIS)", u"B5 (JIS)",
                                               u"Executive", u"Monarch Envelope"};
  const struct {
    const char* tray;
    const char* job;  // its line in the page header
    std::vector<std::u16string> lacks;
  } trays[] = {
      {"Tray 1", "@PJL SET TRAY=1\r\n", {u"A3", u"B4 (JIS)", u"Monarch Envelope"}},
      {"Tray 2", "@PJL SET TRAY=2\r\n", {u"A5", u"Executive", u"Monarch Envelope"}},
      {"Large Capacity Tray", "@PJL SET TRAY=LCT\r\n", {u"Legal", u"A3", u"A5", u"B4 (JIS)", u"B5 (JIS)", u"Executive", u"Monarch Envelope"}},
      {"Auto Tray Select", "@PJL SET TRAY=AUTO\r\n", {}},
  };
  auto items = [](int id) {
    std::vector<std::u16string> texts;
    HWND combo = zolp::ui::FindControl(zolp::ui::CurrentSheetPage(), id);
    for (int i = 0, n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0)); i < n; ++i) {
      WCHAR text[64] = {};
      SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
      texts.push_back(text);
    }
    return texts;
  };
  auto has = [](const std::vector<std::u16string>& list, const std::u16string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  };
  for (const auto& t : trays) {
    SCOPED_TRACE(t.tray);
    const std::u16string tray = zolp::Utf8ToUtf16(t.tray);
    auto papersOffered = [&] {
      zolp::ui::Check("the papers beside the tray", [&] {
        const std::vector<std::u16string> offered = items(2017);
        for (const std::u16string& paper : kPapers)
          EXPECT_EQ(has(offered, paper), !has(t.lacks, paper)) << zolp::Utf16ToUtf8(paper);
      });
    };
    const zolpstream::Stream s = Print(Sheet(PrinterSettings(), std::string("combo 2007 text ") + t.tray, [&] {
      papersOffered();
      std::string error;
      EXPECT_TRUE(zolp::ui::AddScriptText("page 1\n", &error)) << error;
      papersOffered();
      for (const std::u16string& paper : t.lacks) {
        EXPECT_TRUE(zolp::ui::AddScriptText("combo 2007 text Auto Tray Select\ncombo 2017 text " +
                                                zolp::Utf16ToUtf8(paper) + "\n",
                                            &error))
            << error;
        zolp::ui::Check("the trays beside the paper", [&] {
          EXPECT_FALSE(has(items(2007), tray)) << zolp::Utf16ToUtf8(paper);
          EXPECT_TRUE(has(items(2007), u"Auto Tray Select")) << zolp::Utf16ToUtf8(paper);
        });
      }
      // Back to the tray with a paper it takes: the job prints from it.
      EXPECT_TRUE(zolp::ui::AddScriptText("combo 2017 text A4\ncombo 2007 text " + std::string(t.tray) + "\n", &error))
          << error;
    }));
    const std::string page = Header(s, 0xF4);
    EXPECT_NE(page.find(t.job), std::string::npos) << page;
    EXPECT_NE(page.find("@PJL SET PAPER=A4\r\n"), std::string::npos) << page;
  }
}

// Choosing the bypass tray asks for the paper to be loaded there, in one
// sentence that says only that.
TEST_F(ChosenSettingsPrint, TheBypassTrayAsksForThePaperInIt) {
  const zolpstream::Stream s = Print(Sheet(PrinterSettings(),
                                           "combo 2017 text Monarch Envelope\n"
                                           "combo 2007 text Bypass Tray\nanswer ok"));
  const auto& boxes = zolp::ui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Load the paper in the bypass tray before printing.");
  const std::string page = Header(s, 0xF4);
  EXPECT_NE(page.find("@PJL SET TRAY=MANUAL\r\n"), std::string::npos) << page;
  EXPECT_NE(page.find("@PJL SET PAPER=MONARCH\r\n"), std::string::npos) << page;
}
// Film on both sides: ticking Print on Both Sides on film asks the sample's
// question; OK prints both sides on plain paper, Cancel leaves film printed
// on one side; an application's DEVMODE with the same conflict opens and
// prints one-sided on film. What the sheet returns, a second OK and the job
// agree, and the media list shows what the job prints.
TEST_F(ChosenSettingsPrint, FilmOnBothSidesAsksAndPrintsWhatTheAnswerKeeps) {
  struct Case {
    const char* what;
    std::string script;
    std::function<void(DEVMODEW*)> application;
    size_t questions;
    bool plainOnBothSides;
  } cases[] = {
      {"ticked on film, OK", "combo 2009 text Film\npage 2\nclick 2086\nanswer ok", nullptr, 1, true},
      {"ticked on film, Cancel", "combo 2009 text Film\npage 2\nclick 2086\nanswer cancel", nullptr, 1, false},
      // The application keeps the film a sheet chose and asks for both sides.
      {"two-sided asked on film by the application", "",
       [](DEVMODEW* d) { d->dmDuplex = DMDUP_VERTICAL, d->dmFields |= DM_DUPLEX; }, 0, false},
  };
  const std::vector<BYTE> printer = PrinterSettings();
  const std::vector<BYTE> onFilm = Sheet(printer, "combo 2009 text Film");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> in = printer;
    if (c.application) {
      in = onFilm;
      c.application(Public(in));
    }
    std::u16string media;
    const std::vector<BYTE> chosen = Sheet(in, c.script, [&] {
      std::string error;
      EXPECT_TRUE(zolp::ui::AddScriptText("page 0\n", &error)) << error;
      zolp::ui::Check("the media list", [&] {
        WCHAR text[64] = {};
        GetWindowTextW(zolp::ui::FindControl(zolp::ui::CurrentSheetPage(), 2009), text, 64);
        media = text;
      });
    });
    const auto& boxes = zolp::ui::MessageBoxLog();
    ASSERT_EQ(boxes.size(), c.questions);
    if (c.questions) {
      EXPECT_EQ(boxes[0].text, kFilmOnBothSides);
    }
    EXPECT_EQ(media, c.plainOnBothSides ? u"Plain" : u"Film");
    EXPECT_EQ(DevmodeByte(chosen, kField_zdmMediaType), DevmodeByte(c.plainOnBothSides ? printer : onFilm, kField_zdmMediaType));
    EXPECT_EQ(Public(const_cast<std::vector<BYTE>&>(chosen))->dmDuplex == DMDUP_SIMPLEX, !c.plainOnBothSides);
    const std::string header = Header(Print(chosen), 0xF3);
    const std::string media_line = c.plainOnBothSides ? "@PJL SET MEDIATYPE=PLAIN\r\n" : "@PJL SET MEDIATYPE=OHP\r\n";
    const std::string duplex_line = c.plainOnBothSides ? "@PJL SET DUPLEX=ON\r\n" : "@PJL SET DUPLEX=OFF\r\n";
    EXPECT_NE(header.find(media_line), std::string::npos) << header;
    EXPECT_NE(header.find(duplex_line), std::string::npos) << header;
    EXPECT_EQ(Sheet(chosen, ""), chosen) << "a second OK";
    // Printed as the application passed it, without the sheet: the same.
    if (c.application) {
      const std::string direct = Header(Print(in), 0xF3);
      EXPECT_NE(direct.find(media_line), std::string::npos) << direct;
      EXPECT_NE(direct.find(duplex_line), std::string::npos) << direct;
    }
  }
}

// Each print type the printer files under a user ID (Locked Print, Sample
// Print, Hold Print), chosen on either page, opens the print type dialog for
// the user ID (and a locked print's password); one without a user ID is
// refused, by the dialog's OK and by the sheet's, with the message that leads
// back to the user ID. What the sheet took prints as that job type with its
// user ID, and a second OK changes nothing. (The print type and the user ID are the
// user's for later sheets: each case starts on a printer of its own.)
struct LockedPrintCase {
  const char* what;
  std::string before, after;  // steps before and after the look at the dialog
  int keptWithoutUserId;      // the print method the user's settings hold without a user ID, or 0
  size_t refusals;
  const char* jobType;
  bool userId;
  bool password = true;  // the dialog asks for a password too (a locked print)
};
void PrintTo(const LockedPrintCase& c, std::ostream* out) { *out << c.what; }

class LockedPrint : public ChosenSettingsPrint, public ::testing::WithParamInterface<LockedPrintCase> {};

const std::string kTypeUserIdAndPassword =
    "mouse left 2241\nkey ctrl+a\ntype Ann\nmouse left 2245\ntype 4711\n"
    "click 1019 1\nclick 4005 2527\ntype 4711\nclick 4005 1\n";
const std::string kTypeUserId = "mouse left 2241\nkey ctrl+a\ntype Ann\nclick 1019 1\n";

TEST_P(LockedPrint, AsksForItsUserIdAndCarriesIt) {
  const LockedPrintCase& c = GetParam();
  const std::u16string refusal =
      u"The printer keeps this job under your user ID until you release it there. Enter a user ID of up to 8 "
      u"letters and digits.";
  // What the print type dialog shows once it is open: the focus and the
  // password's echo.
  bool open = false, userIdFocused = false, passwordShown = false;
  LRESULT passwordChar = 0;
  const std::vector<BYTE> in = PrinterSettings();
  if (c.keptWithoutUserId) {
    ASSERT_NO_FATAL_FAILURE(KeepPrintMethodWithoutUserId(c.keptWithoutUserId));
  }
  const std::vector<BYTE> chosen = Sheet(in, c.before, [&] {
    zolp::ui::Check("the print type dialog", [&] {
      HWND dialog = zolp::ui::FindDialogByTemplate(1019);
      open = dialog != nullptr;
      if (!dialog) return;
      userIdFocused = GetFocus() == zolp::ui::FindControl(dialog, 2241);
      HWND password = zolp::ui::FindControl(dialog, 2245);
      passwordShown = password && IsWindowVisible(password);
      passwordChar = SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0);
    });
    std::string error;
    EXPECT_TRUE(zolp::ui::AddScriptText(c.after, &error)) << error;
  });
  EXPECT_TRUE(open);
  EXPECT_TRUE(userIdFocused);
  EXPECT_EQ(passwordShown, c.password);
  if (c.password) {
    EXPECT_EQ(passwordChar, '*');
  }
  const auto boxes = zolp::ui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), c.refusals);
  for (const auto& box : boxes) EXPECT_EQ(box.text, refusal);
  const std::string header = Header(Print(chosen), 0xF3);
  EXPECT_NE(header.find(std::string("@PJL SET JOBTYPE=") + c.jobType + "\r\n"), std::string::npos) << header;
  EXPECT_EQ(header.find("@PJL SET USERID=\"Ann\"\r\n") != std::string::npos, c.userId) << header;
  EXPECT_EQ(header.find("4711"), std::string::npos) << header;
  EXPECT_EQ(header.find("@PJL SET JOBPASSWORD=\"twqq\"\r\n") != std::string::npos, c.password && c.userId) << header;
  EXPECT_EQ(Sheet(chosen, ""), chosen) << "a second OK";
  EXPECT_TRUE(zolp::ui::MessageBoxLog().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LockedPrint,
    ::testing::Values(
        LockedPrintCase{"chosen on the first page", "combo 2032 text Locked Print", kTypeUserIdAndPassword, 0, 0,
                        "LOCKED", true},
        LockedPrintCase{"chosen on the Basic page", "page 1\ncombo 2041 text Locked Print", kTypeUserIdAndPassword, 0,
                        0, "LOCKED", true},
        LockedPrintCase{"sample print on the first page", "combo 2032 text Sample Print", kTypeUserId, 0, 0, "PROOF",
                        true, false},
        LockedPrintCase{"sample print on the Basic page", "page 1\ncombo 2041 text Sample Print", kTypeUserId, 0, 0,
                        "PROOF", true, false},
        LockedPrintCase{"hold print on the first page", "combo 2032 text Hold Print", kTypeUserId, 0, 0, "HOLD", true,
                        false},
        LockedPrintCase{"hold print on the Basic page", "page 1\ncombo 2041 text Hold Print", kTypeUserId, 0, 0,
                        "HOLD", true, false},
        // Kept by an older driver without a user ID: the sheet asks for one
        // at OK, and the Print Type button leads to it.
        LockedPrintCase{"kept without a user ID", "ok\nanswer ok\nclick 2028", kTypeUserIdAndPassword, 1, 1,
                        "LOCKED", true},
        LockedPrintCase{"sample print kept without a user ID", "ok\nanswer ok\nclick 2028", kTypeUserId, 2, 1,
                        "PROOF", true, false},
        LockedPrintCase{"hold print kept without a user ID", "ok\nanswer ok\nclick 2028", kTypeUserId, 8, 1, "HOLD",
                        true, false},
        // The dialog's OK without a user ID: refused, the dialog stays; its
        // Cancel leaves the print type without one, which the sheet's OK
        // refuses too; normal printing is then taken.
        LockedPrintCase{"refused without a user ID", "combo 2032 text Locked Print\nclick 1019 1\nanswer ok",
                        "click 1019 2\nok\nanswer ok\ncombo 2032 text Normal Print", 0, 2, "NORMAL", false},
        LockedPrintCase{"sample print refused without a user ID",
                        "combo 2032 text Sample Print\nclick 1019 1\nanswer ok",
                        "click 1019 2\nok\nanswer ok\ncombo 2032 text Normal Print", 0, 2, "NORMAL", false, false},
        LockedPrintCase{"hold print refused without a user ID", "combo 2032 text Hold Print\nclick 1019 1\nanswer ok",
                        "click 1019 2\nok\nanswer ok\ncombo 2032 text Normal Print", 0, 2, "NORMAL", false, false}));

// A job whose user's settings hold a print type the printer files under a
// user ID, with no user ID, neither in the application's DEVMODE nor kept by
// the companion: the printer could never release it, so it prints as a
// normal job.
TEST_F(ChosenSettingsPrint, AJobFiledUnderNoUserIdPrintsAsNormal) {
  const std::vector<BYTE> in = PrinterSettings();
  const struct {
    int method;
    const char* jobType;
  } kinds[] = {{1, "LOCKED"}, {2, "PROOF"}, {8, "HOLD"}};
  for (const auto& kind : kinds) {
    ASSERT_NO_FATAL_FAILURE(KeepPrintMethodWithoutUserId(kind.method));
    const std::string header = Header(Print(in), 0xF3);
    EXPECT_NE(header.find("@PJL SET JOBTYPE=NORMAL\r\n"), std::string::npos) << kind.jobType << "\n"
                                                                             << header;
    EXPECT_EQ(header.find(kind.jobType), std::string::npos) << header;
    EXPECT_EQ(header.find("USERID"), std::string::npos) << header;
  }
}

// The resolutions the sample prints at are offered where a user quality is
// made: its Quality tab lists them, and the one chosen prints, with the
// balance the user quality keeps (Fast, as it was). An application that asks
// the device capabilities is told the same list, and a second OK keeps it all.
TEST_F(ChosenSettingsPrint, EachResolutionOfTheUserQualityPrints) {
  struct Case {
    const char* item;
    short dpi;
    uint32_t width, length;  // Letter's printable area in dots
    const char* balance;
  } cases[] = {
      {"300 dpi", 300, 2450, 3200, "@PJL SET BALANCE=FAST\r\n"},
      {"1200 dpi", 1200, 9800, 12800, "@PJL SET BALANCE=FAST\r\n"},
      {"600 dpi", 600, 4900, 6400, "@PJL SET BALANCE=FAST\r\n"},
  };
  const std::vector<std::u16string> kOffered = {u"300 dpi", u"600 dpi", u"1200 dpi"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    std::vector<std::u16string> listed;
    std::vector<BYTE> chosen = Sheet(PrinterSettings(), "page 5\nclick 2133\nlist 2134 data 135\nclick 2136", [&] {
      zolp::ui::Check("the resolution list", [&] {
        HWND combo = zolp::ui::FindControl(zolp::ui::CurrentSheetPage(), 2251);
        ASSERT_TRUE(combo && IsWindowVisible(combo));
        for (int i = 0, n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0)); i < n; ++i) {
          WCHAR text[64] = {};
          SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
          listed.push_back(text);
        }
      });
      std::string error;
      EXPECT_TRUE(zolp::ui::AddScriptText(std::string("combo 2251 text ") + c.item + "\nok\nclick 1033 1\n", &error))
          << error;
    });
    EXPECT_EQ(listed, kOffered);
    EXPECT_EQ(Public(chosen)->dmPrintQuality, c.dpi);
    EXPECT_EQ(Public(chosen)->dmYResolution, c.dpi);
    const zolpstream::Stream s = Print(chosen);
    const std::string header = Header(s, 0xF3);
    EXPECT_NE(header.find("@PJL SET RESOLUTION=" + std::to_string(c.dpi) + "\r\n"), std::string::npos) << header;
    EXPECT_NE(header.find(c.balance), std::string::npos) << header;
    ASSERT_EQ(s.pages.size(), 1u);
    EXPECT_EQ(s.pages[0].xResolution, c.dpi);
    EXPECT_EQ(s.pages[0].yResolution, c.dpi);
    EXPECT_EQ(s.pages[0].width, c.width);
    EXPECT_EQ(s.pages[0].length, c.length);
    EXPECT_EQ(Sheet(chosen, ""), chosen) << "a second OK";
  }
  // DC_ENUMRESOLUTIONS: the same resolutions, as pairs of dots per inch.
  auto caps = reinterpret_cast<DWORD(WINAPI*)(HANDLE, LPWSTR, WORD, PVOID, PDEVMODEW)>(
      GetProcAddress(ui_, "DrvDeviceCapabilities"));
  ASSERT_TRUE(caps);
  LONG pairs[8] = {};
  ASSERT_EQ(caps(printer_, const_cast<LPWSTR>(kSample), DC_ENUMRESOLUTIONS, pairs, nullptr), 3u);
  EXPECT_EQ(std::vector<LONG>(pairs, pairs + 6), (std::vector<LONG>{300, 300, 600, 600, 1200, 1200}));
}

// An application's resolution: one the printer has comes back from the sheet
// as it was asked and prints; one it lacks becomes the printer's own.
TEST_F(ChosenSettingsPrint, AnApplicationsResolutionComesBackAndPrints) {
  struct Case {
    short asked, dpi;
  } cases[] = {{1200, 1200}, {600, 600}, {300, 300}, {450, 600}, {2400, 600}};
  const std::vector<BYTE> printer = PrinterSettings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    std::vector<BYTE> in = printer;
    Public(in)->dmPrintQuality = Public(in)->dmYResolution = c.asked;
    Public(in)->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
    std::vector<BYTE> chosen = Sheet(in, "");
    EXPECT_EQ(Public(chosen)->dmPrintQuality, c.dpi);
    EXPECT_EQ(Public(chosen)->dmYResolution, c.dpi);
    const zolpstream::Stream s = Print(chosen);
    EXPECT_NE(Header(s, 0xF3).find("@PJL SET RESOLUTION=" + std::to_string(c.dpi) + "\r\n"), std::string::npos);
    ASSERT_EQ(s.pages.size(), 1u);
    EXPECT_EQ(s.pages[0].xResolution, c.dpi);
    EXPECT_EQ(Sheet(chosen, ""), chosen) << "a second OK";
    // Printed as the application passed it, without the sheet: the same.
    const zolpstream::Stream direct = Print(in);
    EXPECT_NE(Header(direct, 0xF3).find("@PJL SET RESOLUTION=" + std::to_string(c.dpi) + "\r\n"), std::string::npos);
    ASSERT_EQ(direct.pages.size(), 1u);
    EXPECT_EQ(direct.pages[0].xResolution, c.dpi);
  }
}

// A custom size saved in the custom paper dialog of the Initial Settings page
// is a paper like the others: the paper lists of the Favorites and Basic pages
// offer it by its name and size, the Layout page names it, a job chosen with
// it prints on a page of its size, a second OK keeps it, an application's
// DEVMODE that names its code prints it, and the device capabilities list it.
// Restore Defaults in the dialog takes the name back: the lists no longer
// offer it, and its code prints the size the slot holds again.
TEST_F(ChosenSettingsPrint, ASavedCustomSizePrintsOnItsOwnPage) {
  // Slot 1 named and sized 7 x 10 inches in the unit the dialog shows.
  const std::string kSave =
      "page 6\nclick 4014\nmouse left 2365\nkey ctrl+a\ntype Poster\ncombo 2217 text Tray 1\nclick 2679\n"
      "mouse left 2392\nkey ctrl+a\ntype 10\n"
      "mouse left 2394\nkey ctrl+a\ntype 7\nclick 1017 1\npage 0";
  const std::string kPoster = "Poster(7.00 x 10.00 in.)";
  constexpr short kCode = 384;  // the first stored custom size
  auto items = &ChosenSettingsPrint::ComboItems;
  std::vector<std::string> favorites, basic;
  std::u16string status;
  std::string error;
  const std::vector<BYTE> chosen = Sheet(PrinterSettings(), kSave, [&] {
    zolp::ui::Check("the Favorites page's papers", [&] { favorites = items(2017); });
    EXPECT_TRUE(zolp::ui::AddScriptText("page 1\n", &error)) << error;
    zolp::ui::Check("the Basic page's papers", [&] { basic = items(2017); });
    EXPECT_TRUE(zolp::ui::AddScriptText("combo 2017 text " + kPoster + "\npage 2\n", &error)) << error;
    zolp::ui::Check("the Layout page's paper", [&] {
      WCHAR text[64] = {};
      GetWindowTextW(zolp::ui::FindControl(zolp::ui::CurrentSheetPage(), 2609), text, 64);
      status = text;
    });
  });
  for (const auto* list : {&favorites, &basic}) {
    EXPECT_EQ(std::count(list->begin(), list->end(), kPoster), 1) << ::testing::PrintToString(*list);
    EXPECT_EQ(std::count(list->begin(), list->end(), "Letter"), 1) << ::testing::PrintToString(*list);
  }
  EXPECT_EQ(zolp::Utf16ToUtf8(status), kPoster);
  EXPECT_EQ(Public(const_cast<std::vector<BYTE>&>(chosen))->dmPaperSize, kCode);
  EXPECT_EQ(Public(const_cast<std::vector<BYTE>&>(chosen))->dmPaperWidth, 1778);
  EXPECT_EQ(Public(const_cast<std::vector<BYTE>&>(chosen))->dmPaperLength, 2540);
  // 7 x 10 inches at 600 dpi, printed to its edges.
  auto expectPage = [this](const std::vector<BYTE>& devmode, uint32_t width, uint32_t length, const char* what) {
    const zolpstream::Stream s = Print(devmode);
    EXPECT_NE(Header(s, 0xF4).find("@PJL SET PAPER=CUSTOM\r\n"), std::string::npos) << what << "\n"
                                                                                    << Header(s, 0xF4);
    ASSERT_EQ(s.pages.size(), 1u) << what;
    EXPECT_EQ(s.pages[0].width, width) << what;
    EXPECT_EQ(s.pages[0].length, length) << what;
    EXPECT_EQ(s.pages[0].xResolution, 600u) << what;
  };
  expectPage(chosen, 4200, 6000, "chosen on the sheet");
  EXPECT_EQ(Sheet(chosen, ""), chosen) << "a second OK";
  EXPECT_EQ(Sheet(chosen, "page 1\npage 2\npage 0"), chosen) << "a second OK after the pages";

  // An application's DEVMODE that names the size by its code, upright and turned.
  std::vector<BYTE> application = PrinterSettings();
  Public(application)->dmPaperSize = kCode;
  Public(application)->dmFields |= DM_PAPERSIZE;
  expectPage(application, 4200, 6000, "the application's code");
  Public(application)->dmOrientation = DMORIENT_LANDSCAPE;
  Public(application)->dmFields |= DM_ORIENTATION;
  expectPage(application, 6000, 4200, "the application's code, turned");

  // The device capabilities: the code among the papers, named and sized as saved.
  auto papers = [this] { return DevicePapers(); };
  const Papers saved = papers();
  const size_t i = ListedPaperIndex(saved, WORD(kCode), "Poster", 1778, 2540);
  ASSERT_LT(i, saved.codes.size());
  EXPECT_EQ(std::count(saved.names.begin(), saved.names.end(), "Letter"), 1);

  // Restore Defaults in the dialog: the size is the package's first again.
  // The person takes a moment over it, longer than a parked capabilities
  // context is kept.
  std::vector<std::string> after;
  Sheet(PrinterSettings(), "page 6\nclick 4014\nclick 2227\nclick 1017 1\npage 0", [&] {
    zolp::ui::Check("the Favorites page's papers", [&] { after = items(2017); });
  });
  zolp::AdvanceTickCount(1000);
  for (const std::string& item : after) EXPECT_NE(item.rfind("Poster", 0), 0u) << item;
  const Papers restored = papers();
  EXPECT_EQ(std::count(restored.names.begin(), restored.names.end(), "Poster"), 0);
  ASSERT_EQ(restored.codes.size(), saved.codes.size());
  EXPECT_EQ(restored.names[i], "Custom Size 1");
  // The code now holds the restored size: a fresh choice of it prints that,
  // and the sheet opened on the DEVMODE chosen before takes it too. Printed
  // as it is, that DEVMODE keeps the size it names beside the code.
  const std::vector<BYTE> fresh = Sheet(PrinterSettings(), "combo 2017 data 109");
  EXPECT_EQ(Public(const_cast<std::vector<BYTE>&>(fresh))->dmPaperSize, kCode);
  const zolpstream::Stream now = Print(fresh);
  ASSERT_EQ(now.pages.size(), 1u);
  EXPECT_NE(now.pages[0].width, 4200u);
  const std::vector<BYTE> reopened = Sheet(chosen, "");
  EXPECT_EQ(Public(const_cast<std::vector<BYTE>&>(reopened))->dmPaperSize, kCode);
  EXPECT_EQ(Public(const_cast<std::vector<BYTE>&>(reopened))->dmPaperWidth,
            Public(const_cast<std::vector<BYTE>&>(fresh))->dmPaperWidth);
  expectPage(reopened, now.pages[0].width, now.pages[0].length, "the DEVMODE chosen before, through the sheet");
  expectPage(chosen, 4200, 6000, "the DEVMODE chosen before, as it is");
}

// The custom size typed for one job: the paper lists of the Favorites and
// Basic pages offer it by its title and the size it holds, and choosing it
// opens its dialog (the real template), where the length and the width are
// typed in the unit shown. The job prints on a page of that size with the
// paper word the description gives it, a second OK keeps it, and the device
// capabilities list it under its title and size, not under the text that
// shares its code's number.
TEST_F(ChosenSettingsPrint, ATypedCustomSizePrintsOnItsOwnPage) {
  constexpr short kTyped = 256;
  const std::string kOffered = "Custom Paper Size";
  const std::string kType =
      "mouse left 2683\nkey ctrl+a\ntype 10\nmouse left 2690\nkey ctrl+a\ntype 6\nclick 1041 1\n";
  const Papers before = DevicePapers();
  const auto listed = std::find(before.codes.begin(), before.codes.end(), WORD(kTyped));
  ASSERT_NE(listed, before.codes.end());
  EXPECT_EQ(before.names[size_t(listed - before.codes.begin())], "Custom Paper Size");
  for (const char* page : {"page 0", "page 1"}) {
    SCOPED_TRACE(page);
    std::vector<std::string> offered;
    std::vector<BYTE> chosen = Sheet(PrinterSettings(), page, [&] {
      zolp::ui::Check("the paper list", [&] { offered = ComboItems(2017); });
      std::string error;
      EXPECT_TRUE(zolp::ui::AddScriptText("combo 2017 text " + kOffered + "\n" + kType, &error)) << error;
    });
    EXPECT_EQ(std::count(offered.begin(), offered.end(), kOffered), 1) << ::testing::PrintToString(offered);
    EXPECT_EQ(Public(chosen)->dmPaperSize, kTyped);
    EXPECT_EQ(Public(chosen)->dmPaperWidth, 1524);
    EXPECT_EQ(Public(chosen)->dmPaperLength, 2540);
    // 6 x 10 inches at 600 dpi, printed to its edges.
    const zolpstream::Stream s = Print(chosen);
    EXPECT_NE(Header(s, 0xF4).find("@PJL SET PAPER=CUSTOM\r\n"), std::string::npos) << Header(s, 0xF4);
    ASSERT_EQ(s.pages.size(), 1u);
    EXPECT_EQ(s.pages[0].width, 3600u);
    EXPECT_EQ(s.pages[0].length, 6000u);
    EXPECT_EQ(s.pages[0].xResolution, 600u);
    EXPECT_EQ(Sheet(chosen, ""), chosen) << "a second OK";
    EXPECT_EQ(Sheet(chosen, "page 1\npage 2\npage 0"), chosen) << "a second OK after the pages";
    // The capabilities for that DEVMODE: the code under its title, at the size typed.
    const Papers papers = DevicePapers(&chosen);
    ASSERT_LT(ListedPaperIndex(papers, WORD(kTyped), "Custom Paper Size", 1524, 2540), papers.codes.size());
  }
}

// The typed size's dialog holds a length or width to what the paper source
// takes: one beyond the range shown beside its edit is pulled to the nearest
// end of that range as the focus leaves the edit, without a message, and the
// job prints on a page of that size. Cancel takes the choice back: the sheet
// returns what it would have returned without it.
TEST_F(ChosenSettingsPrint, TheTypedSizeDialogPullsToItsLimitsAndCancels) {
  const std::string kChoose = "combo 2017 data 754\n";
  // Tray 1 in portrait: lengths from 7.17 to 11.69 inches, widths from 5.83 to 11.69.
  const struct {
    const char* what;
    const char *length, *width;            // typed
    const char *lengthShown, *widthShown;  // what the edits show once left
    short paperLength, paperWidth;         // 0.1 mm, rounded up from the inches
    unsigned pageLength, pageWidth;        // the inches shown at 600 dpi
  } cases[] = {
      {"too short and too wide", "3", "20", "7.17", "11.69", 1822, 2970, 4302, 7014},
      {"too long and too narrow", "20", "1", "11.69", "5.83", 2970, 1481, 7014, 3498},
      // .9 is nine tenths of an inch, not 9 inches.
      {"a length of .9, too short", ".9", "6", "7.17", "6.00", 1822, 1524, 4302, 3600},
  };
  auto shown = [](int id) {
    WCHAR text[64] = {};
    GetWindowTextW(zolp::ui::FindControl(zolp::ui::FindDialogByTemplate(1041), id), text, 64);
    return zolp::Utf16ToUtf8(text);
  };
  // Typed into the length edit, then into the width edit, which the tab key leaves.
  auto typed = [&](const char* length, const char* width) {
    return kChoose + "mouse left 2683\nkey ctrl+a\ntype " + length + "\nmouse left 2690\nkey ctrl+a\ntype " + width +
           "\nkey tab\n";
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string length, width;
    std::vector<BYTE> chosen = Sheet(PrinterSettings(), "", [&] {
      std::string error;
      EXPECT_TRUE(zolp::ui::AddScriptText(typed(c.length, c.width), &error)) << error;
      zolp::ui::Check("the edits left", [&] { length = shown(2683), width = shown(2690); });
      EXPECT_TRUE(zolp::ui::AddScriptText("click 1041 1\n", &error)) << error;
    });
    EXPECT_EQ(length, c.lengthShown);
    EXPECT_EQ(width, c.widthShown);
    EXPECT_TRUE(zolp::ui::MessageBoxLog().empty()) << zolp::Utf16ToUtf8(zolp::ui::MessageBoxLog()[0].text);
    EXPECT_EQ(Public(chosen)->dmPaperSize, 256);
    EXPECT_EQ(Public(chosen)->dmPaperLength, c.paperLength);
    EXPECT_EQ(Public(chosen)->dmPaperWidth, c.paperWidth);
    // The same as typing the limits themselves.
    EXPECT_EQ(chosen, Sheet(PrinterSettings(), typed(c.lengthShown, c.widthShown) + "click 1041 1"));
    const zolpstream::Stream s = Print(chosen);
    EXPECT_NE(Header(s, 0xF4).find("@PJL SET PAPER=CUSTOM\r\n"), std::string::npos) << Header(s, 0xF4);
    ASSERT_EQ(s.pages.size(), 1u);
    EXPECT_EQ(s.pages[0].length, c.pageLength);
    EXPECT_EQ(s.pages[0].width, c.pageWidth);
    EXPECT_EQ(s.pages[0].xResolution, 600u);
    // A second OK changes nothing, nor does the dialog opened again, which
    // shows the inches shown before.
    std::vector<BYTE> again = Sheet(chosen, "");
    EXPECT_EQ(again, chosen) << "a second OK";
    std::string lengthAgain, widthAgain;
    std::vector<BYTE> reopened = Sheet(chosen, "", [&] {
      std::string error;
      EXPECT_TRUE(zolp::ui::AddScriptText(kChoose, &error)) << error;
      zolp::ui::Check("the dialog opened again", [&] { lengthAgain = shown(2683), widthAgain = shown(2690); });
      EXPECT_TRUE(zolp::ui::AddScriptText("click 1041 1\n", &error)) << error;
    });
    EXPECT_EQ(lengthAgain, c.lengthShown);
    EXPECT_EQ(widthAgain, c.widthShown);
    EXPECT_EQ(reopened, chosen) << "the dialog opened again";
    const zolpstream::Stream second = Print(again);
    ASSERT_EQ(second.pages.size(), 1u);
    EXPECT_EQ(second.pages[0].length, c.pageLength) << "a second OK";
    EXPECT_EQ(second.pages[0].width, c.pageWidth) << "a second OK";
  }

  const std::vector<BYTE> untouched = Sheet(PrinterSettings(), "");
  const struct {
    const char* what;
    std::string script;
  } cancelled[] = {
      {"typed, then cancelled", kChoose + "mouse left 2683\nkey ctrl+a\ntype 10\nclick 1041 2"},
      {"pulled to a limit, then cancelled", kChoose + "mouse left 2683\nkey ctrl+a\ntype 20\nkey tab\nclick 1041 2"},
      {"cancelled on the Basic page", "page 1\n" + kChoose + "click 1041 2"},
  };
  for (const auto& c : cancelled) {
    EXPECT_EQ(Sheet(PrinterSettings(), c.script), untouched) << c.what;
    EXPECT_TRUE(zolp::ui::MessageBoxLog().empty()) << c.what;
  }
}
