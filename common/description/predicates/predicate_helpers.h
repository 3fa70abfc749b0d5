// What the predicate fields share: the cached field reads, the paper-size
// classes and the paper-source model (which paper each source holds and how
// it is fed).
#pragma once
#include <cstdint>
#include "settings/units/user_size_table.h"

struct SettingsContext;

// Paper codes with a meaning of their own to the predicates.
constexpr uint16_t kPaperFreeSizeInput = 256;
constexpr uint16_t kPaperFreeSizeFirst = 384;
constexpr uint16_t kPaperFreeSizeLast = 393;
// kPaperOutputFreeSize (448) is the user-size table's.
constexpr uint16_t kPaperTrayFreeSize = 449;

// Paper-source codes.
constexpr uint32_t kSourceTray1 = 1;
constexpr uint32_t kSourceTray3 = 2;
constexpr uint32_t kSourceTray2 = 3;
constexpr uint32_t kSourceManual = 4;
constexpr uint32_t kSourceAuto = 7;
constexpr uint32_t kSourceLargeCapacity = 11;
constexpr uint32_t kSourceTray4 = 256;
constexpr uint32_t kSourceMassTray4 = 260;
constexpr uint32_t kSourceMassTray5 = 261;
constexpr uint32_t kSourceCoverFeeder = 286;

// Feed-bit sets: the size is held for portrait feed, for landscape feed.
constexpr uint16_t kFeedPortrait = 1;
constexpr uint16_t kFeedLandscape = 2;

// Reads a settings field for a predicate. The fields the predicates read often
// keep their entry in a slot of the context's work area after the first
// lookup; every other field is looked up on each read. A field the catalogue
// lacks reads as 0 (and its slot stays empty).
uint64_t ReadPredicateField(SettingsContext* ctx, uint16_t id);

// The paper-size classes: user-defined sizes, and the values a tray paper
// field holds when the tray is loaded with a free size.
int IsCustomPaperSize(SettingsContext* ctx, uint16_t size);
int IsFreeSizeTrayPaper(SettingsContext* ctx, uint16_t size);

// The feed-bit set of a size in a source: kFeedPortrait and kFeedLandscape.
uint16_t GetSourceFeedBitsOf(SettingsContext* ctx, uint32_t source, uint16_t size);
// The same in the main source, the current dmDefaultSource.
uint16_t GetSourceFeedBits(SettingsContext* ctx, uint16_t size);
// 1 when the source holds the size loaded with feed-orientation bit feedBit
// (0 portrait feed, 1 landscape feed). A size or bit outside the 16-bit codes
// and the two bits (the -1 of GetSourceContents) is never held.
int SourceHoldsPaper(SettingsContext* ctx, uint32_t source, int32_t size, int32_t feedBit);
int MainSourceHoldsPaper(SettingsContext* ctx, int32_t size, int32_t feedBit);
// 1 when the source holds the size either way.
int SourceHoldsSize(SettingsContext* ctx, uint32_t source, int32_t size);
// The paper field and feed-orientation bit of the source's tray; paper -1 and
// feed bit -1 for a source without a tray (7, 260, source 4 without its
// option, unknown codes).
void GetSourceContents(SettingsContext* ctx, uint32_t source, int32_t* paper, int32_t* feedBit);
