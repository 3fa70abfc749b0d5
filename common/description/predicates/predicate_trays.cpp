// Tray and orientation predicates.
#include "description/predicates/predicate_trays.h"

#include <iterator>

#include "description/predicates/predicate_engine.h"
#include "description/predicates/predicate_finisher.h"
#include "description/predicates/predicate_helpers.h"
#include "settings/fields/field_ids.h"
#include "settings/units/paper_geometry.h"

namespace {

// A source field that only counts while its on/off bit is set.
struct SwitchedSource {
  uint16_t sourceField;
  // Compared with exactly 1, so any other non-zero value counts as off.
  uint16_t switchField;
};
constexpr SwitchedSource kSwitchedSources[] = {
    {kField_zdmCoverInputTray, kField_zdmFuncSelectCover},
    {kField_zdmMPInputTray, kField_zdmFuncSelectMark},
    {kField_zdmBackCoverInputTray, kField_zdmFuncSelectBack},
    {kField_zdmReverseCoverInputTray, kField_zdmFuncSelectReverseCover},
};
constexpr uint16_t kChapterSourceFields[] = {kField_wdmChapterUseTray1, kField_wdmChapterUseTray2,
                                             kField_wdmChapterUseTray3, kField_wdmChapterUseTray4,
                                             kField_wdmChapterUseTray5, kField_wdmChapterUseTray6,
                                             kField_wdmChapterUseTray7};

enum SizeClassTable : uint8_t { kTableCommon,
                                kTableMachine162 };

struct SizeClassRow {
  SizeClassTable table;
  // Signed in the table but compared as uint16_t, so a row holding -1 would match size 65535.
  int16_t paper;
  uint8_t sizeClass;
};
constexpr SizeClassRow kSizeClasses[] = {
#define ZOLP_SIZE_CLASS(table, paper, cls) {kTable##table, paper, cls},
#include "description/predicates/predicate_size_classes.def"
#undef ZOLP_SIZE_CLASS
};

struct MachineRow {
  uint32_t machineId;
  SizeClassTable table;
  // The macro adds the closing 0, which leaves room for seven sources at most.
  uint32_t sources[8];  // ended by 0
};
constexpr MachineRow kMachines[] = {
#define ZOLP_MACHINE(id, table, ...) {id, kTable##table, {__VA_ARGS__, 0}},
#include "description/predicates/predicate_machines.def"
#undef ZOLP_MACHINE
};

const MachineRow* CurrentMachine(SettingsContext* ctx) {
  uint32_t id = uint32_t(ReadPredicateField(ctx, kField_zdmMachineID));
  for (const MachineRow& row : kMachines)
    if (row.machineId == id) return &row;
  // Callers must test for null; they answer 0 for a machine that has no row.
  return nullptr;
}

int ClassInTable(SizeClassTable table, uint16_t size) {
  // The first matching row decides, so a duplicate paper further down the same table has no
  // effect. The 0 returned after the loop means the paper has no class.
  for (const SizeClassRow& row : kSizeClasses)
    if (row.table == table && uint16_t(row.paper) == size) return row.sizeClass;
  return 0;
}

bool IsSourceField(SettingsContext* ctx, uint16_t id, uint32_t source) {
  return uint32_t(ReadPredicateField(ctx, id)) == source;
}

}  // namespace

int EvaluateSameSize(SettingsContext* ctx, uint32_t source) {
  return SourceHoldsSize(ctx, source, PredicateOutputPaperSize(ctx));
}

int EvaluateSamePaper(SettingsContext* ctx, uint16_t sourceField) {
  int32_t paper = 0, feedBit = 0;
  // The named source is looked up first, and its paper and feed bit together become the question
  // put to the main source.
  GetSourceContents(ctx, uint32_t(ReadPredicateField(ctx, sourceField)), &paper, &feedBit);
  return MainSourceHoldsPaper(ctx, paper, feedBit);
}

int GetPaperSizeClass(SettingsContext* ctx, uint16_t size) {
  const MachineRow* machine = CurrentMachine(ctx);
  return machine && size != 0 ? ClassInTable(machine->table, size) : 0;
}

int EvaluateSizeClass(SettingsContext* ctx, int sizeClass) {
  // Asked for class 0, this answers 1 for an unknown machine, for size 0 and for a paper the table
  // does not list.
  return GetPaperSizeClass(ctx, PredicateOutputPaperSize(ctx)) == sizeClass;
}

int IsManualFeedUnused(SettingsContext* ctx) {
  // The main source has no switch and is tested unconditionally; the sources after it count only
  // while their feature is on.
  if (IsSourceField(ctx, kField_dmDefaultSource, kSourceManual)) return 0;
  for (const SwitchedSource& s : kSwitchedSources)
    if (IsSourceField(ctx, s.sourceField, kSourceManual) && ReadPredicateField(ctx, s.switchField) == 1) return 0;
  // One switch governs the chapter tray and all seven per-chapter fields, so leftover manual-feed
  // values are ignored while chapters are off.
  if (ReadPredicateField(ctx, kField_zdmFuncSelectChapter) == 1) {
    if (IsSourceField(ctx, kField_wdmChapterTray, kSourceManual)) return 0;
    for (uint16_t id : kChapterSourceFields)
      if (IsSourceField(ctx, id, kSourceManual)) return 0;
  }
  return 1;
}

int AnySourceHoldsPaper(SettingsContext* ctx, uint16_t size, int32_t feedBit) {
  const MachineRow* machine = CurrentMachine(ctx);
  // Size 0 is refused here, since a source whose paper stays 0 would otherwise match it.
  if (!machine || size == 0) return 0;
  for (int i = 0; i < int(std::size(machine->sources)) && machine->sources[i] != 0; ++i) {
    int32_t paper = 0, bit = 0;
    GetSourceContents(ctx, machine->sources[i], &paper, &bit);
    // The size widens to a non-negative int, so a negative paper code never matches.
    if (paper == size && bit == feedBit) return 1;
  }
  return 0;
}

int AnySourceHoldsSizeClass(SettingsContext* ctx, int sizeClass, int32_t feedBit) {
  const MachineRow* machine = CurrentMachine(ctx);
  if (!machine) return 0;
  for (int i = 0; i < int(std::size(machine->sources)) && machine->sources[i] != 0; ++i) {
    int32_t paper = 0, bit = 0;
    GetSourceContents(ctx, machine->sources[i], &paper, &bit);
    // The paper > 0 test must come before the narrowing cast, which would turn -1 into 65535 and
    // look that up as a real size.
    if (paper > 0 && bit == feedBit && ClassInTable(machine->table, uint16_t(paper)) == sizeClass) return 1;
  }
  return 0;
}

int EvaluateClassFeedCheck(SettingsContext* ctx, int orientation) {
  // Manual feed in use ends the check with 0 before any source is searched.
  if (!IsManualFeedUnused(ctx)) return 0;
  int o = EvaluatePrintPaperOrient(ctx);
  uint16_t size = PredicateOutputPaperSize(ctx);
  // Class 1 passes only in the asked orientation, with the same paper at feed bit 0 in some
  // source. Class 2 does the same, but in the other orientation accepts any class 1 paper at bit
  // 0. Class 3 ignores the orientation and its own size, and needs a class 1 or class 2 paper at
  // bit 0.
  switch (GetPaperSizeClass(ctx, size)) {
    case 1: return orientation == o ? AnySourceHoldsPaper(ctx, size, 0) : 0;
    case 2: return orientation == o ? AnySourceHoldsPaper(ctx, size, 0) : AnySourceHoldsSizeClass(ctx, 1, 0);
    case 3: return AnySourceHoldsSizeClass(ctx, 1, 0) || AnySourceHoldsSizeClass(ctx, 2, 0);
    default: return 0;
  }
}
