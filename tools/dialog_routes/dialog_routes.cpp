// Which dialogs the sheets reach: a walk from the pages of the two sheets
// over what each reached page shows, through the rules of the printer's
// description and the few dialogs the driver's own code opens.
#include "dialog_routes.h"
#include <algorithm>
#include <deque>
#include <iterator>
#include "description/block/description_block.h"
#include "description/option_model/option_model_helpers.h"
#include "settings/catalogue/catalogue.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/controls/check_and_preset_lists.h"
#include "ui64/controls/list_controls.h"
#include "ui64/services/constraint_state.h"
#include "ui64/sheets/property_sheets.h"
#include "ui64/sheets/sub_dialogs.h"

namespace zolp::routes {

namespace {

constexpr uint16_t kTargetDialog = 1;
constexpr WORD kSheetPages = 0x01 | 0x02;

void CollectDialogs(const ActionRule* rules, std::set<uint16_t>& dialogs) {
  for (const ActionRule* r = rules; r; r = LoadRecord<ActionRule>(r).next)
    for (const ActionEntry* a = LoadRecord<ActionRule>(r).actions; a; a = LoadRecord<ActionEntry>(a).next)
      if (LoadRecord<ActionEntry>(a).targetKind == kTargetDialog) dialogs.insert(LoadRecord<ActionEntry>(a).targetId);
}

// Whether the control is shown: one greyed under the present settings
// counts, since a person can change what greys it.
bool Shown(SettingsContext* ctx, const ControlRecord* control) {
  return control && IsOptionChoiceDisabled(ctx, control->optionNode, control->controlId) == 0;
}

// Whether the hidden-function list of the page offers the row that switches
// the field (row i of the list switches the list's field i).
bool ListOffersField(SettingsContext* ctx, PageRecord* page, uint16_t field) {
  for (int i = 0; page && i < page->controlCount; ++i) {
    ControlRecord* control = &page->controls[i];
    size_t count = 0;
    const uint16_t* ids = GetCheckListFieldIds(control, &count);
    if (!ids || !Shown(ctx, control)) continue;
    const auto at = std::find(ids, ids + count, field);
    if (at == ids + count) continue;
    size_t rows = 0;
    ForEachOfferedValue(ctx, control, [&rows](uint16_t) { ++rows; });
    return size_t(at - ids) < rows;
  }
  return false;
}

// A dialog the driver's code opens from a page, not a rule of the
// description: after a step on that page, or on every page of a sheet.
struct CodeRoute {
  uint16_t from;     // the page; 0: any page of the document sheet
  uint16_t control;  // the control that must be shown there; 0: none
  uint16_t dialog;
  const char* how;
  bool (*offered)(SettingsContext*, PageRecord*);  // null: always
};
constexpr CodeRoute kCodeRoutes[] = {
    // The preset page's Change opens the edit sheet, whose Save Preset asks for the preset's name.
    {1001, 2003, 1032, "Change, then Save Preset", nullptr},
    // The stamp buttons of the Layout page.
    {1003, 2091, 1022, "New Text Stamp", nullptr},
    {1003, 2092, 1023, "New Image Stamp", nullptr},
    {1003, 2407, 1037, "New Overlay", nullptr},
    // A new password, code or key is typed a second time.
    {1019, 0, 4005, "OK with a new job password", nullptr},
    {1027, 0, 1028, "OK", nullptr},
    {4022, 0, 4020, "OK with a new password", nullptr},
    {4019, 0, 4021, "Apply with a new network key", nullptr},
    // Ctrl+Shift double click on a page, while an application shows the sheet.
    {0, 0, 1065, "Ctrl+Shift double click", nullptr},
    {1065, 0, 4029, "OK with the disk limit on",
     [](SettingsContext* ctx, PageRecord* page) { return ListOffersField(ctx, page, kField_zdmHidden2Func5); }},
};

}  // namespace

std::set<uint16_t> DialogsOptionOpens(const OptionNode* node) {
  std::set<uint16_t> dialogs;
  const ConstraintSet* set = node ? LoadRecord<OptionNode>(node).constraints : nullptr;
  if (!set) return dialogs;
  const ConstraintSet s = LoadRecord<ConstraintSet>(set);
  CollectDialogs(s.rules, dialogs);
  CollectDialogs(s.rules2, dialogs);
  for (const AlertRecord* alert = s.alerts; alert; alert = LoadRecord<AlertRecord>(alert).next)
    for (const AlertAnswer* answer = LoadRecord<AlertRecord>(alert).answers; answer;
         answer = LoadRecord<AlertAnswer>(answer).next)
      CollectDialogs(LoadRecord<AlertAnswer>(answer).rules, dialogs);
  return dialogs;
}

std::map<uint16_t, std::string> ReachableDialogs(SettingsContext* ctx) {
  std::map<uint16_t, std::string> reached;
  if (!ctx || !ctx->pages) return reached;
  auto* rows = static_cast<PageRecord*>(ctx->pages->rows);
  const uint64_t count = ctx->pages->count;
  std::set<uint16_t> seen;
  std::deque<PageRecord*> open;
  auto reach = [&](uint16_t id, const std::string& from) {
    PageRecord* page = FindPageById(ctx, id);
    if (!page) return;
    if (!(page->flags & kSheetPages)) reached[id] += (reached[id].empty() ? "" : " ") + from;
    if (seen.insert(id).second) open.push_back(page);
  };
  for (uint64_t i = 0; i < count; ++i)
    if (SheetShowsPage(ctx, &rows[i], kSheetPages)) reach(rows[i].pageId, "sheet");
  while (!open.empty()) {
    PageRecord* page = open.front();
    open.pop_front();
    const std::string name = std::to_string(page->pageId);
    if (page->symbolId)
      for (uint16_t dialog : DialogsOptionOpens(FindItemOptionNode(ctx, page->symbolId))) reach(dialog, name);
    for (int i = 0; i < page->controlCount; ++i) {
      ControlRecord* control = &page->controls[i];
      if (!Shown(ctx, control)) continue;
      for (uint16_t dialog : DialogsOptionOpens(control->optionNode))
        reach(dialog, name + "/" + std::to_string(control->controlId));
    }
    // A page of a nested sheet opens as that sheet, with the others whose
    // page option is not disabled.
    if (page->flags & kNestedSheetPage)
      for (uint64_t k = 0; k < count; ++k)
        if ((rows[k].flags & kNestedSheetPage) && !(rows[k].symbolId && IsOptionDisabled(ctx, rows[k].symbolId)))
          reach(rows[k].pageId, name + " (its sheet)");
    for (const CodeRoute& route : kCodeRoutes) {
      const bool fromHere = route.from ? route.from == page->pageId : SheetShowsPage(ctx, page, 0x01);
      if (!fromHere || (route.control && !Shown(ctx, FindControlByControlId(ctx, page, route.control)))) continue;
      if (route.offered && !route.offered(ctx, page)) continue;
      reach(route.dialog, name + " (" + route.how + ")");
    }
  }
  return reached;
}

}  // namespace zolp::routes
