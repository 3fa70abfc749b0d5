// Settings contexts built by the user-interface library.
#pragma once
#include <windows.h>
#include <winspool.h>
#include "session/contexts.h"

struct SettingsContext;

// InstallInProgress: set while an installation flow runs; every new context
// then uses the shared (machine) copy of the user-settings INI. It is the
// common library's shared-directory switch, which context creation reads.
void SetInstallInProgress(DWORD on);
DWORD IsInstallInProgress();

// The library's context constructor: CreateSettingsContext with the kind bit
// 0x40000 during an installation, the library's help-language step, and the
// hand-over of batch-installed identity values in a fresh context of open
// mode 0. The context or null.
SettingsContext* UiCreateSettingsContext(HANDLE printer, HANDLE secondHandle, void* information, DWORD openFlags,
                                         DWORD kind, DWORD subKind, const PRINTER_INFO_2W* printerInfo);
SettingsContext* OpenSettingsContextWithFlags(HANDLE printer, HANDLE secondHandle, void* information,
                                              DWORD openFlags, DWORD kind);
SettingsContext* OpenSettingsContextWithSubKind(HANDLE printer, HANDLE secondHandle, void* information, DWORD kind,
                                                DWORD subKind);
SettingsContext* OpenSettingsContextWithPrinterInfo(HANDLE printer, HANDLE secondHandle, void* information,
                                                    DWORD kind, const PRINTER_INFO_2W* printerInfo);
// OpenSettingsContext (flags 0, sub-kind 0) is the common library's: with
// the library's hooks installed it builds the same context.
// DestroySettingsContext with the mode (installation passes 1: freed at once).
void DestroySettingsContextNow(SettingsContext* ctx, int mode);

// A context owned for one scope, given to DestroySettingsContext with the
// mode when the scope ends (kDestroyPark: into the context cache).
class SettingsContextHold {
 public:
  SettingsContextHold(SettingsContext* ctx, int destroyMode) : ctx_(ctx), mode_(destroyMode) {}
  ~SettingsContextHold() { Close(); }
  SettingsContextHold(const SettingsContextHold&) = delete;
  SettingsContextHold& operator=(const SettingsContextHold&) = delete;

  SettingsContext* get() const { return ctx_; }
  explicit operator bool() const { return ctx_ != nullptr; }
  void Close() {
    if (ctx_) DestroySettingsContextNow(ctx_, mode_);
    ctx_ = nullptr;
  }

 private:
  SettingsContext* ctx_;
  int mode_;
};

// The printer's section name.
WCHAR* GetPrinterSectionFor(void* ignored, SettingsContext* ctx);
// The printer's name copied into the buffer when it is shorter than the size
// (in characters); the buffer, unchanged otherwise.
WCHAR* GetPrinterNameFromHandle(HANDLE printer, WCHAR* buffer, DWORD size);
// The Windows directory into the buffer; 1.
int GetWindowsDirectoryPath(WCHAR* buffer, DWORD size);
// The library has no form-to-paper table: null for every form.
const void* FindFormPaperEntry(const WCHAR* formKey, SettingsContext* ctx);

// The "DrvInstSet" hand-over of a fresh context of open mode 0: when batch
// installation left identity values for the job-control companion, they are
// loaded from printer data and pushed, the mark is written 0, and then the
// secret values (job, stored and authentication passwords, network key) are
// deleted from printer data.
void DeliverBatchInstallIdentity(SettingsContext* ctx);
