// A machine root with the sample printer, whose description and help file
// the user-interface library reads, and the library's hooks installed.
#pragma once
#include <windows.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "companions.h"
#include "files/path_map.h"
#include "session/contexts.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "spooler/printer_store.h"
#include "test_root.h"
#include "ui64/controls/picture_palette.h"
#include "ui64/modules/ui_library_hooks.h"

class UiPrinterTest : public MachineRootTest {
 protected:
  static constexpr const char16_t* kPrinter = u"Office A4";
  static constexpr const char16_t* kModel = u"ZOLP Office 3570";

  void SetUp() override {
    MachineRootTest::SetUp();
    SetMachine("");
    InstallUiLibraryHooks();
    // The display's answer belongs to the machine, asked again at a start.
    ResetPicturePalette();
    ASSERT_TRUE(Add(kPrinter));
  }

  void TearDown() override {
    for (SettingsContext* c : contexts_) DestroySettingsContext(c, kDestroyNow);
    PurgeContextCache(1);
    for (HANDLE h : handles_) ClosePrinter(h);
    MachineRootTest::TearDown();
  }

  // Rewrites the machine settings file: an administrator and extra lines.
  void SetMachine(const std::string& extra) {
    std::ofstream(rootPath("machine.ini"), std::ios::trunc)
        << "[user]\nName=admin\nGroups=Administrators,Users\n"
        << extra;
  }

  bool Add(const std::u16string& name, const std::u16string& helpFile = u"KQ5CE1us.chm") {
    zolp::PrinterRecord r;
    r.name = name;
    r.driverName = kModel;
    r.helpFile = helpFile;
    std::string error;
    bool ok = zolp::AddPrinter(r, SourcePath("tests/fixtures/small_printer/KQ5CE1A0.dat"), &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }

  // The host path of a file in a printer's driver folder; empty (and a
  // failure) when the printer or the path is unknown.
  static std::string DriverFolderFile(const std::u16string& file, const char16_t* printer = kPrinter) {
    zolp::PrinterRecord r;
    std::string host;
    if (!zolp::LoadPrinter(printer, r) || !zolp::MapPath(r.driverFolder + u"\\" + file, host)) {
      ADD_FAILURE() << "no driver folder for the file";
      return {};
    }
    return host;
  }

  HANDLE Open(const char16_t* name = kPrinter) {
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name), &h, &all)) << GetLastError();
    if (h) handles_.push_back(h);
    return h;
  }

  // A context of the common constructor, destroyed at the end of the test.
  SettingsContext* Context(HANDLE h, DWORD flags = 0, DWORD kind = kKindUserInterface) {
    SettingsContext* c = CreateSettingsContext(h, h, nullptr, flags, kind, 0, nullptr);
    if (c) contexts_.push_back(c);
    return c;
  }

  void PlaceJobCompanion() { ASSERT_TRUE(PlaceCompanion("VIDUZ64.dll", zolp::kDefaultDriverFolder, "VIDUZ64.DLL")); }

  // What the test companion keeps for the printer: "item=text" lines.
  std::string CompanionItems(const std::string& printer = "Office A4") {
    std::ifstream in(rootPath("companions/VIDUZ64/" + printer + ".txt"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void PresetCompanionItems(const std::string& lines, const std::string& printer = "Office A4") {
    std::filesystem::create_directories(rootPath("companions/VIDUZ64"));
    std::ofstream(rootPath("companions/VIDUZ64/" + printer + ".txt"), std::ios::trunc) << lines;
  }

  // The public header of this driver's DEVMODE in the context's record (the
  // default record of a new context does not carry it yet).
  static void StampOwnDevmode(SettingsContext* c) {
    auto* dm = reinterpret_cast<DEVMODEW*>(c->record->bytes);
    dm->dmSpecVersion = 0x401;
    dm->dmSize = 220;
    dm->dmDriverExtra = 1016;
    dm->dmDriverVersion = WORD(c->modelInfo->driverVersion);
  }
  // A printer-data value as stored: the read's status, its type and bytes.
  struct PrinterDataValue {
    DWORD status = ERROR_FILE_NOT_FOUND, type = 0;
    std::vector<BYTE> bytes;
  };
  static PrinterDataValue ReadPrinterData(HANDLE h, const char16_t* name) {
    PrinterDataValue v;
    DWORD needed = 0;
    v.status = GetPrinterDataW(h, const_cast<LPWSTR>(name), &v.type, nullptr, 0, &needed);
    if (v.status != ERROR_MORE_DATA && v.status != ERROR_SUCCESS) return v;
    v.bytes.resize(needed);
    v.status = GetPrinterDataW(h, const_cast<LPWSTR>(name), &v.type, v.bytes.data(), needed, &needed);
    return v;
  }
  // A text field whole (the widest, a preset's comment, holds 512 characters).
  static std::u16string Text(SettingsContext* c, uint16_t id) {
    WCHAR buffer[kTextBufferChars] = {};
    GetFieldString(c, FindFieldDescriptor(c, id), buffer);
    return buffer;
  }
  static void SetText(SettingsContext* c, uint16_t id, const char16_t* text) {
    SetFieldString(c, FindFieldDescriptor(c, id), text);
  }

 private:
  std::vector<HANDLE> handles_;
  std::vector<SettingsContext*> contexts_;
};
