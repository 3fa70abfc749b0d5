// GDI records the driver exchanges with the spooler: the public DEVMODE and
// the small point, size and rectangle records it and the form records use.
// Layouts are those of 64-bit Windows.
#pragma once
#include "wintypes.h"
#include <cstddef>

// Declares the device-mode, bitmap, font, palette and colour records, the numeric codes and the C
// entry points used to describe printer settings and to draw in user mode. The records are plain
// data whose byte layout is a contract, so static_assert lines stop the build when a checked size
// or offset moves. Drawing runs through a device context: create objects, select them into the
// HDC, draw, select the previous objects back, then delete what was created. Colours, mixes,
// stretch mode, clipping and the open path are state of that device context, and SaveDC and
// RestoreDC bracket changes to it.
typedef struct _POINTL {
  LONG x;
  LONG y;
} POINTL, *PPOINTL;

typedef struct _SIZEL {
  LONG cx;
  LONG cy;
} SIZEL, *PSIZEL;

typedef struct _RECTL {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECTL, *PRECTL;

#define CCHDEVICENAME 32
#define CCHFORMNAME 32
#define DM_SPECVERSION 0x0401

// The public part of a DEVMODE; the driver's private part follows it
// (dmDriverExtra bytes).
typedef struct _devicemodeW {
  // 32 WCHARs of 2 bytes take 64 bytes, which puts dmSpecVersion at offset 64. Changing
  // CCHDEVICENAME would shift every later field.
  WCHAR dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  // Size of the public part alone, without the private bytes. The driver's data starts dmSize
  // bytes into the block, so with dmSize 220 and dmDriverExtra 100 a full copy takes 320 bytes;
  // copying sizeof(DEVMODEW) would lose the private part.
  WORD dmSize;
  WORD dmDriverExtra;
  // Mask of DM_ bits saying which members hold a meaningful value. A member whose bit is clear is
  // to be ignored, whatever it contains, so setting a member without its bit has no dependable
  // effect.
  DWORD dmFields;
  // Both arms cover the same 16 bytes, offsets 76 to 91: eight shorts, or a POINTL of 8 bytes and
  // two DWORDs. Writing dmPosition.x therefore overwrites dmOrientation and dmPaperSize; fill the
  // arm that fits the device.
  union {
    struct {  // printers
      short dmOrientation;
      short dmPaperSize;
      // Length and width are in tenths of a millimetre, so an A4 sheet is 2970 by 2100. A short
      // tops out at 32767, about 3.27 metres.
      short dmPaperLength;
      short dmPaperWidth;
      short dmScale;
      short dmCopies;
      short dmDefaultSource;
      // Carries two kinds of value told apart by sign: a negative DMRES_ level, or a positive
      // horizontal resolution in dots per inch, with the vertical one in dmYResolution.
      short dmPrintQuality;
    };
    struct {  // displays
      POINTL dmPosition;
      DWORD dmDisplayOrientation;
      DWORD dmDisplayFixedOutput;
    };
  };
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  WCHAR dmFormName[CCHFORMNAME];
  // Sits at 166, right after the 64-byte form name, and brings the offset to 168, so the DWORDs
  // that follow are aligned without padding.
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  // One DWORD at offset 180 with two readings: display flags for a screen, pages-per-sheet
  // handling for a printer. DM_DISPLAYFLAGS and DM_NUP in dmFields tell which is meant.
  union {
    DWORD dmDisplayFlags;
    DWORD dmNup;
  };
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
} DEVMODEW, *PDEVMODEW, *LPDEVMODEW;

// The same in 8-bit text: the two names take 32 bytes each.
typedef struct _devicemodeA {
  // One byte per character instead of two, so the fields after this name lie 32 bytes lower than
  // in DEVMODEW and those after dmFormName 64 bytes lower: dmFields is at 40 rather than 72,
  // dmBitsPerPel at 104 rather than 168. The two records can't be cast into each other.
  BYTE dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  union {
    struct {  // printers
      short dmOrientation;
      short dmPaperSize;
      short dmPaperLength;
      short dmPaperWidth;
      short dmScale;
      short dmCopies;
      short dmDefaultSource;
      short dmPrintQuality;
    };
    struct {  // displays
      POINTL dmPosition;
      DWORD dmDisplayOrientation;
      DWORD dmDisplayFixedOutput;
    };
  };
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  BYTE dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  union {
    DWORD dmDisplayFlags;
    DWORD dmNup;
  };
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
} DEVMODEA, *PDEVMODEA, *LPDEVMODEA;
// 220 bytes for the wide record less 32 for each of the two names gives 156.
static_assert(sizeof(DEVMODEA) == 156);

// These sizes hold only while LONG is 4 bytes wide, also on compilers whose own long has 8. The
// checks that follow likewise need a 2-byte WCHAR.
static_assert(sizeof(POINTL) == 8 && sizeof(SIZEL) == 8 && sizeof(RECTL) == 16);
static_assert(sizeof(DEVMODEW) == 220);
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64);
static_assert(offsetof(DEVMODEW, dmSize) == 68);
static_assert(offsetof(DEVMODEW, dmDriverExtra) == 70);
static_assert(offsetof(DEVMODEW, dmFields) == 72);
static_assert(offsetof(DEVMODEW, dmOrientation) == 76);
static_assert(offsetof(DEVMODEW, dmPaperSize) == 78);
static_assert(offsetof(DEVMODEW, dmPaperLength) == 80);
static_assert(offsetof(DEVMODEW, dmPaperWidth) == 82);
static_assert(offsetof(DEVMODEW, dmCopies) == 86);
static_assert(offsetof(DEVMODEW, dmDefaultSource) == 88);
static_assert(offsetof(DEVMODEW, dmPrintQuality) == 90);
// The same offset as dmOrientation above, which confirms that the printer and display arms start
// together.
static_assert(offsetof(DEVMODEW, dmPosition) == 76);
static_assert(offsetof(DEVMODEW, dmDisplayFixedOutput) == 88);
static_assert(offsetof(DEVMODEW, dmColor) == 92);
static_assert(offsetof(DEVMODEW, dmDuplex) == 94);
static_assert(offsetof(DEVMODEW, dmYResolution) == 96);
static_assert(offsetof(DEVMODEW, dmTTOption) == 98);
static_assert(offsetof(DEVMODEW, dmCollate) == 100);
static_assert(offsetof(DEVMODEW, dmFormName) == 102);
static_assert(offsetof(DEVMODEW, dmLogPixels) == 166);
static_assert(offsetof(DEVMODEW, dmBitsPerPel) == 168);
static_assert(offsetof(DEVMODEW, dmNup) == 180);
static_assert(offsetof(DEVMODEW, dmICMMethod) == 188);
static_assert(offsetof(DEVMODEW, dmMediaType) == 196);
static_assert(offsetof(DEVMODEW, dmDitherType) == 200);
static_assert(offsetof(DEVMODEW, dmPanningWidth) == 212);
static_assert(offsetof(DEVMODEW, dmPanningHeight) == 216);

// dmFields bits.
#define DM_ORIENTATION 0x00000001L
#define DM_PAPERSIZE 0x00000002L
// An explicit length or width, flagged here and by DM_PAPERWIDTH, takes precedence over the
// dimension that dmPaperSize implies.
#define DM_PAPERLENGTH 0x00000004L
#define DM_PAPERWIDTH 0x00000008L
#define DM_SCALE 0x00000010L
#define DM_POSITION 0x00000020L
#define DM_NUP 0x00000040L
#define DM_DISPLAYORIENTATION 0x00000080L
#define DM_COPIES 0x00000100L
#define DM_DEFAULTSOURCE 0x00000200L
#define DM_PRINTQUALITY 0x00000400L
#define DM_COLOR 0x00000800L
#define DM_DUPLEX 0x00001000L
#define DM_YRESOLUTION 0x00002000L
#define DM_TTOPTION 0x00004000L
#define DM_COLLATE 0x00008000L
#define DM_FORMNAME 0x00010000L
#define DM_LOGPIXELS 0x00020000L
#define DM_BITSPERPEL 0x00040000L
#define DM_PELSWIDTH 0x00080000L
#define DM_PELSHEIGHT 0x00100000L
#define DM_DISPLAYFLAGS 0x00200000L
#define DM_DISPLAYFREQUENCY 0x00400000L
#define DM_ICMMETHOD 0x00800000L
#define DM_ICMINTENT 0x01000000L
#define DM_MEDIATYPE 0x02000000L
#define DM_DITHERTYPE 0x04000000L
#define DM_PANNINGWIDTH 0x08000000L
#define DM_PANNINGHEIGHT 0x10000000L
#define DM_DISPLAYFIXEDOUTPUT 0x20000000L

// Modes of the document-properties calls.
#define DM_UPDATE 1
// These modes are bits to be combined with OR: DM_IN_BUFFER | DM_OUT_BUFFER is 8 | 2 = 10. They
// share the DM_ prefix with the dmFields bits but not their meaning, since DM_MODIFY and
// DM_PAPERWIDTH are both 8, so don't mix the two sets.
#define DM_COPY 2
#define DM_PROMPT 4
#define DM_MODIFY 8
#define DM_IN_BUFFER DM_MODIFY
#define DM_IN_PROMPT DM_PROMPT
#define DM_OUT_BUFFER DM_COPY
#define DM_OUT_DEFAULT DM_UPDATE

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2

// dmPaperSize: the numbers of the machine's standard forms (form n is paper n).
#define DMPAPER_LETTER 1
#define DMPAPER_LETTERSMALL 2
#define DMPAPER_TABLOID 3
#define DMPAPER_LEDGER 4
#define DMPAPER_LEGAL 5
#define DMPAPER_STATEMENT 6
#define DMPAPER_EXECUTIVE 7
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A4SMALL 10
#define DMPAPER_A5 11
#define DMPAPER_B4 12
#define DMPAPER_B5 13
#define DMPAPER_FOLIO 14
#define DMPAPER_QUARTO 15
#define DMPAPER_10X14 16
#define DMPAPER_11X17 17
#define DMPAPER_NOTE 18
#define DMPAPER_ENV_9 19
#define DMPAPER_ENV_10 20
#define DMPAPER_ENV_11 21
#define DMPAPER_ENV_12 22
#define DMPAPER_ENV_14 23
#define DMPAPER_CSHEET 24
#define DMPAPER_DSHEET 25
#define DMPAPER_ESHEET 26
#define DMPAPER_ENV_DL 27
#define DMPAPER_ENV_C5 28
#define DMPAPER_ENV_C3 29
#define DMPAPER_ENV_C4 30
#define DMPAPER_ENV_C6 31
#define DMPAPER_ENV_C65 32
#define DMPAPER_ENV_B4 33
#define DMPAPER_ENV_B5 34
#define DMPAPER_ENV_B6 35
#define DMPAPER_ENV_ITALY 36
#define DMPAPER_ENV_MONARCH 37
#define DMPAPER_ENV_PERSONAL 38
#define DMPAPER_FANFOLD_US 39
#define DMPAPER_FANFOLD_STD_GERMAN 40
#define DMPAPER_FANFOLD_LGL_GERMAN 41
#define DMPAPER_ISO_B4 42
#define DMPAPER_JAPANESE_POSTCARD 43
#define DMPAPER_9X11 44
#define DMPAPER_10X11 45
#define DMPAPER_15X11 46
#define DMPAPER_ENV_INVITE 47
// The numbering jumps from 47 to 70, so the named paper numbers are not a dense range to loop over
// or to index a table with.
#define DMPAPER_A6 70
// Start of the range for device-specific papers, kept clear of the standard numbers. The other
// _USER constants with the value 256 do the same for their fields.
#define DMPAPER_USER 256

// dmDefaultSource.
#define DMBIN_UPPER 1
// Shares the value 1 with DMBIN_UPPER, so a switch can't have a case for both.
#define DMBIN_ONLYONE 1
#define DMBIN_LOWER 2
#define DMBIN_MIDDLE 3
#define DMBIN_MANUAL 4
#define DMBIN_ENVELOPE 5
#define DMBIN_ENVMANUAL 6
#define DMBIN_AUTO 7
#define DMBIN_TRACTOR 8
#define DMBIN_SMALLFMT 9
#define DMBIN_LARGEFMT 10
#define DMBIN_LARGECAPACITY 11
#define DMBIN_CASSETTE 14
#define DMBIN_FORMSOURCE 15
#define DMBIN_USER 256
#define DMBIN_FIRST DMBIN_UPPER
// A loop from DMBIN_FIRST to DMBIN_LAST runs over 1 to 15 and passes 12 and 13, for which no bin
// is named here.
#define DMBIN_LAST DMBIN_FORMSOURCE

// Negative so that a level can't be mistaken for a resolution in dmPrintQuality: -4 is high
// quality, 600 is 600 dots per inch.
#define DMRES_DRAFT (-1)
#define DMRES_LOW (-2)
#define DMRES_MEDIUM (-3)
#define DMRES_HIGH (-4)

#define DMCOLOR_MONOCHROME 1
#define DMCOLOR_COLOR 2

#define DMDUP_SIMPLEX 1
// Vertical means the sheet turns on its long edge like a book; horizontal means it turns on the
// short edge like a notepad.
#define DMDUP_VERTICAL 2
#define DMDUP_HORIZONTAL 3

#define DMTT_BITMAP 1
#define DMTT_DOWNLOAD 2
#define DMTT_SUBDEV 3
#define DMTT_DOWNLOAD_OUTLINE 4

// Zero is a real answer here, so a cleared record reads as "not collated". The DM_COLLATE bit in
// dmFields is what separates that from "not specified".
#define DMCOLLATE_FALSE 0
#define DMCOLLATE_TRUE 1

#define DMNUP_SYSTEM 1
#define DMNUP_ONEUP 2

// DeviceCapabilities indexes.
#define DC_FIELDS 1
#define DC_PAPERS 2
// The index decides what the output buffer holds and what the result means. DC_PAPERS,
// DC_PAPERSIZE and DC_PAPERNAMES fill parallel arrays in which entry i describes the same paper;
// the usual way is to ask for the count with a null buffer first, then allocate.
#define DC_PAPERSIZE 3
#define DC_MINEXTENT 4
#define DC_MAXEXTENT 5
#define DC_BINS 6
#define DC_DUPLEX 7
#define DC_SIZE 8
#define DC_EXTRA 9
#define DC_VERSION 10
#define DC_DRIVER 11
#define DC_BINNAMES 12
#define DC_ENUMRESOLUTIONS 13
#define DC_FILEDEPENDENCIES 14
#define DC_TRUETYPE 15
#define DC_PAPERNAMES 16
#define DC_ORIENTATION 17
#define DC_COPIES 18
#define DC_BINADJUST 19
#define DC_EMF_COMPLIANT 20
#define DC_DATATYPE_PRODUCED 21
#define DC_COLLATE 22
#define DC_MANUFACTURER 23
#define DC_MODEL 24
#define DC_PERSONALITY 25
#define DC_PRINTRATE 26
#define DC_PRINTRATEUNIT 27
#define DC_PRINTERMEM 28
#define DC_MEDIAREADY 29
#define DC_STAPLE 30
#define DC_PRINTRATEPPM 31
#define DC_COLORDEVICE 32
#define DC_NUP 33

// DC_TRUETYPE answer bits.
#define DCTT_BITMAP 0x1
// These are single bits, while the DMTT_ values count up: DMTT value n matches bit 1 << (n - 1).
// DMTT_DOWNLOAD_OUTLINE is 4 and its bit is 1 << 3 = 0x8, so the two can't be compared directly.
#define DCTT_DOWNLOAD 0x2
#define DCTT_SUBDEV 0x4
#define DCTT_DOWNLOAD_OUTLINE 0x8

// DC_PRINTRATEUNIT answers.
#define PRINTRATEUNIT_PPM 1
// The unit applies to the DC_PRINTRATE number, which means nothing without it; DC_PRINTRATEPPM is
// in pages per minute already.
#define PRINTRATEUNIT_CPS 2
#define PRINTRATEUNIT_LPM 3
#define PRINTRATEUNIT_IPM 4

#define DMICMMETHOD_NONE 1
#define DMICMMETHOD_SYSTEM 2
#define DMICMMETHOD_DRIVER 3
#define DMICMMETHOD_DEVICE 4
#define DMICMMETHOD_USER 256

#define DMICM_SATURATE 1
#define DMICM_CONTRAST 2
#define DMICM_COLORIMETRIC 3
#define DMICM_ABS_COLORIMETRIC 4
#define DMICM_USER 256

#define DMMEDIA_STANDARD 1
#define DMMEDIA_TRANSPARENCY 2
#define DMMEDIA_GLOSSY 3
#define DMMEDIA_USER 256

#define DMDITHER_NONE 1
#define DMDITHER_COARSE 2
#define DMDITHER_FINE 3
#define DMDITHER_LINEART 4
#define DMDITHER_ERRORDIFFUSION 5
#define DMDITHER_GRAYSCALE 10
#define DMDITHER_USER 256

// Binary raster operations (mixes) of pens and brushes.
#define R2_BLACK 1
// Each code less 1 is a four-bit truth table, indexed by pen * 2 + destination. R2_COPYPEN gives
// 13 - 1 = 1100 in binary, set just where the pen bit is 1; R2_XORPEN gives 7 - 1 = 0110, set
// where pen and destination differ.
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
// 11 - 1 = 1010 in binary, which repeats the destination bit, so drawing leaves the pixels as they
// were.
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// ---------------------------------------------------------------------------
// Drawing in user mode: device contexts, GDI objects, bitmaps and palettes.
// Window device contexts draw into the window's picture (see winuser.h);
// memory device contexts into the bitmap selected into them.

typedef DWORD COLORREF;
typedef DWORD* LPCOLORREF;
// Red goes in the low byte: RGB(0x11, 0x22, 0x33) is 0x00332211. The BYTE casts cut each argument
// to 8 bits, so 256 becomes 0 instead of spilling into the next colour.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
// The WORD cast drops the upper half before the shift: 0x00332211 becomes 0x2211, then 0x22.
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
// The top byte 0x01 marks the value as a palette index, not a colour: PALETTEINDEX(5) is
// 0x01000005. GetRValue and its companions would return pieces of the index.
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))
// The top byte 0x02 asks for the nearest match in the logical palette. The colour bytes stay where
// RGB puts them, so GetRValue, GetGValue and GetBValue still work.
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
// RGB leaves the top byte zero, so no colour it builds can equal this failure value.
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL

// The right and bottom edges lie just outside the area, so width is right - left: {10, 20, 110,
// 70} covers 100 by 50 pixels.
typedef struct tagRECT {
  LONG left, top, right, bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;
typedef struct tagPOINT {
  LONG x, y;
} POINT, *PPOINT, *LPPOINT;
static_assert(sizeof(RECT) == 16 && sizeof(POINT) == 8);

// An untyped pointer, so a pen, brush, font or bitmap handle converts to it implicitly. The way
// back needs a cast in C++, as with the old object returned by SelectObject. The typed handles
// point to distinct incomplete structs, which lets the compiler reject a pen where a brush is
// expected.
typedef void* HGDIOBJ;
typedef struct HBITMAP__* HBITMAP;
typedef struct HPALETTE__* HPALETTE;
typedef struct HPEN__* HPEN;
typedef struct HBRUSH__* HBRUSH;
typedef struct HFONT__* HFONT;
typedef struct HRGN__* HRGN;

// Blue comes first, the reverse of COLORREF. Read as a little-endian DWORD this is 0x00RRGGBB, so
// converting between the two means swapping red and blue, not copying.
typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFOHEADER {
  // Must be set to the header's size, 40 here, before a call. It tells the header version, and the
  // colour table is found that many bytes after the start.
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // negative: rows top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  // Rows are padded to 4 bytes, so an uncompressed row takes ((width * bits + 31) / 32) * 4 bytes:
  // 3 pixels at 24 bits give 103 / 32 = 3, times 4 = 12 bytes, not 9. Zero is accepted for BI_RGB.
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  // Zero means the full table for the depth when biBitCount is 8 or less: 256 entries at 8 bits.
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Stands for a table of variable length, so sizeof(BITMAPINFO) is too small for most palette
  // bitmaps. A full 8-bit table needs 40 + 256 * 4 = 1064 bytes; with DIB_PAL_COLORS the entries
  // are WORD indexes and 40 + 256 * 2 = 552 suffice.
  RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

#pragma pack(push, 2)
// Needs the 2-byte packing to match the file format. With default alignment two bytes of padding
// would follow bfType, making the record 16 bytes instead of 14 and misplacing each field read
// from a file.
typedef struct tagBITMAPFILEHEADER {
  WORD bfType;  // "BM"
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  // Distance from the start of the file to the pixels. With this header, a 40-byte info header and
  // 256 colours it is 14 + 40 + 1024 = 1078.
  DWORD bfOffBits;
} BITMAPFILEHEADER, *PBITMAPFILEHEADER;
#pragma pack(pop)

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

typedef struct tagDIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  // Red, green and blue masks, meaningful when the header says BI_BITFIELDS.
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
} DIBSECTION, *PDIBSECTION;

typedef struct tagLOGPEN {
  UINT lopnStyle;
  // Only x is used as the pen width; y is there because the record uses a point.
  struct {
    LONG x, y;
  } lopnWidth;
  COLORREF lopnColor;
} LOGPEN, *PLOGPEN;

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  // Its meaning follows lbStyle: an HS_ code for BS_HATCHED, a bitmap handle for BS_PATTERN. Being
  // able to hold a handle is why it is pointer-sized.
  ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH;

#define LF_FACESIZE 32
typedef struct tagLOGFONTW {
  // For a size in points use -(points * LOGPIXELSY / 72): 12 points at 96 dots per inch give -16.
  LONG lfHeight;  // negative: character height in pixels; positive: cell height
  LONG lfWidth;
  // In tenths of a degree, counter-clockwise: 900 makes the line run upwards.
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  // The 32 characters include the terminating zero, so a face name has at most 31.
  WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;

typedef struct tagTEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  // Part of tmHeight, not an addition to it: tmHeight - tmInternalLeading is the character height
  // that a negative lfHeight asks for.
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  // Tested with the TMPF_ bits. TMPF_FIXED_PITCH reads backwards: it is set when the widths vary
  // and clear for a fixed-pitch font.
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICW, *PTEXTMETRICW, *LPTEXTMETRICW;

// Red first, unlike RGBQUAD. With peFlags 0 the four bytes match a COLORREF in memory.
typedef struct tagPALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
} PALETTEENTRY, *PPALETTEENTRY, *LPPALETTEENTRY;

typedef struct tagLOGPALETTE {
  WORD palVersion;  // 0x300
  // The record declares room for one entry, so allocate sizeof(LOGPALETTE) + (n - 1) * 4 bytes:
  // 256 colours take 8 + 1020 = 1028.
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *PLOGPALETTE, *LPLOGPALETTE;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE, *PSIZE, *LPSIZE;

static_assert(sizeof(RGBQUAD) == 4 && sizeof(BITMAPINFOHEADER) == 40 && sizeof(BITMAPINFO) == 44);
static_assert(sizeof(BITMAPFILEHEADER) == 14 && offsetof(BITMAPFILEHEADER, bfOffBits) == 10);
static_assert(sizeof(BITMAP) == 32 && offsetof(BITMAP, bmBits) == 24);
// 32 + 40 + 12 bytes end at 84, and the handle needs 8-byte alignment, hence 88. Tail padding
// after dsOffset rounds 100 up to 104.
static_assert(sizeof(DIBSECTION) == 104 && offsetof(DIBSECTION, dsBmih) == 32 && offsetof(DIBSECTION, dshSection) == 88);
static_assert(sizeof(LOGPEN) == 16 && sizeof(LOGBRUSH) == 16 && offsetof(LOGBRUSH, lbHatch) == 8);
static_assert(sizeof(LOGFONTW) == 92 && offsetof(LOGFONTW, lfCharSet) == 23 && offsetof(LOGFONTW, lfFaceName) == 28);
// Eleven LONGs end at 44, four WCHARs at 52 and five BYTEs at 57, rounded up to 60.
static_assert(sizeof(TEXTMETRICW) == 60 && offsetof(TEXTMETRICW, tmFirstChar) == 44 && offsetof(TEXTMETRICW, tmItalic) == 52);
static_assert(sizeof(PALETTEENTRY) == 4 && sizeof(LOGPALETTE) == 8);

// The widths of one character: A before its ink, B the ink, C after it.
typedef struct _ABC {
  // Negative when the ink starts left of the pen position; abcC may be negative too. The advance
  // is A + B + C: -1 + 8 + 1 = 8. Since abcB is unsigned the sum is unsigned as well, so cast it
  // before comparing with a negative number.
  int abcA;
  UINT abcB;
  int abcC;
} ABC, *PABC, *LPABC;
static_assert(sizeof(ABC) == 12);

// Font families as EnumFontFamiliesW hands them to its callback.
#define LF_FULLFACESIZE 64
typedef struct tagENUMLOGFONTW {
  // Must stay first: the callback receives a LOGFONTW pointer and casts it to the whole record to
  // reach the full name and style.
  LOGFONTW elfLogFont;
  WCHAR elfFullName[LF_FULLFACESIZE];
  WCHAR elfStyle[LF_FACESIZE];
} ENUMLOGFONTW, *LPENUMLOGFONTW;

static_assert(sizeof(ENUMLOGFONTW) == 284 && offsetof(ENUMLOGFONTW, elfStyle) == 220);

// The font type of an enumerated family.
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004
// tmPitchAndFamily bits.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

typedef int(CALLBACK* FONTENUMPROCW)(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM data);

// Raster operations of the blit calls: the ROP3 in bits 16-23, its parse
// code below.
#define SRCCOPY 0x00CC0020
// The ROP3 byte is a truth table indexed by pattern * 4 + source * 2 + destination. 0xEE has every
// bit set but 0 and 4, the cases where source and destination are both 0, so the result is source
// OR destination. SRCAND's 0x88 sets bits 3 and 7, where both are 1.
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
// 0xF0 sets bits 4 to 7, so the result is the pattern alone. Codes that don't depend on the
// source, such as this one, PATINVERT, DSTINVERT, BLACKNESS and WHITENESS, are the ones suited to
// PatBlt.
#define PATCOPY 0x00F00021
// Despite its name this one reads the source: 0xFB is clear only at bit 2, so the result is
// pattern OR NOT source OR destination.
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

// Bitmaps.
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
// Three DWORD colour masks then follow the 40-byte header, where the colour table would begin.
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
// Tells CreateDIBitmap to fill the new bitmap from the bits passed; without it the pixels are left
// uninitialised.
#define CBM_INIT 0x04

// Stretch modes: how rows and columns that a shrink drops are combined.
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

// Object types (GetObjectType).
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
// A memory device context has a type of its own, so a test for "is a device context" has to accept
// both this and OBJ_DC.
#define OBJ_MEMDC 10

// Pens and brushes.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// Background modes.
#define TRANSPARENT 1
// With OPAQUE, the gaps in text, hatches and broken pen lines are filled with the background
// colour; with TRANSPARENT they are left as they were.
#define OPAQUE 2

// Fonts.
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
// Not zero, so a zero-filled LOGFONTW asks for ANSI_CHARSET instead of the default.
#define DEFAULT_CHARSET 1
#define ANSI_CHARSET 0
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define FF_DONTCARE 0
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// Palettes.
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

// GetDeviceCaps.
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
// A bit within the RASTERCAPS answer. Test it first, as SIZEPALETTE, NUMRESERVED and COLORRES mean
// something only on a palette device.
#define RC_PALETTE 0x0100

// Regions.
#define ERROR 0
// Success with an empty region, distinct from ERROR, which is 0.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
// Copies the first source region; the second is ignored.
#define RGN_COPY 5

#ifdef __cplusplus
extern "C" {
#endif

// Device contexts. CreateDCW knows the display ("DISPLAY"): a screen of the
// machine's colour depth, palette-based when the machine settings say so.
WINBASEAPI HDC WINAPI CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const DEVMODEW* devmode);
WINBASEAPI HDC WINAPI CreateCompatibleDC(HDC hdc);
WINBASEAPI BOOL WINAPI DeleteDC(HDC hdc);
WINBASEAPI int WINAPI SaveDC(HDC hdc);
// A positive number names a saved level, a negative one counts back from the latest. After saves
// that returned 1, 2 and 3, restoring 1 also discards 2 and 3, while -1 restores 3.
WINBASEAPI BOOL WINAPI RestoreDC(HDC hdc, int saved);
WINBASEAPI int WINAPI GetDeviceCaps(HDC hdc, int index);
WINBASEAPI BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old);
WINBASEAPI BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT origin);

// Objects.
WINBASEAPI HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object);
// Select the object out of its device context first, normally by selecting back the handle
// SelectObject returned.
WINBASEAPI BOOL WINAPI DeleteObject(HGDIOBJ object);
WINBASEAPI int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID out);
WINBASEAPI DWORD WINAPI GetObjectType(HGDIOBJ object);
WINBASEAPI HGDIOBJ WINAPI GetStockObject(int index);
WINBASEAPI HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);

// Bitmaps: device-dependent bitmaps take the device's format (32 bits for
// windows and the display, 8 bits on a palette display, 1 bit for a memory
// device context that has no bitmap of its own); DIB sections keep the
// format they were made with.
WINBASEAPI HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
// Pass the window's or display's device context. A fresh memory device context holds a 1-bit
// bitmap, so the result would be monochrome.
WINBASEAPI HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height);
// The pointer stored through `bits` belongs to the bitmap and dies with it in DeleteObject, so
// don't free it separately when `section` is null.
WINBASEAPI HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                           DWORD offset);
WINBASEAPI HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                                         const BITMAPINFO* info, UINT usage);
WINBASEAPI int WINAPI SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
                                const BITMAPINFO* info, UINT usage);
// With null `bits` and biBitCount 0 the call fills in the header alone, which gives the size to
// allocate. For 8 bits or less, `info` needs room for the colour table too.
WINBASEAPI int WINAPI GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
                                UINT usage);
WINBASEAPI int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                                    int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                                    DWORD rop);
WINBASEAPI int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                                        UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                                        UINT usage);

// Blits with raster operations.
WINBASEAPI BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
// Opposite signs for the source and destination width mirror the picture horizontally; the heights
// do the same vertically.
WINBASEAPI BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                                  int srcWidth, int srcHeight, DWORD rop);
WINBASEAPI BOOL WINAPI PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
WINBASEAPI int WINAPI SetStretchBltMode(HDC hdc, int mode);
WINBASEAPI int WINAPI GetStretchBltMode(HDC hdc);
WINBASEAPI COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF colour);
WINBASEAPI COLORREF WINAPI GetPixel(HDC hdc, int x, int y);

// Pens, brushes and the drawing state.
WINBASEAPI HPEN WINAPI CreatePen(int style, int width, COLORREF colour);
WINBASEAPI HPEN WINAPI CreatePenIndirect(const LOGPEN* pen);
WINBASEAPI HBRUSH WINAPI CreateSolidBrush(COLORREF colour);
WINBASEAPI HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF colour);
WINBASEAPI HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap);
WINBASEAPI HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush);
WINBASEAPI COLORREF WINAPI SetTextColor(HDC hdc, COLORREF colour);
WINBASEAPI COLORREF WINAPI GetTextColor(HDC hdc);
WINBASEAPI COLORREF WINAPI SetBkColor(HDC hdc, COLORREF colour);
WINBASEAPI COLORREF WINAPI GetBkColor(HDC hdc);
WINBASEAPI int WINAPI SetBkMode(HDC hdc, int mode);
WINBASEAPI int WINAPI GetBkMode(HDC hdc);
WINBASEAPI int WINAPI SetROP2(HDC hdc, int mix);
WINBASEAPI int WINAPI GetROP2(HDC hdc);
WINBASEAPI BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old);

// Shapes: outlined with the pen, filled with the brush.
WINBASEAPI BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT old);
// Draws up to but not including the end point, then makes it the current position, so joined
// segments don't draw the shared pixel twice.
WINBASEAPI BOOL WINAPI LineTo(HDC hdc, int x, int y);
WINBASEAPI BOOL WINAPI Polyline(HDC hdc, const POINT* points, int count);
WINBASEAPI BOOL WINAPI Polygon(HDC hdc, const POINT* points, int count);
// The right and bottom edges are excluded: with a one-pixel pen, 0, 0, 10, 10 outlines pixels 0 to
// 9.
WINBASEAPI BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
WINBASEAPI BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom);
// The outline of the ellipse in the rectangle from the start point's angle
// counter-clockwise to the end point's (the whole ellipse when they meet).
WINBASEAPI BOOL WINAPI Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                           int yEnd);

// The path bracket: between BeginPath and EndPath lines, arcs and text add
// figures (text its glyph outlines) instead of drawing; StrokePath outlines
// them with the pen and empties the path.
WINBASEAPI BOOL WINAPI BeginPath(HDC hdc);
WINBASEAPI BOOL WINAPI EndPath(HDC hdc);
WINBASEAPI BOOL WINAPI AbortPath(HDC hdc);
WINBASEAPI BOOL WINAPI StrokePath(HDC hdc);

// Text in the selected font (FreeType faces through the engine's alias table).
WINBASEAPI HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font);
WINBASEAPI HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                                    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                                    DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR face);
WINBASEAPI BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
// `dx`, when given, supplies `count` distances from one character origin to the next, replacing
// the font's own advances.
WINBASEAPI BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                                   const INT* dx);
WINBASEAPI BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size);
WINBASEAPI BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW metrics);
WINBASEAPI int WINAPI GetTextFaceW(HDC hdc, int size, LPWSTR face);
// The A, B and C widths of the characters first to last of the selected font,
// in logical units (as the font stands upright).
WINBASEAPI BOOL WINAPI GetCharABCWidthsW(HDC hdc, UINT first, UINT last, LPABC widths);
// Calls `proc` once per family (family null) or for the family named, with
// an ENUMLOGFONTW and the family's metrics; stops at a 0 answer. The last answer,
// or 1 when no family was enumerated.
WINBASEAPI int WINAPI EnumFontFamiliesW(HDC hdc, LPCWSTR family, FONTENUMPROCW proc, LPARAM data);

// Palettes.
WINBASEAPI HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette);
// Selecting changes no screen colours by itself; RealizePalette then maps the entries to the
// system palette. Select the old palette back before deleting this one.
WINBASEAPI HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE palette, BOOL background);
WINBASEAPI UINT WINAPI RealizePalette(HDC hdc);
WINBASEAPI COLORREF WINAPI GetNearestColor(HDC hdc, COLORREF colour);
WINBASEAPI UINT WINAPI GetNearestPaletteIndex(HPALETTE palette, COLORREF colour);
WINBASEAPI UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries);
WINBASEAPI UINT WINAPI SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
WINBASEAPI UINT WINAPI GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY entries);

// Clip regions.
WINBASEAPI HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
WINBASEAPI HRGN WINAPI CreateRectRgnIndirect(const RECT* rect);
// `dest` must already be a valid region, whose contents are replaced, and it may be the same
// handle as a source.
WINBASEAPI int WINAPI CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
// The device context keeps a copy, so the region can be deleted afterwards. A null region removes
// the clipping.
WINBASEAPI int WINAPI SelectClipRgn(HDC hdc, HRGN region);
WINBASEAPI int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
WINBASEAPI int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
WINBASEAPI int WINAPI GetClipBox(HDC hdc, LPRECT rect);

#ifdef __cplusplus
}
#endif
// Colour adjustment of halftoned stretches.
typedef struct tagCOLORADJUSTMENT {
  WORD caSize;
  WORD caFlags;
  WORD caIlluminantIndex;
  // In units of 1/10000, so 10000 is a gamma of 1.0 and the limits 2500 and 65000 stand for 0.25
  // and 6.5.
  WORD caRedGamma;
  WORD caGreenGamma;
  WORD caBlueGamma;
  // The limits keep black at 4000 or less and white at 6000 or more, so the two references can't
  // cross.
  WORD caReferenceBlack;
  WORD caReferenceWhite;
  SHORT caContrast;
  SHORT caBrightness;
  SHORT caColorfulness;
  SHORT caRedGreenTint;
} COLORADJUSTMENT, *PCOLORADJUSTMENT, *LPCOLORADJUSTMENT;
static_assert(sizeof(COLORADJUSTMENT) == 24 && offsetof(COLORADJUSTMENT, caContrast) == 16);

#define CA_NEGATIVE 0x0001
#define CA_LOG_FILTER 0x0002
#define ILLUMINANT_DEVICE_DEFAULT 0
#define RGB_GAMMA_MIN 2500
#define RGB_GAMMA_MAX 65000
#define REFERENCE_WHITE_MIN 6000
#define REFERENCE_WHITE_MAX 10000
#define REFERENCE_BLACK_MIN 0
#define REFERENCE_BLACK_MAX 4000
#define COLOR_ADJ_MIN (-100)
#define COLOR_ADJ_MAX 100

// Logical colour spaces (CIE endpoints in 2.30 fixed point).
typedef LONG FXPT2DOT30;
typedef LONG LCSCSTYPE;
typedef LONG LCSGAMUTMATCH;
typedef struct tagCIEXYZ {
  // Two integer bits, sign included, and 30 fraction bits: 1.0 is 0x40000000, and the range runs
  // from -2 to just under 2.
  FXPT2DOT30 ciexyzX;
  FXPT2DOT30 ciexyzY;
  FXPT2DOT30 ciexyzZ;
} CIEXYZ;
typedef struct tagCIEXYZTRIPLE {
  CIEXYZ ciexyzRed;
  CIEXYZ ciexyzGreen;
  CIEXYZ ciexyzBlue;
} CIEXYZTRIPLE;
typedef struct tagLOGCOLORSPACEW {
  DWORD lcsSignature;
  DWORD lcsVersion;
  DWORD lcsSize;
  LCSCSTYPE lcsCSType;
  LCSGAMUTMATCH lcsIntent;
  CIEXYZTRIPLE lcsEndpoints;
  // Unlike the endpoints this is 16.16 fixed point: 2.2 is about 0x00023333. Endpoints and gammas
  // count when lcsCSType is LCS_CALIBRATED_RGB.
  DWORD lcsGammaRed;
  DWORD lcsGammaGreen;
  DWORD lcsGammaBlue;
  WCHAR lcsFilename[MAX_PATH];
} LOGCOLORSPACEW, *LPLOGCOLORSPACEW;
static_assert(sizeof(CIEXYZTRIPLE) == 36 && offsetof(LOGCOLORSPACEW, lcsEndpoints) == 20);
// The 260 characters of MAX_PATH take 520 bytes, and 68 + 520 = 588, the value for lcsSize.
static_assert(offsetof(LOGCOLORSPACEW, lcsFilename) == 68 && sizeof(LOGCOLORSPACEW) == 588);

// The letters are written from the high byte down, so on a little-endian machine they lie in
// memory in reverse order.
#define LCS_SIGNATURE 0x50534F43  // 'PSOC'
#define LCS_VERSION 0x400
#define LCS_CALIBRATED_RGB 0x00000000
#define LCS_sRGB 0x73524742                 // 'sRGB'
#define LCS_WINDOWS_COLOR_SPACE 0x57696E20  // 'Win '
#define LCS_GM_BUSINESS 0x00000001
#define LCS_GM_GRAPHICS 0x00000002
#define LCS_GM_IMAGES 0x00000004
#define LCS_GM_ABS_COLORIMETRIC 0x00000008
