// zolphost ui --pictures: a picture of every page of the document and device
// sheets and of every dialog those sheets can open (by a button, a list, a
// key or a step in another dialog, as the sheets route it), each shown by the
// driver's own page procedure on a settings context of the printer, as a
// person would first see it, then cancelled; the pages of the nested sheet
// of the detailed settings, and the message boxes a person meets on the
// document sheet. A dialog nothing opens has no picture.
#include "windows.h"
#include <cstdio>
#include <filesystem>
#include <map>
#include <prsht.h>
#include <string>
#include <vector>
#include "commands.h"
#include "dialog_routes.h"
#include "persistence/ini/ini_access.h"
#include "persistence/system/resource_strings.h"
#include "session/contexts.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "ui64/controls/control_binding.h"
#include "ui64/install/user_install.h"
#include "ui64/modules/ui_library_hooks.h"
#include "ui64/sheets/page_procedure.h"
#include "ui64/sheets/property_sheets.h"
#include "ui64/sheets/sheet_commit.h"
#include "ui64/sheets/sub_dialogs.h"
#include "windows/window_driver.h"

namespace zolphost {

namespace {

namespace ui = zolp::ui;

constexpr WORD kDocumentPages = 0x01, kDevicePages = 0x02;

// Pages whose flags show them on a sheet of that kind, in table order, but
// for those the printer's description leaves out, as the sheets do.
std::vector<const PageRecord*> SheetPages(SettingsContext* ctx, WORD kind) {
  std::vector<const PageRecord*> pages;
  for (uint64_t i = 0; i < ctx->pages->count; ++i) {
    const auto* page = static_cast<const PageRecord*>(ctx->pages->rows) + i;
    if (SheetShowsPage(ctx, page, kind)) pages.push_back(page);
  }
  return pages;
}

// Writes the window as NAME.png; false with the failure in the list.
bool Keep(HWND window, const std::string& folder, const std::string& name, std::vector<std::string>& failures) {
  std::string error;
  if (!window) error = "nothing is shown";
  else if (ui::CapturePng(window, folder + "/" + name + ".png", &error)) return true;
  failures.push_back(name + ": " + error);
  return false;
}

// Runs the sheet of the pages with the steps given before (the last of
// them cancels it).
void RunSheet(SettingsContext* ctx, WORD kind, const std::vector<const PageRecord*>& shown) {
  ctx->workArea->sheet.kind = kind == kDocumentPages ? kSheetDocument : kSheetDevice;
  std::vector<PROPSHEETPAGEW> pages;
  for (const PageRecord* page : shown) {
    PROPSHEETPAGEW p{};
    p.dwSize = sizeof p;
    p.dwFlags = PSP_HASHELP;
    p.hInstance = GetResourceModule(ctx);
    p.pszTemplate = MAKEINTRESOURCEW(page->pageId);
    p.pfnDlgProc = PageDialogProc;
    p.lParam = LPARAM(ctx);
    pages.push_back(p);
  }
  PROPSHEETHEADERW h{};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  h.pszCaption = GetPrinterSection(ctx);
  h.nPages = UINT(pages.size());
  h.ppsp = pages.data();
  PropertySheetW(&h);
}

void ShowSheetPage(size_t index) {
  if (HWND page = ui::CurrentSheetPage()) SendMessageW(GetParent(page), PSM_SETCURSEL, WPARAM(index), 0);
}

// One sheet of the pages, each chosen in a step and pictured in the next (so
// that what choosing it posted has run), then cancelled. The pictures written.
size_t PictureSheet(SettingsContext* ctx, WORD kind, const std::string& folder, std::vector<std::string>& failures) {
  std::vector<const PageRecord*> shown = SheetPages(ctx, kind);
  size_t pictured = 0;
  if (shown.empty()) return pictured;
  for (size_t i = 0; i < shown.size(); ++i) {
    const std::string name = "page-" + std::to_string(shown[i]->pageId);
    ui::AddStep("show " + name, [i] { ShowSheetPage(i); });
    ui::AddStep("picture " + name, [name, &folder, &failures, &pictured] {
      HWND page = ui::CurrentSheetPage();
      if (Keep(page ? GetParent(page) : nullptr, folder, name, failures)) ++pictured;
    });
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, kind, shown);
  return pictured;
}

// A dialog a person sees only after steps in the dialog or on the document
// sheet's page before it: the steps that lead there, the button that goes
// back once it is pictured, and the sheets then left open, innermost first
// (from a sheet page: that sheet at least).
struct LedDialog {
  WORD pageId;
  WORD from;
  const char* steps;
  int back;
  int sheetsLeft = 1;
};
constexpr LedDialog kLedDialogs[] = {
    // The user-code confirmation asks about a code typed in the user-code dialog.
    {1028, 1027, "click 1027 4002\ntype 4570\nclick 1027 1\n", IDNO},
    // The print type dialog asks for what the print method needs; choosing
    // Locked Print opens it (its button is greyed, and the dialog would ask
    // for nothing, under normal printing).
    {1019, 1001, "combo 2032 text Locked Print\n", IDCANCEL},
    // The user quality's sheet opens on the quality chosen on the quality
    // page (its button acts while a user quality is used), and asks at its
    // OK where to keep it, with the quality's name.
    {1021, 1006, "click 2133\nclick 2136\n", IDCANCEL},
    {1033, 1006, "click 2133\nclick 2136\nok\n", IDCANCEL, 2},
    // The stamp dialogs open on a new stamp from the Layout page's buttons.
    {1022, 1003, "click 2091\n", IDCANCEL},
    {1023, 1003, "click 2092\n", IDCANCEL},
    {1037, 1003, "click 2407\n", IDCANCEL},
};

// A step that found nothing, steps never run or a window they left open
// mean that the way to the picture is not the one written here.
void NoteWayFailures(const std::string& name, std::vector<std::string>& failures) {
  for (const std::string& event : ui::EventLog())
    if (event.rfind("step failed", 0) == 0) failures.push_back(name + ": " + event);
  if (ui::StepsLeft()) failures.push_back(name + ": steps left that did not run");
  if (!ui::StuckReport().empty())
    failures.push_back(name + ": " + ui::StuckReport().substr(0, ui::StuckReport().find('\n')));
  ui::ResetDriver();
}

size_t IndexOn(const std::vector<const PageRecord*>& sheet, WORD pageId) {
  for (size_t i = 0; i < sheet.size(); ++i)
    if (sheet[i]->pageId == pageId) return i;
  return sheet.size();
}

// Script text with "page@ID" lines turned into the step that shows that
// page of the sheet; false when the sheet does not show it.
bool SheetScript(const std::vector<const PageRecord*>& sheet, const std::string& text, std::string& script) {
  script.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (line.rfind("page@", 0) == 0) {
      const size_t at = IndexOn(sheet, WORD(std::stoi(line.substr(5))));
      if (at == sheet.size()) return false;
      line = "page " + std::to_string(at);
    }
    script += line + "\n";
    start = end + 1;
  }
  return true;
}

// The pages of the detailed settings, the nested sheet that the Favorites
// page's Detailed Settings... opens: each as the sheet shows it, with the
// buttons that save the preset.
constexpr WORD kDetailedSettingsPages = 0x10;

void PictureDetailedSettings(SettingsContext* ctx, const std::string& folder, std::vector<std::string>& failures) {
  const std::vector<const PageRecord*> sheet = SheetPages(ctx, kDocumentPages);
  const size_t favourites = IndexOn(sheet, kDialog_PRESET);
  if (favourites == sheet.size() || !FindControlByControlId(ctx, FindPageById(ctx, kDialog_PRESET),
                                                            kControl_PRESET_BUTTON_CHANGE))
    return;
  std::vector<WORD> nested;
  for (uint64_t i = 0; i < ctx->pages->count; ++i) {
    const auto* page = static_cast<const PageRecord*>(ctx->pages->rows) + i;
    if (page->flags & kDetailedSettingsPages) nested.push_back(page->pageId);
  }
  if (nested.empty()) return;
  ui::AddStep("show the page of the detailed settings", [favourites] { ShowSheetPage(favourites); });
  ui::Click(kControl_PRESET_BUTTON_CHANGE);
  for (size_t k = 0; k < nested.size(); ++k) {
    const std::string name = "nested-" + std::to_string(nested[k]);
    ui::ChooseTab(ID_PSTABCONTROL, int(k));
    ui::AddStep("picture " + name, [name, &folder, &failures] { Keep(ui::ModalWindow(), folder, name, failures); });
  }
  ui::PressSheetButton(PSBTN_CANCEL);
  ui::PressSheetButton(PSBTN_CANCEL);
  {
    SettingsUndoScope undo(ctx);
    RunSheet(ctx, kDocumentPages, sheet);
  }
  NoteWayFailures("the detailed settings", failures);
}

// A message box a person meets on the document sheet: the steps that raise
// it, the answer that closes it and the steps that leave what it was raised
// from.
struct LedMessage {
  const char* name;
  const char* steps;
  int answer;
  const char* after = "";
};
constexpr LedMessage kLedMessages[] = {
    // Choosing the bypass tray says to load the paper there.
    {"manual-feed", "combo 2007 text Bypass Tray\n", IDOK},
    // Print on Both Sides on film asks whether to print on plain paper; Cancel
    // keeps one side.
    {"film-on-both-sides", "combo 2009 text Film\npage@1003\nclick 2086\n", IDCANCEL},
    // Device Options... says that the printer's configuration could not be read.
    {"device-query-failed", "page@1010\nclick 2160\n", IDOK},
    // Another printable area says when it takes effect.
    {"printable-area", "page@1010\ncombo 2152 text Edge to Edge\n", IDOK},
    // A job password typed differently the second time (choosing Locked Print
    // opens the print type dialog).
    {"passwords-differ",
     "combo 2032 text Locked Print\nclick 2245\ntype 1234\nclick 1019 1\nclick 2527\ntype 9999\nclick 4005 1\n",
     IDOK, "click 1019 2\n"},
};

// Each message box pictured as message-NAME.png while it is shown, then
// answered; what the steps changed is undone after. A box the steps did not
// bring up (the printer offers no bypass tray, say) has no picture, and only
// the pictures written are counted.
int PictureMessages(SettingsContext* ctx, const std::string& folder, std::vector<std::string>& failures) {
  const std::vector<const PageRecord*> sheet = SheetPages(ctx, kDocumentPages);
  int pictured = 0;
  for (const LedMessage& led : kLedMessages) {
    const std::string name = std::string("message-") + led.name;
    std::string script, after, error;
    if (!SheetScript(sheet, led.steps, script) || !SheetScript(sheet, led.after, after)) continue;
    ui::ResetDriver();
    ui::AddStep("show the first page", [] { ShowSheetPage(0); });
    if (!ui::AddScriptText(script, &error)) failures.push_back(name + ": " + error);
    ui::AddStep(
        "picture " + name,
        [name, &folder, &failures, &pictured] {
          if (HWND box = ui::ModalMessageBox(); box && Keep(box, folder, name, failures)) ++pictured;
        },
        true);
    ui::AnswerMessageBox(led.answer);
    if (!ui::AddScriptText(after, &error)) failures.push_back(name + ": " + error);
    ui::PressSheetButton(PSBTN_CANCEL);
    {
      SettingsUndoScope undo(ctx);
      RunSheet(ctx, kDocumentPages, sheet);
    }
    if (ui::MessageBoxLog().empty()) failures.push_back(name + ": no message box was shown");
    NoteWayFailures(name, failures);
  }
  return pictured;
}

const LedDialog* LedTo(WORD pageId) {
  for (const LedDialog& led : kLedDialogs)
    if (led.pageId == pageId) return &led;
  return nullptr;
}

// A dialog as the sheets open it (or as the steps of the dialog or sheet page
// before it lead to it): pictured, then cancelled (a dialog that does not go
// away is ended by the driver when the steps run out). What the steps change
// on a sheet page is undone after. Whether the picture was written.
bool PictureDialog(SettingsContext* ctx, const PageRecord& page, const std::string& folder,
                   std::vector<std::string>& failures) {
  const std::string name = "dialog-" + std::to_string(page.pageId);
  const LedDialog* led = LedTo(page.pageId);
  const std::vector<const PageRecord*> sheet = SheetPages(ctx, kDocumentPages);
  size_t onSheet = sheet.size();
  for (size_t i = 0; led && i < sheet.size(); ++i)
    if (sheet[i]->pageId == led->from) onSheet = i;
  if (onSheet < sheet.size()) ui::AddStep("show the page before " + name, [onSheet] { ShowSheetPage(onSheet); });
  std::string error;
  if (led && !ui::AddScriptText(led->steps, &error)) failures.push_back(name + ": " + error);
  bool pictured = false;
  ui::AddStep(
      "picture " + name,
      [&page, name, &folder, &failures, &pictured] {
        // Only the dialog (or the sheet it is a page of), never the window
        // in front when the steps did not bring it up.
        const HWND shown = ui::ModalWindow(), dialog = ui::FindDialogByTemplate(page.pageId);
        const bool itself = shown && dialog && (dialog == shown || GetParent(dialog) == shown);
        pictured = Keep(itself ? shown : nullptr, folder, name, failures);
      },
      true);
  auto close = [](int button) {
    return [button] {
      if (HWND w = ui::ModalWindow()) PostMessageW(w, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    };
  };
  if (led) ui::AddStep("back from " + name, close(led->back), true);
  if (onSheet < sheet.size()) {
    for (int i = 0; i < led->sheetsLeft; ++i) ui::PressSheetButton(PSBTN_CANCEL);
    SettingsUndoScope undo(ctx);
    RunSheet(ctx, kDocumentPages, sheet);
  } else {
    ui::AddStep("cancel " + name, close(IDCANCEL), true);
    OpenSubDialog(ctx, 0, led ? led->from : page.pageId, nullptr);
  }
  NoteWayFailures(name, failures);
  return pictured;
}

}  // namespace

int UiPictures(HANDLE printer, const std::string& folder) {
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (!std::filesystem::is_directory(folder)) return Fail("cannot make the picture folder '" + folder + "'");
  InstallUiLibraryHooks();
  if (CheckUserInstall(printer) != 1) return Fail("the printer's settings cannot be made for its user");
  SettingsContext* ctx = CreateSettingsContext(printer, printer, nullptr, 0, kKindUserInterface, 0, nullptr);
  if (!ctx || !ctx->workArea) return Fail("no settings context for the printer");
  BindControls(ctx, nullptr);
  const std::map<uint16_t, std::string> reached = zolp::routes::ReachableDialogs(ctx);
  std::vector<std::string> failures;
  ui::ResetDriver();
  size_t pages = PictureSheet(ctx, kDocumentPages, folder, failures);
  ui::ResetDriver();
  pages += PictureSheet(ctx, kDevicePages, folder, failures);
  ui::ResetDriver();
  PictureDetailedSettings(ctx, folder, failures);
  const int messages = PictureMessages(ctx, folder, failures);
  ui::ResetDriver();
  int dialogs = 0;
  for (const auto& [id, from] : reached) {
    if (const PageRecord* page = FindPageById(ctx, id); page && PictureDialog(ctx, *page, folder, failures)) ++dialogs;
  }
  ui::DestroyAllWindows();
  DestroySettingsContext(ctx, kDestroyNow);
  for (const std::string& f : failures) std::fprintf(stderr, "zolphost: no picture of %s\n", Printable(f).c_str());
  std::printf("pictures of %zu sheet pages, the detailed settings, %d dialogs and %d message boxes in %s\n", pages,
              dialogs, messages, Printable(folder).c_str());
  return failures.empty() ? 0 : 1;
}

}  // namespace zolphost
