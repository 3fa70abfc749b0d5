// A settings context for predicate tests: the catalogue's fields on a zeroed
// record, with shorthands to set the fields the predicates read.
#pragma once
#include <gtest/gtest.h>

#include "bare_context.h"
#include "description/predicates/predicate_engine.h"
#include "description/predicates/predicate_helpers.h"

// Field ids the tests set.
namespace pf {
constexpr uint16_t Orientation = 7, PaperSize = 8, DefaultSource = 13, PrintQuality = 14, YResolution = 17;
constexpr uint16_t MachineId = 35, DstResolutionW = 38, DstResolutionH = 39;
constexpr uint16_t SrcLengthDot = 40, SrcWidthDot = 41, OutPaperSize = 46, DstLengthDot = 47, DstWidthDot = 48;
constexpr uint16_t MediaType = 54, FuncScale = 55, FuncNup = 56, FuncDuplex = 58, FuncPunch = 62, FuncStaple = 63;
constexpr uint16_t FuncMark = 64, FuncCover = 65, FuncChapter = 69, TonerSave = 68, CopyProtect = 79;
constexpr uint16_t ScaleType = 87, ScaleH = 89, ScaleV = 90, NupPostKind = 91, NupType = 92, DuplexType = 94;
constexpr uint16_t PunchType = 120, StapleType = 121, MPInputTray = 123, CoverInputTray = 125;
constexpr uint16_t BalanceMacro = 178, LoadShare = 227, CoverMediaType = 404, ChapterTray = 1023;
constexpr uint16_t Tray1Paper = 10175, Tray2Paper = 10176, Tray3Paper = 10177, Tray4Paper = 10178;
constexpr uint16_t LctPaper = 10200, Tray6Paper = 10180, Tray7Paper = 10181, ManualPaper = 10202;
constexpr uint16_t MultiPaper = 10203, CoverFeederPaper = 10204;
constexpr uint16_t Tray1Orient = 10143, Tray2Orient = 10144, Tray3Orient = 10145, LctOrient = 10168;
constexpr uint16_t ManualOrient = 10170, MultiOrient = 10171;
constexpr uint16_t Tray1Lock = 10239, Tray2Lock = 10240;
constexpr uint16_t OptionLct = 10018, OptionManual = 10021, OptionMulti = 10022;
constexpr uint16_t LockDefault = 10418, LockResolution = 10425, LockResolutionBoth = 10434;
}  // namespace pf

// Paper codes.
namespace paper {
constexpr uint32_t Letter = 1, DLT = 3, Legal = 5, HLT = 6, Executive = 7, A3 = 8, A4 = 9, A5 = 11, B4 = 12, B5 = 13;
constexpr uint32_t A3Wide = 512, FreeSize1 = 384, TrayFreeSize = 449, SameAsInput = 1024;
}  // namespace paper

class PredicateTest : public ::testing::Test {
 protected:
  BareContext bare_;
  SettingsContext* ctx = bare_.get();

  void Set(uint16_t id, uint64_t value) { SetOptionValue(ctx, id, value); }
  uint64_t Get(uint16_t id) { return GetOptionValue(ctx, id); }
  // Writes a field of the default-settings copy.
  void SetDefault(uint16_t id, uint64_t value) {
    SettingsRecord* current = ctx->record;
    ctx->record = ctx->workArea->defaultCopy;
    SetOptionValue(ctx, id, value);
    ctx->record = current;
  }
  int Eval(uint16_t id) { return EvaluatePredicateField(ctx, id); }

  // The output size S, printed portrait from tray 1 loaded with `paper` for
  // portrait feed (feedBit 0) or landscape feed (1).
  void PrintFromTray1(uint32_t size, uint32_t paper, int feedBit) {
    Set(pf::OutPaperSize, size);
    Set(pf::Orientation, 1);
    Set(pf::DefaultSource, kSourceTray1);
    Set(pf::Tray1Paper, paper);
    Set(pf::Tray1Orient, feedBit);
  }
  void PrintFromTray1(uint32_t size, int feedBit) { PrintFromTray1(size, size, feedBit); }
};
