// Drawing the pictures of an illustration: placed by the picture table,
// transparent by a key colour over the page background or what is already
// drawn, colour-adjusted on their palettes, and composed off-screen between
// BeginPictureBuffer and FlushPictureBuffer.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;
struct PageRecord;
struct ControlRecord;

// The key colour of palette pictures of 8 bits.
constexpr COLORREF kPictureKeyColour = RGB(204, 0, 51);
// The two colours of two-colour pictures and of a list's picture ground.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Places picture `id` by the table and its flags in the window's client
// rectangle, or without a window in `rect` (centred both ways), and draws it.
void DrawPicture(SettingsContext* ctx, PageRecord* page, ControlRecord* control, HWND window, const RECT* rect,
                 unsigned id, DWORD flags, int intoGivenRect);
// Draws one picture into `target` at (x, y) of `rect`: `picture` is null
// (the stored preview bitmap), an id below 0x10000 (MAKEINTRESOURCEW), a
// file path (second character ":") or a resource name of the neutral library.
void DrawLayeredPicture(SettingsContext* ctx, PageRecord* page, ControlRecord* control, HDC target, const RECT* rect,
                        int x, int y, const WCHAR* picture, DWORD flags, int intoGivenRect);
// The base picture, colour-adjusted, drawn transparently over the target.
void DrawAdjustedBasePicture(SettingsContext* ctx, HDC target, const RECT* rect, int x, int y, unsigned id,
                             DWORD flags);
// Starts composing off-screen.
void BeginPictureBuffer(SettingsContext* ctx);
// Copies what was composed to the window (or the shared target) over `rect`
// (the client rectangle when null), stretched from the base picture's size
// when one was drawn, and frees the off-screen bitmap.
void FlushPictureBuffer(SettingsContext* ctx, HWND window, const RECT* rect);
