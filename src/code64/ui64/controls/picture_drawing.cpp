// Picture drawing.
#include "ui64/controls/picture_drawing.h"
#include <cstring>
#include <vector>
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/controls/control_paint_dc.h"
#include "ui64/controls/picture_colour.h"
#include "ui64/controls/picture_palette.h"
#include "ui64/controls/picture_table.h"
#include "ui64/controls/themed_background.h"
#include "ui64/services/picture_loading.h"

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

COLORREF ColourOf(const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }
// RGBQUAD stores blue first while a COLORREF has red in its low byte, so the channels are set one
// by one.
RGBQUAD QuadOf(COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }

// A bitmap selected into a device context of its own, released at the end.
struct SelectedBitmap {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  int width = 0;
  int height = 0;

  // Call it once per object, since a second call would overwrite handles that are still owned.
  // After a failure the destructor frees whatever was made.
  bool Create(HDC like, int w, int h) {
    dc = CreateCompatibleDC(like);
    bitmap = dc ? CreateCompatibleBitmap(like, w, h) : nullptr;
    if (bitmap) previous = SelectObject(dc, bitmap);
    width = w;
    height = h;
    return bitmap != nullptr;
  }
  // A loaded picture keeps its own depth; the raster operations that key it
  // work on colours only in the depth of `like`, so it is copied into a
  // bitmap of that depth (and `given` freed).
  bool Take(HDC like, HBITMAP given) {
    // From here on the function owns `given` and deletes it on success and failure alike; the
    // caller must not use it again.
    if (!given) return false;
    BITMAP info{};
    GetObjectW(given, sizeof info, &info);
    HDC source = CreateCompatibleDC(like);
    HGDIOBJ sourcePrevious = source ? SelectObject(source, given) : nullptr;
    bool created = source && sourcePrevious && Create(like, info.bmWidth, info.bmHeight);
    if (created) BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    // A bitmap has to leave its device context before it can be deleted.
    if (sourcePrevious) SelectObject(source, sourcePrevious);
    if (source) DeleteDC(source);
    DeleteObject(given);
    return created;
  }
  ~SelectedBitmap() {
    // The previous object goes back first, because GDI does not delete a bitmap that is still
    // selected.
    if (dc && previous) SelectObject(dc, previous);
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
  }
};

// The header and colour table of a palette picture, to draw it with colours
// of the caller's choice.
struct DibColours {
  // One block, the 40-byte header followed by 4 bytes per colour: 16 colours take 40 + 64 = 104
  // bytes.
  std::vector<BYTE> info;
  BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(info.data()); }
  RGBQUAD* Colours() { return reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER)); }
  explicit DibColours(const PaletteDib& dib) {
    info.resize(sizeof(BITMAPINFOHEADER) + 4 * dib.colourCount);
    std::memcpy(info.data(), dib.header, sizeof(BITMAPINFOHEADER));
    std::memcpy(Colours(), dib.colours, 4 * dib.colourCount);
    // A header may leave this 0, meaning the full table of its depth; the real count keeps GDI
    // from reading past the copied colours.
    Info()->bmiHeader.biClrUsed = dib.colourCount;
  }
};

void DrawDib(HDC dc, int x, int y, const PaletteDib& dib, DibColours& colours) {
  // A negative height marks top-down rows; the drawing call needs the plain number of rows.
  LONG height = dib.header->biHeight < 0 ? -dib.header->biHeight : dib.header->biHeight;
  SetDIBitsToDevice(dc, x, y, DWORD(dib.header->biWidth), DWORD(height), 0, 0, 0, UINT(height), dib.bits,
                    colours.Info(), DIB_RGB_COLORS);
}

// The picture with each colour of its palette mapped: the key colour to
// `keyColour`, every other to `otherColour`.
void DrawTwoColourDib(HDC dc, int x, int y, const PaletteDib& dib, COLORREF key, COLORREF keyColour,
                      COLORREF otherColour) {
  DibColours colours(dib);
  for (DWORD i = 0; i < dib.colourCount; ++i)
    colours.Colours()[i] = QuadOf(ColourOf(dib.colours[i]) == key ? keyColour : otherColour);
  DrawDib(dc, x, y, dib, colours);
}

// The picture with its colours adjusted, each also kept in the shared
// palette, which is realized in the device context for the drawing.
void DrawAdjustedDib(SettingsContext* ctx, HDC dc, int x, int y, const PaletteDib& dib, int grey) {
  DibColours colours(dib);
  for (DWORD i = 0; i < dib.colourCount; ++i) {
    COLORREF adjusted = AdjustPictureColor(ctx, ColourOf(dib.colours[i]), grey);
    colours.Colours()[i] = QuadOf(adjusted);
    UpdatePicturePalette(dc, int(i), adjusted);
  }
  // Index -1 builds the palette from the shared entries as they are now, so it has to follow the
  // loop. On a display without a palette it returns null and the restore below does nothing.
  HPALETTE previous = UpdatePicturePalette(dc, -1, 0);
  DrawDib(dc, x, y, dib, colours);
  RestorePicturePalette(dc, previous);
}

// A 4-bit picture is keyed on its bottom-left pixel (the first of its rows,
// which run bottom-up), others on the key colour. An index beyond the
// colour table keys nothing of the table.
COLORREF KeyColourOf(const PaletteDib& dib) {
  if (dib.header->biBitCount != 4) return kPictureKeyColour;
  // The high four bits of a byte are the left one of its two pixels.
  DWORD index = dib.header->biHeight > 0 ? dib.bits[0] >> 4 : 0;
  if (dib.header->biHeight < 0) {
    // Top-down rows: the bottom row is the last.
    DWORD rowBytes = (DWORD(dib.header->biWidth) * 4 + 31) / 32 * 4;
    index = dib.bits[rowBytes * DWORD(-dib.header->biHeight - 1)] >> 4;
  }
  return index < dib.colourCount ? ColourOf(dib.colours[index]) : kPictureKeyColour;
}

// The second half of the placement: DrawPicture has already moved x and y to the centre or edge of
// the area, and this takes off the picture's share. Centring 60 pixels in 200 gives 100 - 30 = 70.
void Align(DWORD flags, int width, int height, int& x, int& y) {
  if (flags & kPictureCentreX) x -= width / 2;
  if (flags & kPictureRightX) x -= width;
  if (flags & kPictureCentreY) y -= height / 2;
  if (flags & kPictureBottomY) y -= height;
}

// The first matching flag wins. The default OR relies on work being black wherever the picture is
// to show.
DWORD CombineRop(DWORD flags) {
  if (flags & kPictureOpaque) return SRCCOPY;
  if (flags & kPictureAndBackground) return SRCAND;
  if (flags & kPictureMergePaint) return MERGEPAINT;
  return SRCPAINT;
}

// work := NOT work AND background.
void InvertAndMask(HDC work, int width, int height, HDC background, int x, int y) {
  // White parts of the mask end up black, ready to receive the picture, and black parts take the
  // background.
  PatBlt(work, 0, 0, width, height, DSTINVERT);
  BitBlt(work, 0, 0, width, height, background, x, y, SRCAND);
}

}  // namespace

// Only marks the start; the bitmap is made by the first layer that needs it. The handles are
// overwritten without being freed, so an earlier buffer must have been flushed.
void BeginPictureBuffer(SettingsContext* ctx) {
  PictureState& s = ctx->workArea->pictures;
  s.buffering = 1;
  s.memoryDC = nullptr;
  s.memoryBitmap = nullptr;
  s.memoryPrevious = nullptr;
  s.stretchOnFlush = 0;
  s.baseWidth = s.baseHeight = 0;
}

void FlushPictureBuffer(SettingsContext* ctx, HWND window, const RECT* rect) {
  PictureState& s = ctx->workArea->pictures;
  if (!s.buffering || (!window && !rect)) return;
  s.buffering = 0;
  if (s.memoryDC) {
    RECT r{};
    if (rect) r = *rect;
    else GetClientRect(window, &r);
    if (HDC dc = GetControlPaintDC(ctx, window)) {
      // With a base picture the layers were composed at its size, so the copy scales that size to
      // the control.
      if (s.stretchOnFlush)
        StretchBlt(dc, r.left, r.top, Width(r), Height(r), s.memoryDC, 0, 0, s.baseWidth, s.baseHeight, SRCCOPY);
      else
        BitBlt(dc, r.left, r.top, Width(r), Height(r), s.memoryDC, 0, 0, SRCCOPY);
      ReleaseControlPaintDC(ctx, window, dc);
    }
    // The order matters: the bitmap is deselected, then deleted, then its device context goes.
    SelectObject(s.memoryDC, s.memoryPrevious);
    DeleteObject(s.memoryBitmap);
    DeleteDC(s.memoryDC);
  }
  s.stretchOnFlush = 0;
  s.memoryDC = nullptr;
  s.memoryBitmap = nullptr;
  s.memoryPrevious = nullptr;
}

void DrawPicture(SettingsContext* ctx, PageRecord* page, ControlRecord* control, HWND window, const RECT* rect,
                 unsigned id, DWORD flags, int intoGivenRect) {
  if (!ctx || !ctx->workArea) return;
  PictureState& s = ctx->workArea->pictures;
  COLORREF background = s.background;
  RECT r{};
  if (window) {
    GetClientRect(window, &r);
  } else if (rect) {
    r = *rect;
    flags |= kPictureCentreX | kPictureCentreY;
  } else {
    return;
  }
  int x = 0, y = 0;
  // A picture without a row stays at offset 0, 0 and uses just the flags passed in.
  if (const PictureEntry* row = FindPictureEntry(uint16_t(id))) {
    x += row->x;
    y += row->y;
    flags |= row->flags;
  }
  // The base picture is loaded here for its size alone, which replaces the control's rectangle.
  // Centred at a width of 200, x becomes 100 and Align later takes 100 off again, so it starts at
  // 0.
  if (flags & kPictureBase) {
    if (HBITMAP bitmap = LoadPictureBitmap(ctx, id)) {
      BITMAP info{};
      GetObjectW(bitmap, sizeof info, &info);
      r = RECT{0, 0, info.bmWidth, info.bmHeight};
      DeleteObject(bitmap);
    }
  }
  if (flags & kPictureRightX) x += Width(r);
  if (flags & kPictureCentreX) x += Width(r) / 2;
  if (flags & kPictureCentreY) y += Height(r) / 2;
  if (flags & kPictureBottomY) y += Height(r);
  HDC dc = GetControlPaintDC(ctx, window);
  if (!dc) return;
  // The mark holds for one picture and is cleared after use, so following layers take the ordinary
  // path.
  if (s.adjustedBase) {
    DrawAdjustedBasePicture(ctx, dc, &r, x, y, id, flags);
    s.adjustedBase = 0;
  } else {
    DrawLayeredPicture(ctx, page, control, dc, &r, x, y, MAKEINTRESOURCEW(id), flags, intoGivenRect);
  }
  ReleaseControlPaintDC(ctx, window, dc);
  s.background = background;
}

void DrawLayeredPicture(SettingsContext* ctx, PageRecord* page, ControlRecord* control, HDC target, const RECT* rect,
                        int x, int y, const WCHAR* picture, DWORD flags, int intoGivenRect) {
  if (!ctx || !ctx->workArea || !target || !rect) return;
  PictureState& s = ctx->workArea->pictures;
  // A colour option value of 0 means a monochrome model, shown in grey.
  int grey = GetOptionValue(ctx, kField_zdmMachineTypeColor) == 0 ? 1 : 0;
  RECT r = *rect;
  HDC dest = target;
  if (s.buffering) {
    // The first layer creates the buffer in the size of its rectangle, and later layers share it.
    // If creation fails this layer is dropped, and as memoryDC stays null the next one tries
    // again.
    if (!s.memoryDC) {
      HDC memory = CreateCompatibleDC(target);
      // Made compatible with target, because a new memory device context holds a monochrome bitmap
      // and would yield another.
      HBITMAP bitmap = memory ? CreateCompatibleBitmap(target, Width(r), Height(r)) : nullptr;
      if (!bitmap) {
        if (memory) DeleteDC(memory);
        return;
      }
      s.memoryDC = memory;
      s.memoryBitmap = bitmap;
      s.memoryPrevious = SelectObject(memory, bitmap);
      // Starting from what the target shows lets later layers blend with it.
      BitBlt(memory, 0, 0, Width(r), Height(r), target, r.left, r.top, SRCCOPY);
    }
    dest = s.memoryDC;
    // The buffer's origin stands for r's top left corner, so the offset is dropped here and
    // applied again by the flush.
    r = RECT{0, 0, Width(r), Height(r)};
  }

  // The picture, and its palette picture when it has one.
  HBITMAP bitmap = nullptr;
  bool filePicture = false;
  PaletteDib dib{};
  bool palette = false;
  uintptr_t which = reinterpret_cast<uintptr_t>(picture);
  if (which == 0) {
    bitmap = static_cast<HBITMAP>(s.previewBitmap);
    // The stored bitmap can be drawn once: ownership passes to pic, which frees it.
    s.previewBitmap = nullptr;
    x = r.right / 2;
    y = r.bottom / 2;
    flags |= kPictureCentreX | kPictureCentreY;
  } else if (which < 0x10000) {
    bitmap = LoadPictureBitmap(ctx, unsigned(which));
    palette = FindPaletteDib(ctx, unsigned(which), nullptr, &dib);
  } else if (picture[0] && picture[1] == u':') {
    int w = 0, h = 0;
    bitmap = LoadBitmapFile(picture, &w, &h);
    filePicture = true;
  } else {
    bitmap = LoadNamedPictureBitmap(ctx, picture);
    palette = FindPaletteDib(ctx, 0, picture, &dib);
  }
  SelectedBitmap pic;
  if (!pic.Take(dest, bitmap)) return;
  const int pw = pic.width, ph = pic.height;
  // Centring and edges hold against the picture's own size, also for the
  // base picture, whose rectangle is its size.
  Align(flags, pw, ph, x, y);

  if (flags & kPictureBase) {
    if (filePicture) {
      StretchBlt(dest, r.left, r.top, Width(r), Height(r), pic.dc, 0, 0, pw, ph, SRCCOPY);
      return;
    }
    if (palette) DrawAdjustedDib(ctx, pic.dc, x, y, dib, grey);
    // Later layers and the flush now work in the base picture's size. A base of 200 by 300 in a
    // window of 100 by 150 is composed in full and halved at the end.
    s.stretchOnFlush = 1;
    s.baseWidth = pw;
    s.baseHeight = ph;
    BitBlt(dest, 0, 0, pw, ph, pic.dc, 0, 0, SRCCOPY);
    return;
  }

  int rw = Width(r), rh = Height(r);
  // Layers over a base picture use its coordinates, not those of the control.
  if (s.stretchOnFlush) rw = s.baseWidth, rh = s.baseHeight;
  SelectedBitmap work;
  if (!work.Create(dest, rw, rh)) return;
  // These pictures combine with what is already drawn, so work starts as a copy of it. The others
  // start from black and build a mask from the key colour.
  if (filePicture || (flags & (kPictureOpaque | kPictureOwnBackground | kPictureAndBackground | kPictureMergePaint))) {
    BitBlt(work.dc, 0, 0, rw, rh, dest, r.left, r.top, SRCCOPY);
  } else {
    PatBlt(work.dc, 0, 0, rw, rh, BLACKNESS);
    COLORREF key = palette ? KeyColourOf(dib) : kPictureKeyColour;
    if (palette) {
      // The mask: key pixels black, the others white; the picture's key
      // pixels turn black.
      DrawTwoColourDib(work.dc, x, y, dib, key, kBlack, kWhite);
      // Black key pixels add nothing in the final OR. This has to happen while work still holds
      // the mask, before InvertAndMask or the fill replaces it.
      BitBlt(pic.dc, 0, 0, pw, ph, work.dc, x, y, SRCAND);
    }
    if (flags & kPictureOverTarget) {
      InvertAndMask(work.dc, rw, rh, dest, r.left, r.top);
    } else {
      SelectedBitmap themed;
      // Both the bitmap and the themed drawing must succeed; otherwise the plain background colour
      // is used.
      if (themed.Create(dest, rw, rh) && DrawThemedPageBackground(ctx, page, control, themed.dc, rw, rh, intoGivenRect)) {
        InvertAndMask(work.dc, rw, rh, themed.dc, 0, 0);
      } else {
        HBRUSH brush = CreateSolidBrush(s.background);
        RECT all{0, 0, rw, rh};
        FillRect(work.dc, &all, brush);
        DeleteObject(brush);
        // The fill covers the surroundings of the picture; inside it, key pixels get the
        // background and the rest turns black so that the OR can bring in the picture.
        if (palette) DrawTwoColourDib(work.dc, x, y, dib, key, s.background, kBlack);
      }
    }
  }
  // For a keyed picture, each pixel is now black on one side of the OR, so picture and background
  // do not mix.
  BitBlt(work.dc, x, y, pw, ph, pic.dc, 0, 0, CombineRop(flags));
  BitBlt(dest, r.left, r.top, rw, rh, work.dc, 0, 0, SRCCOPY);
}

// Draws straight to the target instead of the buffer. If no buffer exists yet, the next layer
// seeds one from the target and so carries this picture along.
void DrawAdjustedBasePicture(SettingsContext* ctx, HDC target, const RECT*, int x, int y, unsigned id, DWORD flags) {
  if (!ctx || !ctx->workArea || !target || !flags) return;
  PictureState& s = ctx->workArea->pictures;
  SelectedBitmap pic;
  if (!pic.Take(target, LoadPictureBitmap(ctx, id))) return;
  const int pw = pic.width, ph = pic.height;
  Align(flags, pw, ph, x, y);
  // Recorded for the layers that follow, which size their work bitmap by it.
  s.stretchOnFlush = 1;
  s.baseWidth = pw;
  s.baseHeight = ph;
  SelectedBitmap work;
  if (!work.Create(target, pw, ph)) return;
  PatBlt(work.dc, 0, 0, pw, ph, BLACKNESS);
  PaletteDib dib{};
  if (FindPaletteDib(ctx, id, nullptr, &dib)) {
    DrawTwoColourDib(work.dc, x, y, dib, KeyColourOf(dib), kBlack, kWhite);
    // Adjusting recolours the key pixels too, so the mask is taken from the picture's unadjusted
    // colours.
    if (flags & kPictureBase) DrawAdjustedDib(ctx, pic.dc, x, y, dib, GetOptionValue(ctx, kField_zdmMachineTypeColor) == 0);
  }
  // Must precede InvertAndMask, which turns the mask around: here black clears the key pixels,
  // there it lets the target through.
  BitBlt(pic.dc, 0, 0, pw, ph, work.dc, x, y, SRCAND);
  InvertAndMask(work.dc, pw, ph, target, 0, 0);
  // The entries were stored while the picture was adjusted; realizing them in the target lets the
  // final copy show those colours on a palette display.
  HPALETTE previous = UpdatePicturePalette(target, -1, 0);
  BitBlt(work.dc, x, y, pw, ph, pic.dc, 0, 0, SRCPAINT);
  BitBlt(target, 0, 0, pw, ph, work.dc, 0, 0, SRCCOPY);
  RestorePicturePalette(target, previous);
}
