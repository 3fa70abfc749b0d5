// Paper sizes and printable areas from the printer description's page tables,
// the sizes of user-defined papers, the cut positions of the finishing
// options and the standard paper of a size.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// {width, length} of a paper: in tenths of a millimetre, or in dots where a
// printable area gives it.
struct PaperPair {
  int32_t width;
  int32_t length;
};

// A printable area {left, top, right, bottom} in dots.
struct PaperRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// The printable area of a paper choice at the current resolution and
// orientation: the rectangle and its paper size in dots. A record made for the
// other orientation is used turned. 1, or 0 (outs untouched) when the
// description has none.
int GetPaperPrintableArea(SettingsContext* ctx, PaperRect* rect, PaperPair* size, uint32_t paperChoice);
// The size of the field's current paper (0: the paper field), turned in
// landscape; 1, or 0 when the description has no such paper.
int GetPaperSizeOfOption(SettingsContext* ctx, PaperPair* out, uint16_t fieldId);
// The size of the current paper and of the output paper.
// Whether the page is printed in landscape.
bool IsPageLandscape(SettingsContext* ctx);
int GetCurrentPaperSize(SettingsContext* ctx, PaperPair* out);
int GetOutputPaperSize(SettingsContext* ctx, PaperPair* out);
// A user-defined paper's size; form 1 the input paper, 0 the output paper.
int GetUserPaperSize(SettingsContext* ctx, PaperPair* out, uint32_t paper, int form);
// The sizes of a user-defined body-print or perfect-bind size; 0 otherwise.
int GetBodyPrintCustomSize(SettingsContext* ctx, PaperPair* out);
int GetPerfectBindCustomSize(SettingsContext* ctx, PaperPair* out);
// Adjust and cut positions (kind 1 to 7) in tenths of a millimetre, rounded
// away from zero; 0 for another kind.
int32_t GetCutPositionInTenthMm(SettingsContext* ctx, int kind);
// The first standard paper of that size (within 17 tenths larger when
// tolerant, either way round) that the output paper may be; 0 when none.
uint32_t FindStandardPaperBySize(SettingsContext* ctx, uint16_t width, uint16_t length, int tolerant);
