// The answers of the device-capability queries, one per index, and the
// helpers they share.
#pragma once
#include <windows.h>
#include <cstdint>
#include <winspool.h>

struct SettingsContext;

// What an answer works on: the printer, the query's context (null for the
// answers that need none) and the caller's output (null for a count query).
struct CapabilityQuery {
  HANDLE printer;
  SettingsContext* ctx;
  void* output;
};
using CapabilityAnswer = DWORD (*)(const CapabilityQuery& query);

// Output element widths in characters.
inline constexpr int kBinNameChars = 24;
inline constexpr int kPaperNameChars = 64;
inline constexpr int kPersonalityChars = 32;

// 1 when the DEVMODE's model prints in colour and colour is not locked to
// black and white (lock byte bit 0 with dmColor monochrome); else 0.
int IsColorDevice(BYTE lockByte, const DEVMODEW* devmode);
// 1 when at least one value of the option, its off value not counted, can
// be chosen now.
int HasSelectableOptionValue(SettingsContext* ctx, uint16_t fieldId);
// Bit n of the value's low byte, 0 or 1.
int TestBit(uint32_t value, int bit);

// The printer's stored DEVMODE copied into `out` (zeroed first), at most the
// stored DEVMODE's own size and never more than the 1236 bytes of `out`;
// false when the printer has none.
bool CopyStoredDevmode(const PRINTER_INFO_2W* info, BYTE (&out)[1236]);
// The papers loaded in the present trays, each once, in tray order: their
// names in zeroed slots of 64 characters when `out` is given (user sizes by
// their user-given names). The number of papers.
int CollectMediaReadyNames(SettingsContext* ctx, WCHAR* out);

// Answers without a context.
DWORD AnswerMinExtent(const CapabilityQuery& query);
DWORD AnswerMaxExtent(const CapabilityQuery& query);
DWORD AnswerPublicSize(const CapabilityQuery& query);
DWORD AnswerPrivateSize(const CapabilityQuery& query);
DWORD AnswerSpecVersion(const CapabilityQuery& query);
DWORD AnswerDriverVersion(const CapabilityQuery& query);
DWORD AnswerNoFiles(const CapabilityQuery& query);
DWORD AnswerOrientation(const CapabilityQuery& query);
DWORD AnswerCopies(const CapabilityQuery& query);
DWORD AnswerUnsupported(const CapabilityQuery& query);
DWORD AnswerPersonality(const CapabilityQuery& query);
DWORD AnswerPrintRateUnit(const CapabilityQuery& query);
// Answers from the printer's data, its model list entry or stored DEVMODE.
DWORD AnswerDuplex(const CapabilityQuery& query);
DWORD AnswerPagesPerMinute(const CapabilityQuery& query);
DWORD AnswerColorDevice(const CapabilityQuery& query);
DWORD AnswerNup(const CapabilityQuery& query);
// Answers of the query's context.
DWORD AnswerFields(const CapabilityQuery& query);
DWORD AnswerPapers(const CapabilityQuery& query);
DWORD AnswerPaperSizes(const CapabilityQuery& query);
DWORD AnswerBins(const CapabilityQuery& query);
DWORD AnswerBinNames(const CapabilityQuery& query);
DWORD AnswerResolutions(const CapabilityQuery& query);
DWORD AnswerTrueType(const CapabilityQuery& query);
DWORD AnswerPaperNames(const CapabilityQuery& query);
DWORD AnswerCollate(const CapabilityQuery& query);
DWORD AnswerMediaReady(const CapabilityQuery& query);
DWORD AnswerStaple(const CapabilityQuery& query);
