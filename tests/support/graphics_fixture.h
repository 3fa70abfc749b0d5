// A machine root with the sample printer and the graphics library installed
// in its driver folder, driven through the engine's driver host.
#pragma once
#include <windows.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <winddi.h>
#include "companions.h"
#include "engine/driver_host.h"
#include "files/path_map.h"
#include "gr64/device/pdev.h"
#include "session/contexts.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "spooler/printer_store.h"
#include "test_root.h"

class GraphicsTest : public MachineRootTest {
 protected:
  static constexpr const char16_t* kPrinter = u"ZOLP Demo";

  void SetUp() override {
    MachineRootTest::SetUp();
    std::ofstream(rootPath("machine.ini"), std::ios::trunc) << "[user]\nName=admin\nGroups=Administrators,Users\n";
    zolp::PrinterRecord r;
    r.name = kPrinter;
    r.driverName = u"ZOLP Office 4570";
    std::string error;
    ASSERT_TRUE(zolp::AddPrinter(r, SourcePath("tests/fixtures/small_printer/KQ5CE1A0.dat"), &error)) << error;
    ASSERT_TRUE(zolp::LoadPrinter(kPrinter, r));
    driverPath_ = r.driverFolder + u"\\" + r.driverFile;
    std::string host;
    ASSERT_TRUE(zolp::MapPath(driverPath_, host));
    std::filesystem::copy_file(BinaryPath("lib/zolpgr.so"), host, std::filesystem::copy_options::overwrite_existing);
    // The spool helper the stream leaves through.
    ASSERT_TRUE(PlaceCompanion("ZA5ZE124.dll", r.driverFolder, "ZA5ZE124.DLL"));
    ASSERT_TRUE(OpenPrinterW(kPrinter, &printer_, nullptr));
  }

  void TearDown() override {
    for (auto& dc : contexts_) zolp::DeleteDeviceContext(dc);
    if (driver_.module) zolp::UnloadGraphicsDriver(driver_);
    if (ctx_) DestroySettingsContext(ctx_, kDestroyNow);
    ClosePrinter(printer_);
    MachineRootTest::TearDown();
  }

  bool LoadDriver(ULONG engineVersion = DDI_DRIVER_VERSION_NT5_01_SP1) {
    std::string error;
    bool ok = zolp::LoadGraphicsDriver(driverPath_, driver_, &error, engineVersion);
    if (!ok) ADD_FAILURE() << error;
    return ok;
  }

  // The printer's own settings as a job DEVMODE the test can change: a
  // context of the test's own, whose record's DEVMODE is passed to the driver.
  SettingsContext* Settings() {
    if (!ctx_) ctx_ = OpenSettingsContext(printer_, printer_, nullptr, kKindGraphicsAsPassed);
    return ctx_;
  }
  DEVMODEW* JobDevmode() { return reinterpret_cast<DEVMODEW*>(Settings()->record->bytes); }
  void Set(uint16_t field, uint64_t value) { SetOptionValue(Settings(), field, value); }

  // A job registered on the printer, its stream in the job's own file; its id.
  DWORD RegisterJob(const std::u16string& document) {
    zolp::JobRecord job;
    job.document = document;
    EXPECT_TRUE(zolp::AddJob(kPrinter, job));
    return job.id;
  }

  // A device context for the DEVMODE (the test's settings unless given);
  // null with a failure when the driver refuses it.
  zolp::DeviceContextHost* Device(const DEVMODEW* devmode = nullptr, bool withoutDevmode = false) {
    if (!driver_.module && !LoadDriver()) return nullptr;
    if (!devmode && !withoutDevmode) devmode = JobDevmode();
    contexts_.emplace_back();
    std::string error;
    if (!zolp::CreateDeviceContext(driver_, devmode, kPrinter, printer_, contexts_.back(), &error)) {
      ADD_FAILURE() << error;
      contexts_.pop_back();
      return nullptr;
    }
    return &contexts_.back();
  }

  static Pdev* RecordOf(const zolp::DeviceContextHost* dc) { return reinterpret_cast<Pdev*>(dc->record); }

  HANDLE printer_ = nullptr;
  std::u16string driverPath_;
  zolp::GraphicsDriver driver_;
  std::list<zolp::DeviceContextHost> contexts_;
  SettingsContext* ctx_ = nullptr;
};
