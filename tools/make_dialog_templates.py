#!/usr/bin/env python3
"""Writes the dialog templates of the settings pages from the page and control
rows of the catalogue.

    tools/make_dialog_templates.py [--rows CONTROLS_DEF] [--check]

Reads common/settings/catalogue/pages.def and common/settings/catalogue/controls.def and writes
src/code64/ui64/resources/dialog_templates.rcs, the resource source that the
model's resource bundle includes. The templates are kept as text once made:
run this again when pages, rows or the tables beside this script change, and
review the result. With --check it writes nothing and fails when the
templates of the tree differ from what it makes.

Each template holds one item per control row of its page, of the window
class the row's control type needs, in the order Tab takes: down each column,
column after column, each radio group whole. Items are placed in a flow of
columns: a label beside the control it names, an edit with its spin bar, a
group box around its radio buttons and the rows that share its topic. Pages of
a property sheet keep the sheet page's size: the flow tries tighter spacing,
then more and narrower columns, until everything fits. Other dialogs take the
size their flow needs.

Every text is measured in the font the controls draw in (the face's own
advances at its pixel size), so each label, check box, group caption and
button is as wide as its text and as high as the font's cell.

Each label that names the control after it, each check box, radio button and
plain push button gets a mnemonic: '&' before a letter of its text that no
other item of the template has, the first letter of a word where one is
free (Alt with that letter reaches the control). The buttons the pages draw
themselves show the bundle's caption, whose own mark the others avoid; two
such captions of one template that mark the same letter are an error.
"""
import os
import re
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGES = os.path.join(ROOT, "common/settings/catalogue/pages.def")
CONTROLS = os.path.join(ROOT, "common/settings/catalogue/controls.def")
CONTROL_TYPES = os.path.join(ROOT, "common/settings/catalogue/control_type_ids.h")
OUTPUT = os.path.join(ROOT, "src/code64/ui64/resources/dialog_templates.rcs")
TEXTS = os.path.join(ROOT, "tools/dialog_texts.txt")
COMBO_VALUES = os.path.join(ROOT, "tools/combo_values.txt")
WORDS_TABLE = os.path.join(ROOT, "tools/dialog_words.txt")
GROUPS_TABLE = os.path.join(ROOT, "tools/dialog_groups.txt")
GROUP_LABELS = os.path.join(ROOT, "src/code64/ui64/controls/group_labels.def")
STRINGS = os.path.join(ROOT, "src/code64/ui64/resources/model_resources.rcs")
ITEM_METRICS = os.path.join(ROOT, "src/code64/ui64/controls/item_metrics.def")

# Window styles.
WS_TABSTOP = 0x00010000
WS_GROUP = 0x00020000
WS_VSCROLL = 0x00200000
WS_BORDER = 0x00800000
SS_BITMAP = 0x0E
SS_NOTIFY = 0x100
BS_AUTOCHECKBOX = 0x3
BS_GROUPBOX = 0x7
BS_AUTORADIOBUTTON = 0x9
BS_OWNERDRAW = 0xB
CBS_DROPDOWNLIST = 0x3
CBS_OWNERDRAWFIXED = 0x10
CBS_HASSTRINGS = 0x200
LBS_NOTIFY = 0x1
LBS_OWNERDRAWFIXED = 0x10
LBS_HASSTRINGS = 0x40
LBS_NOINTEGRALHEIGHT = 0x100
LBS_MULTICOLUMN = 0x200
WS_HSCROLL = 0x00100000
ES_MULTILINE = 0x4
ES_AUTOVSCROLL = 0x40
ES_AUTOHSCROLL = 0x80
ES_READONLY = 0x800
SBS_HORZ = 0x0
SBS_VERT = 0x1
TVS_HASBUTTONS = 0x1
TVS_HASLINES = 0x2
TVS_LINESATROOT = 0x4
TVS_SHOWSELALWAYS = 0x20
LVS_REPORT = 0x1
LVS_SINGLESEL = 0x4
LVS_SHOWSELALWAYS = 0x8
LVS_OWNERDRAWFIXED = 0x400

# The font the controls draw their texts in: the system font of the window
# system, a sans-serif face at 13 pixels with a cell of 17 (ascent and
# descent). A closed drop-down list is that cell and a border of 3 around it.
FONT_FILES = ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf"]
FONT_PIXELS = 13
CELL_PIXELS = 17
COMBO_PIXELS = CELL_PIXELS + 6
# Pixels of a dialog unit in the templates' font (8 points): 6 across per
# 4 units, 13 down per 8 units.
UNIT_X = 6 / 4
UNIT_Y = 13 / 8
# Room a control keeps beside its text, in pixels: the box and gap of a check
# box or radio button, the indent of a group box's caption, the frame of a
# push button.
CHECK_ROOM = 17
GROUP_ROOM = 12
BUTTON_ROOM = 12
# The label id of a button that shows only its value picture, a square as
# high as the button centred on its face; such a button is this wide.
NO_CAPTION = 0xFFFF
PICTURE_BUTTON = 20
# Room a closed drop-down list keeps beside the text of its field: the
# border of 3 on each side, the arrow button of 17 and 2 clear on each side
# of the text. The dropped list is as wide as the combo and keeps less.
COMBO_ROOM = 2 * 3 + 17 + 2 * 2
COMBO_TYPES = {43, 48}
# Room a list box keeps beside the text of its widest item: its border of 1
# on each side, the vertical scroll bar of 17 and 2 clear on each side; an
# owner-drawn list of type 47 draws a check-box picture two text heights wide
# before each text.
LIST_ROOM = 2 * 1 + 17 + 2 * 2
LIST_PICTURE_ROOM = {47: 2 * CELL_PIXELS}
# Room an edit keeps beside its text: the border and inset of 3 on each side
# and 2 for the caret.
EDIT_ROOM = 2 * 3 + 2
# A report list view shares its client width equally among its columns; a
# column keeps 2 clear on each side of its text (the header's inset) and 2
# before the next column. The list keeps its border and a vertical scroll bar.
REPORT_COLUMNS = 4
REPORT_CELL_ROOM = 2 * 2 + 2
REPORT_ROOM = 2 * 1 + 17

# The property-sheet page size in dialog units, and the dialogs' margin.
PAGE_SIZE = (372, 250)
MARGIN = 7
# A dialog grows to this height before its flow starts another column.
DIALOG_HEIGHT = 200
DIALOG_COLUMN = 150

# The list that the device-options page drives as a report list view; every
# other settings tree (type 105) is a tree view.
REPORT_LIST_VIEW = 2166
# It shows three whole trays (a printer's paper trays and its bypass tray);
# more scroll. A row is a line of the font and 3 pixels more.
REPORT_ROWS = 3
REPORT_ROW_PIXELS = CELL_PIXELS + 3
# The previews of the paper (watermark and copy-protect) and the colour sample:
# large enough for a paper picture of 50 by 69 pixels with its margin.
PREVIEW_PICTURES = {2039, 2249, 2931, 2943}
PREVIEW_SIZE = (72, 61)
# Pictures as large as the bitmap they show, by control: the printer
# illustration, whose hot spots lie on its trays.
PICTURE_FILES = {2067: "picture_6401.bmp",
                 # the Show As and the print mode pictures beside their radio buttons
                 (1010, 4032): "picture_6462.bmp", (1010, 4033): "picture_6463.bmp",
                 (1006, 2121): "picture_6464.bmp", (1006, 4001): "picture_6465.bmp",
                 (1006, 4002): "picture_6466.bmp", (1006, 4003): "picture_6467.bmp",
                 (1006, 4004): "picture_6468.bmp", (1006, 4005): "picture_6469.bmp",
                 # the orientation pictures of the orientation frames
                 (1001, 2022): "picture_6470.bmp", (1002, 2235): "picture_6470.bmp",
                 # the sorting kinds beside their radio buttons
                 (1014, 4006): "picture_6520.bmp", (1014, 4007): "picture_6521.bmp",
                 (1014, 4008): "picture_6522.bmp",
                 # the printer of the extensions dialog with its installed units
                 (4033, 4000): "picture_6545.bmp",
                 # the product's mark over the version dialog's summary
                 (4027, 3085): "picture_6640.bmp"}
PICTURES = os.path.join(ROOT, "src/code64/ui64/resources/pictures")
# The read-only multi-line edits that show the settings summary.
SUMMARY_EDITS = {"ZPD_IDC_MAINTENANCE_STATUS", "ZPD_IDC_STATUS_LIST", "ZPD_IDC_VERSION2_STATUS_LIST",
                 "ZPD_IDC_LIMITATION_STATUS_EDIT_LIST"}
# The edits that say what the summary under them shows: they read as a label.
CAPTION_EDITS = {"ZPD_IDC_LIMITATION_STATUS_STATIC_LIST"}
# The edits that show a value the dialog only reports: the versions and the
# user code of the version dialog, and the values the locked settings dialog
# locks. They keep their frame but take no typing, so they read as values.
VALUE_EDITS = {"ZPD_IDC_VERSION_EDIT_DRIVER_VERSION", "ZPD_IDC_VERSION_EDIT_USERCODE", "ZPD_IDC_VERSION_EDIT_SYSTEM",
               "ZPD_IDC_VERSION_EDIT_ZOLP", "ZPD_IDC_LIMITATION_EDIT_SOURCETRAY", "ZPD_IDC_LIMITATION_EDIT_PRINT_TYPE",
               "ZPD_IDC_LIMITATION_EDIT_MEDIATYPE", "ZPD_IDC_LIMITATION_EDIT_NUP", "ZPD_IDC_LIMITATION_EDIT_COLOR"}

# Dialogs whose procedures fold controls away when they open (the margin
# dialog: its edge, crop-mark and creep controls): the buttons move up to
# the anchor keeping their left edges, the dialog shrinks by the space
# freed, and a button moves to the top of a label keeping its left edge (the
# margin dialog's Units button, which stands under the margins it acts on).
# Rows of its tail end the last column, under what that column holds, with
# the moved button beside them: the margin dialog's page preview, which
# shows the page the margins and the header and footer go on, so that the
# margins start at the top and the Units button still meets its label's line.
FOLDING_DIALOGS = {
    1024: {"anchor": 3199, "buttons": [1, 2, 2357, 9],
           "folded": [3181, 3182, 3183, 3184, 3185, 3186, 3187, 3188, 3189, 3190, 3191, 3192, 3193, 3194, 3195,
                      3198, 3209],
           "beside": (2505, 2664), "tail": [2039]},
}

# Dialogs laid out in columns of their own, each column's rows in the order a
# person reads them (the rows a column does not name follow in the last one),
# a group box across all columns below them with its radio buttons in columns
# of their own, each with its picture on its left (the custom paper's
# orientations: upright and on the long edge, then those of each roll), and
# the controls of which the dialog shows one at a time (the length and width
# edits of one unit among three), which share the spot of the first.
ARRANGED_DIALOGS = {
    1017: {"columns": [[4022, 2364, 4024, 2365, 4000, 2217],
                       [4013, 2220, 2221, 4016, 4017, 2224, 2225, 4020, 4026, 2227]],
           "band": {"group": 4002, "columns": [[4003, 4004, 2679, 2680], [4005, 4006, 4009, 4010],
                                                [4007, 4008, 4011, 4012]]},
           "shared": {2392: 2220, 2393: 2221, 2400: 2220, 2401: 2221,
                      2394: 2224, 2395: 2225, 2398: 2224, 2399: 2225}},
    # The print type: what the chosen print method asks for, each box beside
    # its label with what it takes under it; the user ID and the password on
    # the left, the document's name and owner on the right. The boxes of one
    # field for different methods share a spot, and the printer's description
    # shows only the chosen method's.
    1019: {"columns": [[4001, 2241, 4003, 4005, 2245, 4018, 4014, 4020, 4019],
                       [4000, 2532, 4016, 4025, 2423, 4015, 4010]],
           "shared": {2243: 2532, 3058: 2532, 3059: 2532, 3107: 2532, 4017: 4016,
                      2533: 2245, 3060: 2245, 3108: 2245}},
    # The cover, insert sheet and back cover dialogs: on the left the tray
    # and the media type, each beside its label, with what the chosen tray
    # holds and the pictures of the printer with that tray and of the sheet
    # in that media under them, and the document's own paper source under
    # its label; on the right the print type with a picture beside each
    # choice, and Restore Defaults.
    1030: {"columns": [[4001, 2440, 4019, 2861, 2458, 4000, 4014, 4003, 2462],
                       [4004, 4005, 4006, 4007, 2436, 2431, 2435, 4012]]},
    1031: {"columns": [[4001, 2443, 4019, 2863, 2518, 4000, 4015, 4005, 2462],
                       [4006, 4007, 4008, 2447, 2448, 4013]]},
    1043: {"columns": [[4002, 2752, 4010, 2865, 2754, 4000, 4001, 4007, 2462],
                       [4012, 4013, 4014, 4015, 2745, 2746, 2747, 4018, 4019]]},
    # The custom paper size dialog as the custom paper sizes, without their
    # slots: the length and width on the left, the tray and buttons beside.
    1041: {"columns": [[4000, 2682, 2685, 4014, 4007, 2689, 2692, 4015],
                       [4017, 2697, 4016, 4032, 2704]],
           "band": {"group": 4019, "columns": [[4020, 4021, 2701, 2702], [4022, 4023, 3073, 3074],
                                                [4024, 4025, 4030, 4031]]},
           "shared": {2683: 2682, 2686: 2685, 2684: 2682, 2687: 2685,
                      2690: 2689, 2693: 2692, 2691: 2689, 2694: 2692}},
    # The chapters: what to add on the left (the pages, their kind, tray,
    # medium and print, with the pictures of the kind, the tray and the print
    # above the button that adds them), the list of chapters on the right
    # with the titles of its columns above it, and what the document's
    # settings say under it.
    1044: {"columns": [[4001, 2776, 4003, 4004, 2781, 4007, 2771, 2772, 4011, 2867, 4017, 2791,
                        4006, 4026, 4032, 2792, 4013],
                       [4000, None, 2800, 2802, 2803, 4014, 2462]],
           "widths": [0, 170],
           "headers": {"list": 2800, "scale": 320, "labels": [(4021, 0), (4022, 50), (4024, 142), (4025, 246)]},
           "heights": {2800: 90}},
    # The cover and chapter page: the preset, its preview and the covers on
    # the left; the chapters and inserted sheets on the right, over the list
    # of the chapters with the titles of its columns above it.
    1042: {"columns": [[4000, 2713, 2733, 2714, 2715, 2039, 2071, 4005, 4006, 4007, 4008, 4009],
                       [2726, 4011, 2073, 4013, 4014, 4015, 4018, None, 2813, 4022, 4023]],
           "widths": [0, 170],
           "headers": {"list": 2813, "scale": 320, "labels": [(4016, 0), (4017, 50), (4019, 142), (4020, 246)]}},
    # The reverse cover: the paper source of the other pages under its label
    # (no setting holds the cover's own tray, media or print).
    4014: {"columns": [[4007, 2462]]},
    # The paper position: the switch, the orientations in a frame under it,
    # each beside its picture, and Restore Defaults after them.
    4018: {"columns": [[4000]], "band": {"group": 4001, "columns": [[4002, 4004], [4003, 4005]]},
           "after": [4006]},
    # The copy protection: the sheet as printed and as copied side by side,
    # each over its name, with the background pattern and its colour and
    # density under them; the text printed over it on the right.
    4017: {"columns": [[2931, 4001, 2943, 4005, 4007, 4013, 4014, 2941, 4008, 2937, 4010, 2935, 2934, 4016, 4017, 2973], [4018]],
           "height": 300},
    # The password, the authentication password and the network key asked
    # again: what to do above, the label beside its edit.
    4005: {"columns": [[4001, 4000, 2527]]},
    4020: {"columns": [[4002, 4000, 2996]]},
    4021: {"columns": [[4002, 4000, 2999]]},
    # The image stamp: its preview with where and how it prints on the left;
    # its name, its picture's file with the button that finds it, and its
    # size with the bar that sets it on the right.
    1023: {"columns": [[2039, 4000, 2349, 4002, 4003, 4004, 4005],
                       [4007, 2339, 4009, 2341, 4018, 4011, 2344, 4013, 2347]]},
    # The spool folder: the folders, the name of the one to open under them,
    # whose printers it serves, the drive, then the buttons.
    4015: {"columns": [[1088, 1121, "Folder name:", 1152, 2897, 1091, 1137, 2887, 1, 2, 1037]]},
    # The preset maintenance: the presets, the chosen one's name, then what
    # can be done with it (loading, saving, refreshing and deleting, then
    # moving it up and down, each pair on a line) on the left; on the right
    # what it sets, under the label that says so, and its comment under its
    # own label. The left column is as wide as three presets, the right one
    # as wide as the longest comment of the sample's presets.
    1007: {"columns": [[2139, 4004, 2145, 2142, 2705, 2141, 2140, 2143, 2144],
                       [4000, None, 2148, "Comment", None, 2146]],
           "column": DIALOG_COLUMN},
}

# Sheet pages laid out in columns of their own, as ARRANGED_DIALOGS, each
# column as high as the page. The Basic page: the preset and the page it
# makes, with the paper and the size it prints at, the copies and the
# colour, on the left; the orientation, then everything that scales the page
# in a frame of its own, and the print type in the middle; the printer with
# what it takes the paper from, what it is and where it goes, the covers and
# the inserted sheets on the right. Its small pictures that show nothing (no
# setting of the printer's description stands behind them) take no room, nor
# does the frame around the copies alone, which only says Copies again.
ARRANGED_PAGES = {
    1002: {"columns": [[2254, 2036, 2388, 2037, 2038, 2039, 2211, 2017, 2218, 2053, 2236, 2237, 2238, 2208, 2044],
                       [2231, 2026, 2027, 2235, "Scaling", 2069, "Method", 2070, 2215, 2216, 2217, 2249, 2251,
                        2250, 2252, 2075, 2205, 2041, 2207],
                       [2067, 2225, 3017, 2242, 2007, 2056, 2240, 2064, 2244, 2066, 2071, 2227, 2073, 2229,
                        2076]],
           "widths": [111, 116, 119],
           "parked": [2210, 2045, 2214, 2220, 3203, 2248, 2234]},
    # The Favorites page: the presets across the top; under them the paper
    # (its size, the size it prints at, where it comes from, what it is and
    # where it goes) with the buttons that restore the settings on the left;
    # the copies, the colour, the orientation with its picture, the print
    # type and About in the middle (the notification utility, which the
    # printer's description does not show, takes no room); the scales,
    # then the chosen preset's name with the page it makes and the detailed
    # settings that change it on the right. The frame
    # around the copies alone takes no room: its label says Copies. It holds
    # more than the Basic page, so its lines stand closer.
    1001: {"top": [2001],
           "columns": [[2013, 2017, 4000, 2023, 2006, 2007, 2004, 2009, 2008, 2011, 2034, 2010],
                       [4001, 2029, 2030, 4002, 2031, 2019, 2026, 2027, 2022, 4006, 2032, 2028, 3016],
                       [2015, 2016, 4005, 2033, 4003, 2035, 2036, 2408, 2002, 2039, 2003]],
           "widths": [111, 116, 119],
           "parked": [4004, 2040, 2041, 2042, 3010],
           "compact": True},
}

# The preset name edit of a page, which stands right under the page's preset
# list (the name the list's preset has, to save it under): {page: (edit, list)}.
PRESET_NAME_EDITS = {1002: (2388, 2036), 1003: (2389, 2078), 1004: (2390, 2095), 1005: (2391, 2109)}
# Rows a page reads together, in this order, where the first of them stands:
# the quality page's user quality switch over the list of the qualities and
# the buttons that act on the chosen one, then the balance and the help.
READ_TOGETHER = {1006: [2133, 2134, 2136, 4031, 2138, 4023, 4022, 2131, 2132, 3197, 4021]}

# Captions of the sheet pages and of the wait window.
CAPTIONS = {
    1001: "Favorites", 1002: "Basic", 1003: "Layout", 1004: "Finishing", 1005: "Others",
    1006: "Print Quality", 1010: "Initial Settings", 4023: "Utility", 1011: "Device Options",
    1008: "User Code", 1015: "Output Options", 4019: "Advanced", 4006: "Please wait",
    1007: "Preset Maintenance", 1013: "Units", 1016: "Job Actions", 1017: "Custom Paper Sizes",
    1020: "Settings Summary", 4004: "TrueType Font Settings", 1022: "Text Stamp", 1023: "Image Stamp",
    1024: "Margins", 1030: "Front Cover", 1031: "Insert Sheets", 1036: "Colour Matching",
    1039: "Header and Footer Text", 1040: "Printer Commands", 1041: "Custom Paper Size", 1044: "Chapters",
    4016: "Master Print", 4017: "Copy Protection", 4020: "Authentication Password", 4021: "Network Key",
    4026: "Rotation", 4027: "Version", 4028: "Rotation", 4029: "Disk Limit", 4031: "Locked Settings",
    4032: "Locked Settings Summary", 1065: "Hidden Functions", 1033: "Save User Settings",
    4001: "Open", 4002: "Settings File", 4003: "Choose a File", 4007: "Save Overlay", 4008: "Choose an Overlay",
    4009: "Save As", 4011: "Add Colour Profile", 4012: "Change Colour Profile",
    1021: "Quality", 1038: "Colour Balance", 1029: "Other Settings", 1034: "Remote Printing",
    1035: "Remote Address", 1026: "Change User Code", 1027: "Enter User Code", 1028: "Confirm User Code",
    4005: "Password", 4010: "Colour Matching Method", 4015: "Spool Folder",
}
# Dialogs whose Restore Defaults row comes before settings of theirs: the
# button follows the settings, so that it does not split their check boxes
# or stand between edits and the texts that explain them.
DEFAULTS_LAST = {1003, 1004, 1010, 1011, 1016, 1019, 1021, 1029}
# Extra dialog styles: the wait window is shown as it is made.
DIALOG_STYLES = {4006: 0x10000000}

# The page flags of the file dialogs: their templates serve the common file
# dialog, which draws its own items; the driver's control framework is not
# attached to them, so their buttons are plain push buttons (OK the default).
FILE_DIALOG_PAGES = 0xFF00
# The page flags of the pages of a sheet (document, device, nested sheet).
SHEET_PAGES = 0x23
BS_DEFPUSHBUTTON = 0x1

# Texts of the standard items of the file dialogs, by control type and id: the
# labels, and the network button that the system shows only where there are
# network places to browse.
FILE_DIALOG_ITEMS = {(1, 1088): "Folders:", (1, 1089): "Files of type:", (1, 1090): "File name:",
                     (1, 1091): "Drives:", (21, 1037): "Network..."}

# Words of the row names that say what kind of item a row is, not what it shows.
KIND_WORDS = {"STATIC", "GROUP", "BUTTON", "CHOICE", "EDIT", "SPIN", "BMP", "CHECK", "SCROLLBAR", "STATUS",
              "ICONLIST", "SAMPLE", "SLIDER", "LIST", "RADIO", "TRACKBAR", "COMBO"}

INPUT_TYPES = {42, 43, 47, 48, 49, 50, 61, 63, 82, 84}
SPIN_TYPES = {23, 81}
LIST_TYPES = {42, 47, 49, 50}


class Font:
    """Advance widths of a TrueType face: its character map (format 4) and its
    horizontal metrics."""

    def __init__(self, path):
        data = open(path, "rb").read()
        tables = {}
        for i in range(struct.unpack(">H", data[4:6])[0]):
            tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
            tables[tag.decode("latin-1")] = (offset, length)
        head = tables["head"][0]
        self.units = struct.unpack(">H", data[head + 18:head + 20])[0]
        hhea = tables["hhea"][0]
        metrics = struct.unpack(">H", data[hhea + 34:hhea + 36])[0]
        hmtx = tables["hmtx"][0]
        self.advances = [struct.unpack(">H", data[hmtx + 4 * i:hmtx + 4 * i + 2])[0] for i in range(metrics)]
        self.glyphs = self.read_map(data, tables["cmap"][0])

    @staticmethod
    def read_map(data, cmap):
        for i in range(struct.unpack(">H", data[cmap + 2:cmap + 4])[0]):
            platform, encoding, offset = struct.unpack(">HHI", data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
            at = cmap + offset
            if platform == 3 and encoding == 1 and struct.unpack(">H", data[at:at + 2])[0] == 4:
                break
        else:
            sys.exit("the dialog font has no Unicode character map")
        segments = struct.unpack(">H", data[at + 6:at + 8])[0] // 2
        ends = struct.unpack(f">{segments}H", data[at + 14:at + 14 + 2 * segments])
        base = at + 16 + 2 * segments
        starts = struct.unpack(f">{segments}H", data[base:base + 2 * segments])
        deltas = struct.unpack(f">{segments}h", data[base + 2 * segments:base + 4 * segments])
        ranges_at = base + 4 * segments
        ranges = struct.unpack(f">{segments}H", data[ranges_at:ranges_at + 2 * segments])
        glyphs = {}
        for k in range(segments):
            for c in range(starts[k], min(ends[k], 0xFFFE) + 1):
                if c > 0x24FF:
                    break  # the texts of the templates are Latin
                if ranges[k]:
                    where = ranges_at + 2 * k + ranges[k] + 2 * (c - starts[k])
                    g = struct.unpack(">H", data[where:where + 2])[0]
                    g = (g + deltas[k]) & 0xFFFF if g else 0
                else:
                    g = (c + deltas[k]) & 0xFFFF
                glyphs[c] = g
        return glyphs

    def pixels(self, text):
        """The width of a text in pixels from the face's own advances, with 2
        to spare for the hinting, which moves each advance to a whole pixel."""
        total = 0.0
        for ch in text:
            g = self.glyphs.get(ord(ch), 0)
            total += self.advances[min(g, len(self.advances) - 1)] * FONT_PIXELS / self.units
        return -int(-total // 1) + 2


def load_font():
    for path in FONT_FILES:
        if os.path.exists(path):
            return Font(path)
    sys.exit("the dialog font is missing: " + " or ".join(FONT_FILES))


FONT = None


def text_pixels(text):
    """Pixels across that a text takes in the dialog font (as shown: without
    its mnemonic mark)."""
    global FONT
    if FONT is None:
        FONT = load_font()
    return FONT.pixels(shown_text(text))


def shown_text(text):
    """A text as a control shows it: its mnemonic mark taken out, "&&" an "&"."""
    return re.sub(r"&(.)", r"\1", text)


def marked_letter(text):
    """The letter or digit a text marks with '&' (upper case), or None."""
    m = re.search(r"(?<!&)(?:&&)*&([^&])", text)
    return m.group(1).upper() if m else None


def pixels_across(pixels):
    """Dialog units across that hold so many pixels."""
    return -int(-pixels // UNIT_X)


def text_units(text, room=0):
    """Dialog units across that a text and the room beside it take."""
    return pixels_across(text_pixels(text) + room) if text else 0


def units_down(pixels):
    """Dialog units down that hold so many pixels."""
    return -int(-pixels // UNIT_Y)


def read_item_metrics():
    """The measures of each owner-drawn list, by control id: the cell width
    in pixels of a list whose items stand side by side, and the row height in
    pixels it answers to WM_MEASUREITEM."""
    metrics = {}
    with open(ITEM_METRICS, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"ZOLP_ITEM_METRICS\((\d+),\s*(\d+),\s*(\d+)\)", line.strip())
            if m:
                metrics[int(m.group(1))] = (int(m.group(2)), int(m.group(3)))
    return metrics


ITEM_MEASURES = read_item_metrics()
ROW_HEIGHTS = {control: height for control, (_, height) in ITEM_MEASURES.items()}
CELL_WIDTHS = {control: width for control, (width, _) in ITEM_MEASURES.items()}

# Preset lists that show so many of their icon cells side by side (and so
# take a band across their page), by template and control id: the Favorites
# page shows four presets at once and scrolls to the others, the preset
# maintenance three.
PRESET_LIST_CELLS = {(1001, 2001): 4, (1007, 2139): 3}


# The owner-drawn lists whose items are pictures (the model hooks mark them):
# their choices stand in cells side by side, in as many rows as given here
# (else one), so that the choices a list offers show without scrolling.
PICTURE_LISTS = {2085, 2087, 2100, 2102}
PICTURE_LIST_ROWS = {2085: 2, 2087: 2}
# The places a user quality is saved in, pictured by their numbers: all eight
# in one row, so that they read 1 to 8 from left to right (a list of several
# rows fills its cells column by column, and would read 1, 3, 5, 7 over
# 2, 4, 6, 8).
PICTURE_LISTS |= {2457}
PICTURE_LIST_CELLS = {(1033, 2457): 8}
# The lists of the turned page beside the n-up, duplex, staple and punch
# lists: the model hooks do not mark them as picture lists, so their items
# (empty texts) never show anything, and the main lists offer the choices of
# either orientation. They take no room on the page.
PARKED_LISTS = {2466, 2467, 2476, 2477}
# Rows of a sheet page that take no room on it, by template and control id:
# the pictures the printer's description gives nothing to show (the Favorites
# page's beside its paper size, print size and scale, whose preview already
# shows the paper as it prints; the Initial Settings page's beside Fit to A4
# and its printer and extensions; the Device Options page's printer and
# extensions, which the Extensions button shows; the Layout page's arrow
# between the paper size and the print size), and the switches and boxes that
# keep no setting, which the description does not show: the Others page's
# index rotation, output direction, orderly output and jam recovery, the
# Advanced page's limitation switch, the
# Initial Settings page's paper position (whose dialog keeps nothing), the
# job actions' store-file switch, the Other Settings tab's colour switches
# with their frame and its 168-line switch, and its output resolution (which
# a user quality does not have), the Layout page's vertical shift with its
# label and its Repeat switch, the stamps' two-sided printing switches; the
# Finishing page's separation sheets,
# Z fold, printer stamp, folding and perfect binding, and the empty texts of
# its staple, punch and Z fold terms and its separating line. A dialog parks
# them too.
PARKED_ROWS = {(1001, 2040), (1001, 2041), (1001, 2042), (1010, 4011), (1010, 4016), (1010, 4017), (1011, 4000),
               (1011, 4001), (1005, 4004), (1005, 4006), (1005, 4007), (1005, 4009), (4019, 4010), (1010, 4010), (1016, 4003), (1029, 4003),
               (1029, 4004), (1029, 4005), (1029, 4006), (1029, 4007), (1029, 4010), (1029, 4013), (1029, 4014),
               (1003, 2610), (1003, 2928), (1003, 2929), (1003, 2614), (1022, 2878), (1023, 2879)} | {
    (1004, i) for i in (2710, 2711, 2712, 2713, 2722, 2723, 2895, 2726, 2727, 2728, 2729, 2730,
                        2706, 2707, 2708, 2725)}
# Buttons and switches of a sheet page that the printer's description never
# shows, since nothing stands behind them on this printer: the Initial
# Settings page's user code (which only tells a job-control companion the
# language) and job actions
# (print types the printer does not take), the Extensions buttons of the
# Basic, Initial Settings and Device Options pages (a picture of the units
# the Device Options page lists) and the Utility page's Update from Printer
# and preview switch (no notification or preview program). They take no
# room either.
PARKED_ROWS |= {(1010, 2570), (1010, 4013), (1010, 4018), (1011, 4002), (1002, 2225), (4023, 4001), (4023, 4006)}
# The version dialog's system and emulation versions, which this printer
# never reports: the description does not show them, and they take no room.
PARKED_ROWS |= {(1025, 4009), (1025, 4010), (1025, 4011), (1025, 4012)}
# Rows of a dialog that no setting stands behind, which the printer's
# description never shows: they take no room either.
PARKED_ROWS |= {(page, i) for page, ids in {
    # The cover, insert sheet, back cover and chapter dialogs name each tray
    # once: the second texts of the sheets' tray and of the document's tray;
    # and the chapter dialog's duplex and n-up texts, which name no setting,
    # and its empty status, number and colon texts.
    # Their tray is pictured once, on the printer: the second tray picture.
    1030: (2459, 2463, 4015), 1031: (2519, 2463, 4016), 1043: (2760, 2463, 4006), 1044: (2782, 2463, 4030, 4031, 4019, 4020, 4023),
    # The reverse cover's pictures, tray, media, print type, side and
    # Restore Defaults, and the second text of the pages' tray.
    4014: (4000, 4001, 4002, 2846, 2847, 2848, 4006, 2463, 4010, 2855, 4012, 4013, 4014, 2856, 2857, 4017, 4018),
    # The covers and chapters dialog's reverse cover switch and its button.
    1042: (4008, 4009),
    # The rotation dialog's booklet frame, layout and pictures: the printer
    # makes no booklets.
    4028: (4013, 4014, 4015, 4016),
    # The density dialog's sample picture: the description has nothing for
    # it to show, so it heads the dialog with an empty band.
    4024: (3039,),
    # The copy protection's printed and copied pictures and the arrow
    # between them, which show nothing: its two previews show the sheet as
    # printed and as copied.
    4017: (4000, 4003, 4004),
    # The master print dialogs' boxes, lists, pictures and name edit: only
    # the preset, its buttons, its preview and Restore Defaults act.
    4016: (2924, 4005, 4006, 4007, 4008, 4009, 4010, 4011, 4012, 4013, 4014, 4015, 4016, 4017, 4018, 4020, 4021,
           4022, 4023, 4024),
    4030: (3113, 4005, 4006, 4007, 4008, 4009, 4010, 4011, 4012, 4013, 4014, 4015, 4016, 4017, 4018, 4019, 4020,
           4021, 4022, 4023, 4024, 4025, 4026, 4027, 4029, 4030, 4031, 4032, 4033),
    # Every control of the folding and the perfect binding dialogs but the
    # buttons that close them.
    4034: (4000, 4001, 4002, 3217, 3218, 3219, 3220, 3221, 3222, 3224, 3226, 3228, 3223, 3225, 3227, 4015, 4016,
           4017, 4018),
    4035: (4000, 4001, 4002, 4003, 3267, 4005, 4006, 4007, 3269, 4009, 3270, 4011, 3271, 4013, 4014, 4015, 3273,
           4017, 4018, 3275, 4020, 4021, 4022, 4023, 3278, 4025, 4026, 4027, 3280, 4029, 4030, 4031, 3282, 4033,
           4034, 4035, 3284, 4037, 4038, 3286, 4040, 3287, 4042, 4043, 4047),
}.items() for i in ids}
# Rows that head a column of their own on a sheet page, by template and
# control id: the Finishing page's staple switch, so that the staple and
# punch choices stand beside the preset and not under it; the Layout page's
# paper size, over the pages put together on a sheet of it, not under the
# margins.
COLUMN_STARTS = {(1004, 2099), (1003, 2608)}
# The quality page's rows no setting of the sample stands behind: the print
# balance by media, the toner save, ink save and density boxes, the print
# modes without a picture, the speed picture and the Help button under the
# balance, which opens nothing; and the user quality's own
# media, type and image lists, the object list, which its radio buttons
# stand for, and its toner save box, which its toner save mode sets.
PARKED_ROWS |= {(1006, 4014), (1006, 4015), (1006, 4016), (1006, 4017), (1006, 3169), (1006, 3170), (1006, 3171),
                (1006, 4025), (1006, 4026), (1006, 4027), (1006, 4028), (1006, 4032), (1006, 2883), (1006, 2977),
                (1006, 4030), (1006, 4021), (1021, 4016), (1021, 4017), (1021, 4009), (1021, 2572),
                (1021, 4018), (1021, 2253), (1021, 2632), (1029, 4009)}

# Rows a page shows before another row, by template: {row: the row it comes
# before}. The Layout page's margin switch heads the margin it turns on. The
# Initial Settings page's spool folder button stands among the other buttons
# that open a dialog, not under the printer's options, and About comes after
# the user ID: under the options frame, apart from it, the user ID, then
# About and Restore Defaults at the foot of the column.
ROWS_BEFORE = {1003: {2602: 4002}, 1010: {4021: 2159, 2112: 4046}}


def parked(row):
    """Whether a row of a sheet page takes no room on it."""
    return (row.type == 47 and row.id in PARKED_LISTS) or (row.page, row.id) in PARKED_ROWS


# Lists a dialog gives a height of their own, by template and control id:
# the installed-option list of the device options page shows four options
# without scrolling.
LIST_HEIGHTS = {(1011, 2164): units_down(4 * ROW_HEIGHTS[2164] + 2)}
# The quality page's user qualities: four of the eight whole, the bar to the rest.
LIST_HEIGHTS[(1006, 2134)] = units_down(4 * ROW_HEIGHTS[2134] + 2)
# The hidden functions: the printer's four service functions whole.
LIST_HEIGHTS[(1065, 2817)] = units_down(4 * CELL_PIXELS + 2)
# Summaries a dialog gives a height of their own, by template and control id:
# the locked settings' summary shows sixteen lines without scrolling, the
# settings summary twelve and the preset maintenance's eight (they scroll to
# the rest).
SUMMARY_HEIGHTS = {(4032, 3164): units_down(16 * CELL_PIXELS + 2), (1020, 2248): units_down(12 * CELL_PIXELS + 2),
                   (1007, 2148): units_down(8 * CELL_PIXELS + 2)}


# Pictures with the label that names what each shows right under it, by
# template and picture id: the rotation dialog's print results of an upright
# and of a landscape document side by side, each over its own name.
CAPTIONED_PICTURES = {(4028, 4007): 4005, (4028, 4008): 4006, (4017, 2931): 4001, (4017, 2943): 4005}
PICTURE_CAPTIONS = {(page, caption) for (page, _), caption in CAPTIONED_PICTURES.items()}


# Pictures that stand at the right end of the line of a label over its
# control, by template and label id: the Basic page's tray picture, which
# shows nothing itself but puts the information icon of a locked tray at
# its left, beside Paper Source.
LABEL_PICTURES = {(1002, 2242): 2056}


# The height in pixels of the scroll bar a list draws along its edge.
SCROLL_BAR = 17


def list_height(row, m):
    """A list's height: the page's list height; a preset list holds one whole
    row of its picture cells side by side with the border and the bar that
    scrolls them across, and a click on a preset's middle must reach it; a
    picture list its rows of pictures; a list its dialog gives a height of
    its own has that."""
    if (row.page, row.id) in LIST_HEIGHTS:
        return LIST_HEIGHTS[(row.page, row.id)]
    if row.type == 50:
        return max(m.list, units_down(ROW_HEIGHTS.get(row.id, 0) + SCROLL_BAR + 2))
    if row.type == 47 and row.id in PICTURE_LISTS:
        return units_down(PICTURE_LIST_ROWS.get(row.id, 1) * ROW_HEIGHTS.get(row.id, 0) + 2)
    return m.list


class Row:
    def __init__(self, page, symbol, control_id, type_, name, linked=0, help_id=0, info=0):
        self.page, self.symbol, self.id, self.type, self.name = page["id"], symbol, control_id, type_, name
        self.linked, self.help = linked, help_id
        self.info = info  # the text of the information icon it shows while greyed, 0 for none
        self.page_name = page["name"]
        self.file_dialog = bool(page["flags"] & FILE_DIALOG_PAGES)
        self.sheet = bool(page["flags"] & SHEET_PAGES)
        self.first_radio = False
        self.after_radios = False
        self.plain = False  # a plain push button of the template, no control row behind it
        self.text = None  # the text of an item of the template alone (a frame or a label), no control row behind it
        self.members = None  # the ids of the rows such a frame holds, where it names them
        self.label_of = None  # the id of the row such a label names


def parse_args(text):
    return [a.strip() for a in text.split(",")]


def read_pages(path):
    pages = []
    for line in open(path, encoding="utf-8"):
        m = re.match(r'\s*ZOLP_PAGE\((\d+),\s*(\d+),\s*(0x[0-9a-fA-F]+|\d+),\s*"([^"]+)"', line)
        if m:
            pages.append({"id": int(m.group(1)), "flags": int(m.group(3), 0), "name": m.group(4), "rows": []})
    return pages


def read_control_types(path):
    """The control types' keys by the names the rows give them."""
    text = open(path, encoding="utf-8").read()
    return {name: int(key) for name, key in re.findall(r"kControlType_(\w+) = (\d+),", text)}


def read_rows(path, pages):
    by_id = {p["id"]: p for p in pages}
    types = read_control_types(CONTROL_TYPES)
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        m = re.match(r"\s*ZOLP_CONTROL\((.*)\)\s*//\s*(\S+)", line)
        if not m:
            continue
        args = parse_args(m.group(1))
        try:
            page, symbol, control_id = (int(a, 0) for a in args[:3])
        except ValueError:
            sys.exit(f"{path}:{number}: the page, symbol and control id must be numbers")
        if len(args) < 4 or args[3] not in types:
            sys.exit(f"{path}:{number}: the type must be a name of control_type_ids.h")
        type_ = types[args[3]]
        if page not in by_id:
            sys.exit(f"{path}:{number}: page {page} is not in the page table")
        linked = int(args[7], 0) if len(args) > 7 and args[7].isdigit() else 0
        help_id = int(args[4], 0) if len(args) > 4 and args[4].isdigit() else 0
        info = int(args[6], 0) if len(args) > 6 and args[6].isdigit() else 0
        by_id[page]["rows"].append(Row(by_id[page], symbol, control_id, type_, m.group(2), linked, help_id, info))


def words_of(name, page_name):
    """The words of a row name that say what it shows: those after its kind
    word where it has one (ZPD_IDC_USER_QUALITY_STATIC_BRIGHTNESS shows
    BRIGHTNESS)."""
    if name.startswith(page_name + "_"):
        return name[len(page_name) + 1:].split("_")
    m = re.match(r"ZPD_ITEM_(\d+)$", name)
    if m:
        return ["Item", m.group(1)]
    if name.startswith("ZPD_IDC_"):
        # The first word names the page or dialog, even where it is a kind word (EDIT).
        words = name[8:].split("_")
        for i, w in enumerate(words[1:], 1):
            if w in KIND_WORDS and i + 1 < len(words):
                return words[i + 1:]
        words = [w for w in name[8:].split("_") if w not in KIND_WORDS]
        return words[1:] if len(words) > 1 else words
    return name[4:].split("_") if name.startswith("ZPD_") else name.split("_")


WORDS = {}


def read_words(path):
    """{WORD: text} of the words table."""
    words = {}
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        word, _, text = line.partition(" ")
        if not text:
            sys.exit(f"{path}:{number}: want a word and its text")
        words[word] = text
    return words


def readable(words):
    return " ".join(WORDS.get(w.upper(), w.capitalize() if w.isalpha() else w) for w in words if w)


def topic_of(name):
    """The words after GROUP_ in a group box's name."""
    m = re.search(r"_GROUP_(.+)$", name)
    return m.group(1) if m else None


def tail_of(name):
    """A row name after its kind word: ZPD_IDC_PRESET_STATIC_COPIES gives COPIES."""
    words = name.split("_")
    for i, w in enumerate(words):
        if w in KIND_WORDS:
            return "_".join(words[i + 1:])
    return None


def read_texts(path):
    """{(template id, control id): text} of the texts table."""
    texts = {}
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        m = re.match(r"(\d+) (\d+) ?(.*)$", line)
        if not m:
            sys.exit(f"{path}:{number}: want a template id, a control id and a text")
        texts[(int(m.group(1)), int(m.group(2)))] = m.group(3)
    return texts


def read_captions(labels_path, strings_path):
    """{(template id or 0, control id): caption} of the buttons the pages draw
    themselves, by the label table and the strings of the bundle."""
    strings = {}
    for line in open(strings_path, encoding="utf-8"):
        m = re.match(r'(\d+), "?(.*?)"?$', line.rstrip("\n"))
        if m:
            strings[int(m.group(1))] = m.group(2)
    captions = {}
    for line in open(labels_path, encoding="utf-8"):
        m = re.match(r"\s*GROUP_LABEL\((\d+), (\w+)\)", line)
        page = 0
        if not m:
            m = re.match(r"\s*PAGE_LABEL\((\d+), (\d+), (\w+)\)", line)
            if not m:
                continue
            page = int(m.group(1))
            m = re.match(r"\s*PAGE_LABEL\(\d+, (\d+), (\w+)\)", line)
        string = int(m.group(2), 0)
        if string == NO_CAPTION:
            captions[(page, int(m.group(1)))] = ""
        elif string in strings:
            captions[(page, int(m.group(1)))] = strings[string]
    return captions


def read_groups(path):
    """{(template id, group box id): {member control ids}} of the groups table."""
    groups = {}
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        try:
            numbers = [int(n) for n in line.split()]
        except ValueError:
            sys.exit(f"{path}:{number}: want a template id, a group box id and its members' ids")
        if len(numbers) < 3:
            sys.exit(f"{path}:{number}: want a template id, a group box id and its members' ids")
        groups[(numbers[0], numbers[1])] = set(numbers[2:])
    return groups


GROUP_MEMBERS = {}
TEXT_TABLE = {}
CAPTIONS_OF_BUTTONS = {}
WIDEST_VALUES = {}
# The pages the detailed settings show (page flag 0x10), in a sheet whose
# own button saves the chosen preset as a new one: its caption (a string of
# the bundle) marks a letter that no item of those pages may take. Its other
# button, which saves the preset, stands for OK and is Enter's, as OK is.
DETAILED_SETTINGS_PAGES = 0x10
DETAILED_SETTINGS_BUTTONS = [372]
SHEET_BUTTON_CAPTIONS = {}


def read_strings(path, ids):
    """{string id: text} of the given strings of the bundle."""
    found = {}
    for line in open(path, encoding="utf-8"):
        m = re.match(r'(\d+), "?(.*?)"?$', line.rstrip("\n"))
        if m and int(m.group(1)) in ids:
            found[int(m.group(1))] = m.group(2)
    return found


def item_text(row, radio_index=0):
    if row.text is not None:
        return row.text
    if (row.page, row.id) in TEXT_TABLE:
        return TEXT_TABLE[(row.page, row.id)]
    if row.type == 21:
        caption = CAPTIONS_OF_BUTTONS.get((row.page, row.id), CAPTIONS_OF_BUTTONS.get((0, row.id)))
        if caption is not None:
            return caption
    if row.type in (1, 4, 21, 22):
        if (row.type, row.id) in FILE_DIALOG_ITEMS:
            return FILE_DIALOG_ITEMS[(row.type, row.id)]
        return readable(words_of(row.name, row.page_name))
    if row.type == 41:
        return f"Choice {radio_index}"
    return ""


def item_class(row):
    """The window class and the style bits the row's control type needs."""
    t = row.type
    if t == 1:
        return "Static", 0
    if t == 2:
        return "Static", SS_BITMAP | SS_NOTIFY
    if t == 4:
        return "Button", BS_GROUPBOX
    if t == 21 and (row.file_dialog or row.plain):
        return "Button", (BS_DEFPUSHBUTTON if row.id == 1 else 0) | WS_TABSTOP
    if t == 21:
        return "Button", BS_OWNERDRAW | WS_TABSTOP
    if t == 22:
        return "Button", BS_AUTOCHECKBOX | WS_TABSTOP
    if t == 41:
        return "Button", BS_AUTORADIOBUTTON | (WS_GROUP | WS_TABSTOP if row.first_radio else 0)
    if t in SPIN_TYPES:
        return "ScrollBar", SBS_VERT
    if t in (82, 84):
        return "ScrollBar", SBS_HORZ | WS_TABSTOP
    if t == 43:
        return "ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
    if t == 48:
        # The items keep the texts they draw.
        return "ComboBox", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP
    if t == 42:
        return "ListBox", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP
    if t == 47 and row.id in PICTURE_LISTS:
        # Sized to show every choice: no bar takes room from the pictures.
        return "ListBox", (LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT |
                           LBS_MULTICOLUMN | WS_BORDER | WS_TABSTOP)
    if t == 47:
        # Text items draw the text they keep (empty for the values' items).
        return "ListBox", (LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
                           WS_BORDER | WS_TABSTOP)
    if t == 50:
        # A preset's item keeps its key, which choosing the item loads; the
        # presets stand in icon cells side by side and scroll across.
        return "ListBox", (LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT |
                           LBS_MULTICOLUMN | WS_HSCROLL | WS_BORDER | WS_TABSTOP)
    if t == 49:
        return "ListBox", (LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER |
                           WS_TABSTOP)
    if t in (61, 63):
        if row.name in SUMMARY_EDITS:
            return "Edit", ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL | WS_BORDER | WS_TABSTOP
        if row.name in CAPTION_EDITS:
            return "Edit", ES_AUTOHSCROLL | ES_READONLY
        if row.name in VALUE_EDITS:
            return "Edit", ES_AUTOHSCROLL | ES_READONLY | WS_BORDER
        return "Edit", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP
    if t == 105:
        if row.id == REPORT_LIST_VIEW:
            return "SysListView32", (LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED |
                                     WS_BORDER | WS_TABSTOP)
        return "SysTreeView32", (TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER |
                                 WS_TABSTOP)
    sys.exit(f"{row.name} (page {row.page}, control {row.id}): no window class for control type {t}")


class DoesNotFit(Exception):
    """A text or a block wider or higher than the room the flow gives it."""


class Metrics:
    def __init__(self, compact):
        self.gap = 1 if compact else 3          # between lines
        self.label = units_down(CELL_PIXELS)
        # Combos and edits: a closed combo is as high as its field.
        self.field = units_down(COMBO_PIXELS) - (1 if compact else 0)
        self.button = units_down(CELL_PIXELS + 2) if compact else 14
        self.check = units_down(CELL_PIXELS)
        self.picture = (20, 14) if compact else (28, 20)
        self.list = 30 if compact else 40
        self.view = 50 if compact else 70
        self.summary = 60 if compact else 90
        self.spin = 10
        self.bar = 9 if compact else 10


class Unit:
    """Items placed together: rects relative to the unit's top left."""

    def __init__(self, w, h, parts, full=True):
        self.w, self.h, self.parts, self.full = w, h, parts, full  # parts: [(row, x, y, w, h)]


def text_room(row):
    """The dialog units across a row's own text needs with the room its
    control keeps beside it (0 for rows without text)."""
    text = item_text(row)
    if row.type == 1:
        # A status text is as wide as the widest value it shows.
        if (is_status(row) or is_range(row)) and (row.page, row.id) in WIDEST_VALUES:
            return text_units(WIDEST_VALUES[(row.page, row.id)])
        return text_units(text)
    if row.type in (22, 41):
        return text_units(text, CHECK_ROOM)
    if row.type == 4:
        return text_units(text, GROUP_ROOM)
    if row.type == 21:
        return text_units(text, BUTTON_ROOM)
    if row.type == 50 and (row.page, row.id) in PRESET_LIST_CELLS:
        return pixels_across(PRESET_LIST_CELLS[(row.page, row.id)] * CELL_WIDTHS.get(row.id, 0) + 2)
    if row.type == 47 and (row.page, row.id) in PICTURE_LIST_CELLS:
        return pixels_across(PICTURE_LIST_CELLS[(row.page, row.id)] * CELL_WIDTHS.get(row.id, 0) + 2)
    widest = WIDEST_VALUES.get((row.page, row.id))
    if widest is None:
        return 0
    if row.type in COMBO_TYPES:
        return text_units(widest, COMBO_ROOM)
    if row.type in LIST_TYPES:
        return text_units(widest, LIST_ROOM + LIST_PICTURE_ROOM.get(row.type, 0))
    if row.type in (61, 63) and row.name in SUMMARY_EDITS:
        # A summary keeps its scroll bar beside its lines.
        return text_units(widest, EDIT_ROOM + SCROLL_BAR)
    if row.type in (61, 63):
        return text_units(widest, EDIT_ROOM)
    if row.type == 105 and row.id == REPORT_LIST_VIEW:
        return pixels_across(REPORT_COLUMNS * (text_pixels(widest) + REPORT_CELL_ROOM) + REPORT_ROOM)
    return 0


def fits(row, w):
    if text_room(row) > w:
        raise DoesNotFit(f"{row.name}: '{item_text(row)}' needs {text_room(row)} units, has {w}")


def wrapped_lines(text, cw):
    """The lines a static text breaks into between its words at a width of cw
    units, as the static draws it; None when a word alone is wider."""
    lines = []
    for word in text.split(" "):
        candidate = lines[-1] + " " + word if lines else word
        if lines and text_units(candidate) <= cw:
            lines[-1] = candidate
        elif text_units(word) <= cw:
            lines.append(word)
        else:
            return None
    return lines


def single(row, cw, m):
    """A unit of one row on its own."""
    t = row.type
    if t == 1 and not item_text(row) and not is_status(row):
        # A text with nothing to say (a frame, a line) takes no room.
        return Unit(cw, 0, [(row, 0, 0, cw, 0)])
    if t == 1:
        # A text alone runs on over as many lines as it needs.
        lines = wrapped_lines(item_text(row), cw)
        if lines is None:
            raise DoesNotFit(f"{row.name}: a word of '{item_text(row)}' is wider than {cw} units")
        h = max(m.label, units_down(CELL_PIXELS * len(lines)))
        return Unit(cw, h, [(row, 0, 0, cw, h)])
    fits(row, cw)
    if t == 2:
        w, h = picture_size(row, m)
        if w > cw:
            raise DoesNotFit(f"{row.name}: a picture {w} units wide, has {cw}")
        return Unit(w, h, [(row, 0, 0, w, h)], full=w >= cw)
    if t == 21 and not item_text(row):
        return Unit(PICTURE_BUTTON, m.button, [(row, 0, 0, PICTURE_BUTTON, m.button)], full=False)
    if t == 21:
        w = min(cw, max(40, text_room(row)))
        return Unit(w, m.button, [(row, 0, 0, w, m.button)], full=False)
    if t in (22, 41):
        return Unit(cw, m.check, [(row, 0, 0, cw, m.check)])
    if t in SPIN_TYPES:
        return Unit(m.spin, m.field, [(row, 0, 0, m.spin, m.field)], full=False)
    if t in (82, 84):
        return Unit(cw, m.bar, [(row, 0, 0, cw, m.bar)])
    if t in (43, 48):
        return Unit(cw, m.field, [(row, 0, 0, cw, m.field)])
    if t in LIST_TYPES:
        h = list_height(row, m)
        return Unit(cw, h, [(row, 0, 0, cw, h)])
    if t in (61, 63):
        h = summary_height(row, m) if row.name in SUMMARY_EDITS else m.field
        return Unit(cw, h, [(row, 0, 0, cw, h)])
    if t == 105:
        h = report_view_height() if row.id == REPORT_LIST_VIEW else m.view
        return Unit(cw, h, [(row, 0, 0, cw, h)])
    if t == 4:  # a group box without members: a titled frame of its own
        return Unit(cw, m.label + 6, [(row, 0, 0, cw, m.label + 6)])
    item_class(row)  # reports the unknown type
    return None


def report_view_height():
    """Dialog units down of the report list: its header (a row and 4 pixels
    more), REPORT_ROWS rows and its border."""
    return units_down(REPORT_ROW_PIXELS + 4 + REPORT_ROWS * REPORT_ROW_PIXELS + 2)


# Pictures of a size of their own, in dialog units, by template and control
# id: the Basic page's tray picture, which only holds the place of the
# information icon (20 pixels) a locked tray puts at its left.
PICTURE_SIZES = {(1002, 2056): (14, 11)}


def picture_size(row, m):
    """Dialog units of a picture control: its bitmap's size where it shows
    one bitmap whole, else the size of its kind."""
    if (row.page, row.id) in PICTURE_SIZES:
        return PICTURE_SIZES[(row.page, row.id)]
    name = PICTURE_FILES.get((row.page, row.id), PICTURE_FILES.get(row.id))
    if name:
        with open(os.path.join(PICTURES, name), "rb") as f:
            width, height = struct.unpack("<ii", f.read(26)[18:26])
        return -int(-width // UNIT_X), -int(-abs(height) // UNIT_Y)
    return PREVIEW_SIZE if row.id in PREVIEW_PICTURES else m.picture


def control_height(row, m):
    t = row.type
    if t in LIST_TYPES:
        return list_height(row, m)
    if t in (82, 84):
        return m.bar
    if t in (61, 63) and row.name in SUMMARY_EDITS:
        return summary_height(row, m)
    if is_status(row):
        # A value text is a line of text: it stands on its label's line.
        return m.label
    return m.field


def summary_height(row, m):
    """A summary's height: the dialog's own for it, else the summary height."""
    return SUMMARY_HEIGHTS.get((row.page, row.id), m.summary)


def is_status(row):
    """A static text that shows a value (its text is set at run time), named
    by the label before it: a status row, or a text whose widest value the
    values table gives."""
    return row.type == 1 and ("_STATUS_" in row.name or (row.page, row.id) in WIDEST_VALUES) and not item_text(row)


def is_range(row):
    """A static text that shows the range of the edit before it, as wide as
    the widest range it shows (set at run time)."""
    return row.type == 1 and "RANGE" in row.name and not item_text(row) and (row.page, row.id) in WIDEST_VALUES


def pair_end(rows, i):
    """Where the label at i and the control it names (with an edit's spin
    bar) end, or None when rows[i] does not start such a pair."""
    if i + 1 >= len(rows) or rows[i].type != 1 or not (rows[i + 1].type in INPUT_TYPES or is_status(rows[i + 1])):
        return None
    if i + 2 < len(rows) and rows[i + 1].type in (61, 63) and rows[i + 2].type in SPIN_TYPES:
        return i + 3
    return i + 2


def label_column(rows, at, cw):
    """The width of the label column of the pairs that follow each other from
    at: the widest of their labels, from 40 to 65 percent of the column, whose
    control still fits beside it; a wider label, or one whose control needs the
    column's width, goes above its control."""
    widest = 0
    i = at
    while True:
        end = pair_end(rows, i)
        if end is None:
            break
        label, control = rows[i], rows[i + 1]
        if text_room(label) <= cw * 0.65 and text_room(label) + 2 + text_room(control) <= cw:
            widest = max(widest, text_room(label))
        i = end
    return max(int(cw * 0.4), widest)


# Dialogs whose labels share one label column in each column of the dialog,
# the texts between them (what a box takes) notwithstanding, so that the
# boxes line up.
ALIGNED_LABELS = {1019}


def units_of(rows, cw, m):
    """Rows in order, paired where a label names the next control or an edit has
    its spin bar."""
    units = []
    lw, cluster_end = 0, -1
    i = 0
    by_id = {r.id: r for r in rows}
    while i < len(rows):
        row = rows[i]
        nxt = rows[i + 1] if i + 1 < len(rows) else None
        if (row.page, row.id) in PICTURE_CAPTIONS and any(CAPTIONED_PICTURES[k] == row.id and k[1] in by_id
                                                          for k in CAPTIONED_PICTURES if k[0] == row.page):
            i += 1  # it stands under its picture
            continue
        if row.type == 2 and any(p == row.id and k[0] == row.page and k[1] in by_id
                                 for k, p in LABEL_PICTURES.items()):
            i += 1  # it stands on the line of its label
            continue
        caption = by_id.get(CAPTIONED_PICTURES.get((row.page, row.id)))
        if row.type == 2 and caption is not None:
            # The picture over its name, each as wide as it is and both
            # centred in the width of the wider.
            pw, ph = picture_size(row, m)
            tw = text_room(caption)
            w = max(pw, tw)
            if w > cw:
                raise DoesNotFit(f"{caption.name}: '{item_text(caption)}' under its picture needs {w} units, has {cw}")
            units.append(Unit(w, ph + 1 + m.label, [(row, (w - pw) // 2, 0, pw, ph),
                                                    (caption, (w - tw) // 2, ph + 1, tw, m.label)], full=False))
            i += 1
            continue
        end = pair_end(rows, i)
        if end is not None:
            if row.page in ALIGNED_LABELS:
                lw = max(label_column(rows, k, cw) for k in range(len(rows)) if pair_end(rows, k) is not None)
            elif i != cluster_end:
                lw = label_column(rows, i, cw)
            cluster_end = end
            spin = rows[i + 2] if end == i + 3 else None
            h = control_height(nxt, m)
            fits(row, cw)
            fits(nxt, cw)
            # A picture list takes the column's width, to show most choices.
            beside = not (nxt.type == 47 and nxt.id in PICTURE_LISTS)
            if beside and text_room(row) <= lw and text_room(nxt) <= cw - lw - 2:
                # Beside: one label column, so the controls line up.
                x, y, rest = lw + 2, 0, cw - lw - 2
                parts = [(row, 0, (h - m.label) // 2 if h <= m.field else 0, lw, m.label)]
            elif (row.page, row.id) in LABEL_PICTURES and LABEL_PICTURES[(row.page, row.id)] in by_id:
                # Above, with its picture at the right end of its line.
                # A picture that shows an information icon keeps the icon's
                # room free on its left.
                picture = by_id[LABEL_PICTURES[(row.page, row.id)]]
                pw, ph = picture_size(picture, m)
                gap = ICON_UNITS if picture.info else 3
                fits(row, cw - pw - gap)
                x, y, rest = 0, max(m.label, ph) + 1, cw
                parts = [(row, 0, max(m.label, ph) - m.label, cw - pw - gap, m.label), (picture, cw - pw, 0, pw, ph)]
            else:
                # Above: the label has the column's width.
                x, y, rest = 0, m.label + 1, cw
                parts = [(row, 0, 0, cw, m.label)]
            if spin:
                # The spin bar sits right of its edit, one unit apart so that
                # the rounding to pixels never lays one over the other.
                parts += [(nxt, x, y, rest - m.spin - 1, h), (spin, x + rest - m.spin, y, m.spin, h)]
            else:
                parts.append((nxt, x, y, rest, h))
            bottom = y + max(h, m.label)
            if spin and end < len(rows) and is_range(rows[end]):
                # The range an edit takes is written right under it.
                fits(rows[end], rest)
                parts.append((rows[end], x, bottom + 1, rest, m.label))
                bottom += 1 + m.label
                end += 1
            units.append(Unit(cw, bottom, parts))
            i = end
            continue
        if closes(row) and not row.file_dialog:
            # The closing buttons of a dialog on a line of their own.
            parts, x = [], 0
            while i < len(rows) and closes(rows[i]):
                b = single(rows[i], cw, m)
                if x and x + b.w > cw:
                    break
                parts.append((rows[i], x, 0, b.w, b.h))
                x += b.w + 3
                i += 1
            units.append(Unit(cw, m.button, parts))
            continue
        if row.type in (61, 63) and nxt is not None and nxt.type in SPIN_TYPES and row.name not in SUMMARY_EDITS:
            w = min(cw, 60)
            units.append(Unit(w, m.field, [(row, 0, 0, w - m.spin - 1, m.field),
                                           (nxt, w - m.spin, 0, m.spin, m.field)], full=False))
            i += 2
            continue
        units.append(single(row, cw, m))
        i += 1
    return units


def lines_of(units, cw):
    """Lines of a column: small units side by side, the others each on a line
    of its own. Each line is [(unit, x)]."""
    lines, line, x = [], [], 0
    for u in units:
        w = cw if u.full else min(u.w, cw)
        if line and (u.full or x + w > cw):
            lines.append(line)
            line, x = [], 0
        line.append((u, x))
        x += cw if u.full else w + 3
    if line:
        lines.append(line)
    return lines


def flow(units, cw, m):
    """Places units in the lines of one column. Returns the placed parts and
    the height."""
    placed, y = [], 0
    for line in lines_of(units, cw):
        for u, x in line:
            placed += [(row, x + px, y + py, pw, ph) for row, px, py, pw, ph in u.parts]
        y += max(u.h for u, _ in line) + m.gap
    return placed, max(0, y - m.gap)


def blocks_of(rows):
    """The page's rows as blocks of the column flow: a group box with its
    members (those the groups table names, or else the radio buttons right
    after it with the pictures and texts among them, the pictures linked to
    them, the rows whose names share its topic and the radio buttons their
    pictures stand for; in a dialog, else the rows that follow it), or a run
    of other rows. Returns [(kind, rows)]."""
    owner = {}
    # The groups table's boxes first: what it names is theirs, whatever box
    # comes before them.
    for row in rows:
        named = row.members if row.members is not None else GROUP_MEMBERS.get((row.page, row.id))
        if row.type == 4 and named is not None:
            # A label of the template alone goes with the member it names.
            members = [r for r in rows if (r.id in named or r.label_of in named) and r.type != 4 and
                       id(r) not in owner]
            for r in members:
                owner[id(r)] = row
            owner[id(row)] = row
    for at, row in enumerate(rows):
        if row.type != 4 or row.members is not None or (row.page, row.id) in GROUP_MEMBERS:
            continue
        members = []
        for r in rows[at + 1:]:
            if r.type not in (41, 2, 1) or id(r) in owner:
                break
            members.append(r)
        while members and members[-1].type != 41:
            members.pop()
        if not any(r.type == 41 for r in members):
            members = []
        radios = {r.id for r in members if r.type == 41}
        members += [r for r in rows if r.type == 2 and r.linked in radios and r not in members and id(r) not in owner]
        topic = topic_of(row.name)
        if topic:
            for r in rows:
                tail = tail_of(r.name)
                if r.type != 4 and id(r) not in owner and r not in members and tail and \
                        (tail == topic or tail.startswith(topic + "_")):
                    members.append(r)
        # The radio buttons the member pictures stand for, with their group.
        linked = {r.linked for r in members if r.type == 2}
        groups = {r.symbol for r in rows if r.type == 41 and r.id in linked}
        members += [r for r in rows if r.type == 41 and r.symbol in groups and r not in members and
                    id(r) not in owner]
        if not members and not row.sheet:
            # In a dialog, a frame that nothing else names holds the rows after
            # it, up to the next frame or the buttons that close the dialog.
            for r in rows[at + 1:]:
                if r.type == 4 or closes(r) or id(r) in owner:
                    break
                members.append(r)
        if members:
            for r in members:
                owner[id(r)] = row
            owner[id(row)] = row
    blocks, run = [], []
    for row in rows:
        box = owner.get(id(row))
        if box is None:
            run.append(row)
        elif box is row:
            if run:
                blocks.append(("run", run))
                run = []
            blocks.append(("group", [row] + [r for r in rows if owner.get(id(r)) is row and r is not row]))
    if run:
        blocks.append(("run", run))
    return blocks


# Pictures that stand beside the rows of their group box, at its right, not
# on a line of their own: the print balance's picture beside its media types,
# the Basic and Favorites pages' orientation pictures beside Portrait and
# Landscape.
SIDE_PICTURES = {(1006, 4015), (1002, 2235), (1001, 2022)}


def group_unit(rows, cw, m):
    """A group box around its members' own flow; a picture of SIDE_PICTURES
    at the right of the others."""
    box, members = rows[0], rows[1:]
    fits(box, cw)
    side = [r for r in members if (r.page, r.id) in SIDE_PICTURES]
    members = [r for r in members if r not in side]
    room = cw - 12
    if side:
        pw, ph = picture_size(side[0], m)
        room -= pw + 3
    inner, h = flow(member_units(members, room, m), room, m)
    inner = room_for_icons(inner)
    if side:
        inner.append((side[0], room + 3, 0, pw, ph))
        h = max(h, ph)
    top = m.label + 2
    parts = [(box, 0, 0, cw, top + h + 5)]
    parts += [(r, x + 6, y + top, w, hh) for r, x, y, w, hh in inner]
    return Unit(cw, top + h + 5, parts)


# The information icon a greyed control shows at its left, 20 pixels wide,
# in dialog units across.
ICON_UNITS = -int(-20 // UNIT_X)


def room_for_icons(parts, room=ICON_UNITS):
    """A check box that shows an information icon while greyed and stands at
    the left edge of a frame's inside or of a column moves in by the room its
    icon needs there, so that the icon stays in the frame and off what stands
    beside it. A radio button that shows one moves in with the radio buttons
    at that edge beside it, so that they stay in line."""
    radios = any(r.info and r.type == 41 and x == 0 for r, x, *_ in parts)
    moved = []
    for r, x, y, w, h in parts:
        if x == 0 and ((r.info and r.type == 22) or (radios and r.type == 41)):
            x, w = room, w - room
        moved.append((r, x, y, w, h))
    return moved


def picture_gap(radios):
    """Dialog units between the pictures that stand on radio buttons' left
    and the buttons: room for the information icon where one of them shows
    one, else a small gap."""
    return ICON_UNITS if any(r.info for r in radios) else 3


# The group boxes whose radio buttons each have the pictures that stand for
# them on their left, by template: the print modes, the cover print types, the
# device options' tray orientations, the sorting kinds, the bypass tray's
# paper orientations and the overlay's directions (on an upright page and on
# a landscape one).
PICTURES_BESIDE_RADIOS = {1006, 1030, 1031, 1043, 1011, 1014, 4013, 4025}


def member_units(members, cw, m):
    """The units of a group box's members: in PICTURES_BESIDE_RADIOS each
    radio button with the pictures that stand for it on its left, in the
    middle of the line they share, the radio buttons without one in line
    with the others."""
    if not members or members[0].page not in PICTURES_BESIDE_RADIOS:
        return units_of(members, cw, m)
    radios = {r.id for r in members if r.type == 41}
    pictured = {}
    for r in members:
        if r.type == 2 and r.linked in radios:
            pictured.setdefault(r.linked, []).append(r)
    if not pictured:
        return units_of(members, cw, m)
    # The pictures of every radio button take the room of the widest set.
    pw = max(sum(picture_size(p, m)[0] for p in pictures) + 3 * (len(pictures) - 1)
             for pictures in pictured.values())
    gap = picture_gap([r for r in members if r.id in pictured])
    units, run = [], []
    for r in members:
        if r.type == 2 and r in pictured.get(r.linked, []):
            continue
        if r.type != 41:
            run.append(r)
            continue
        if run:
            units += units_of(run, cw, m)
            run = []
        fits(r, cw - pw - gap)
        pictures = pictured.get(r.id, [])
        line = max([m.check] + [picture_size(p, m)[1] for p in pictures])
        parts, x = [(r, pw + gap, (line - m.check) // 2, cw - pw - gap, m.check)], 0
        for picture in pictures:
            w, h = picture_size(picture, m)
            parts.insert(-1, (picture, x, (line - h) // 2, w, h))
            x += w + 3
        units.append(Unit(cw, line, parts))
    if run:
        units += units_of(run, cw, m)
    return units


def beside_radio(radio, rows):
    """The dialog units across that the pictures standing on a radio button's
    left take, with its gap (0 where none stands there)."""
    if radio.page not in PICTURES_BESIDE_RADIOS:
        return 0
    pictures = [r for r in rows if r.type == 2 and r.linked == radio.id]
    if not pictures:
        return 0
    pictured = [r for r in rows if r.type == 41 and any(p.type == 2 and p.linked == r.id for p in rows)]
    m = Metrics(False)
    return sum(picture_size(p, m)[0] + 3 for p in pictures) - 3 + picture_gap(pictured)


def column_units(rows, cw, m):
    """The units of the blocks of rows for a column of width cw."""
    units = []
    for kind, block_rows in blocks_of(rows):
        if kind == "group":
            units.append(group_unit(block_rows, cw, m))
        else:
            units.extend(units_of(block_rows, cw, m))
    return units


def switches(line, nxt):
    """Whether a line is a lone check box that a row of the next line names
    through its linked id."""
    if len(line) != 1 or len(line[0][0].parts) != 1 or line[0][0].parts[0][0].type != 22:
        return False
    box = line[0][0].parts[0][0]
    return any(row.linked == box.id for u, _ in nxt for row, *_ in u.parts)


# Rows that stand in one column, by template: {first row: last row}. The
# Layout page's paper size and the size it prints at, read as one; the
# quality page's user quality switch and the list of qualities it turns on.
KEPT_TOGETHER = {1003: {2608: 2612}, 1006: {2133: 2134}}


def kept_until(line, lines, at):
    """The index of the last line that must stay in the column of line `at`
    (`at` itself when none)."""
    rows = [row for u, _ in line for row, *_ in u.parts]
    for row in rows:
        end = KEPT_TOGETHER.get(row.page, {}).get(row.id)
        if end is None:
            continue
        for k in range(at, len(lines)):
            if any(r.id == end for u, _ in lines[k] for r, *_ in u.parts):
                return k
    return at


def place_columns(units, columns, cw, limit, m, gap):
    """Lines of units down columns of width cw, each at most limit high; a
    further column starts where a line would pass the limit. With a number
    of columns, None when the lines need more. Returns the placed parts, the
    width and the height."""
    col, y, placed, bottom = 0, 0, [], 0
    lines = lines_of(units, cw)
    for at, line in enumerate(lines):
        h = max(u.h for u, _ in line)
        # A check box stays with the line after it when that line's label
        # names it (the staple switch over the staple list).
        keep = h
        if at + 1 < len(lines) and switches(line, lines[at + 1]):
            keep = h + m.gap + max(u.h for u, _ in lines[at + 1])
        # Rows kept together take one column: the lines from the first to the
        # last stay with this one.
        last = kept_until(line, lines, at)
        if last > at:
            keep = sum(max(u.h for u, _ in lines[k]) for k in range(at, last + 1)) + (last - at) * m.gap
        heads = any((row.page, row.id) in COLUMN_STARTS for u, _ in line for row, *_ in u.parts)
        if y and (y + keep > limit or heads):
            col += 1
            y = 0
            if columns and col >= columns:
                return None
        if columns and h > limit:
            return None
        x0 = col * (cw + gap)
        for u, lx in line:
            parts = [(row, lx + px, py, pw, ph) for row, px, py, pw, ph in u.parts]
            if col:
                parts = room_for_icons(parts, max(ICON_UNITS - gap, 0))
            for row, px, py, pw, ph in parts:
                placed.append((row, x0 + px, y + py, pw, ph))
        bottom = max(bottom, y + h)
        y += h + m.gap
    return placed, (col + 1) * (cw + gap) - gap, bottom


def segments_of(rows, cw):
    """The rows in order as runs of the column flow and bands across the
    page: a list wider than a column (a report list sharing its width among
    its columns) takes a band of its own with the label that names it."""
    segments, run, i = [], [], 0
    while i < len(rows):
        row = rows[i]
        if row.type in LIST_TYPES | {105} and text_room(row) > cw:
            band = [row]
            if run and run[-1].type == 1 and (pair_end(rows, i - 1) == i + 1 or names(run[-1], row)):
                band.insert(0, run.pop())
            segments += [("flow", run), ("band", band)]
            run = []
        else:
            run.append(row)
        i += 1
    segments.append(("flow", run))
    return [(kind, seg) for kind, seg in segments if seg]


def layout(rows, columns, width, height, m, cw=DIALOG_COLUMN, limit=DIALOG_HEIGHT):
    """Column flow of the blocks. With a height, fails (None) when the blocks do
    not fit the given number of columns of the width; without one, columns of
    width cw grow to DIALOG_HEIGHT and as many are added as the rows need."""
    gap = 6
    if height:
        cw = (width - (columns - 1) * gap) // columns
        segments = segments_of(rows, cw)
        if any(kind == "band" for kind, _ in segments):
            return layout_bands(segments, columns, width, height, m, cw, gap)
    try:
        units = column_units(rows, cw, m)
    except DoesNotFit:
        if height:
            return None
        raise
    return place_columns(units, columns if height else 0, cw, height or limit, m, gap)


def layout_bands(segments, columns, width, height, m, cw, gap):
    """A page of runs and bands, top to bottom in row order: each band as
    wide as the page, each run in the columns as low as they hold it."""
    placed, y = [], 0
    for kind, seg in segments:
        try:
            if kind == "band":
                parts, h = flow(units_of(seg, width, m), width, m)
            else:
                units = column_units(seg, cw, m)
                result = None
                for limit in range(max(u.h for u in units), height - y + 1):
                    result = place_columns(units, columns, cw, limit, m, gap)
                    if result:
                        break
                if result is None:
                    return None
                parts, _, h = result
        except DoesNotFit:
            return None
        placed += [(row, x, y + py, pw, ph) for row, x, py, pw, ph in parts]
        y += h + m.gap
    if y - m.gap > height:
        return None
    return placed, width, y - m.gap


def names(label, control):
    """Whether a label names a control: they share a help topic, or without
    one the words after their kind words (STATIC_SYSTEM names EDIT_SYSTEM)."""
    if label.help:
        return control.help == label.help
    tail = tail_of(label.name)
    return bool(tail) and tail_of(control.name) == tail


def labels_before_their_controls(rows):
    """The rows in the order the flow places them: a label that the rows do
    not put right before a control moves before the one control it names
    (the preset name's label after its edit, two labels before their two
    edits), so that it stands beside what it names."""
    order = list(rows)
    for label in rows:
        at = order.index(label)
        follower = order[at + 1] if at + 1 < len(order) else None
        if label.type != 1 or not item_text(label) or (follower is not None and follower.type in INPUT_TYPES):
            continue
        named = [r for r in order if r.type in INPUT_TYPES and names(label, r)]
        if len(named) != 1:
            continue
        target = order.index(named[0])
        before = order[target - 1] if target > 0 else None
        if before is not None and before is not label and before.type == 1 and names(before, named[0]):
            continue
        order.pop(at)
        order.insert(order.index(named[0]), label)
    return order


def after_its_list(rows, edit, preset_list):
    """The rows with the preset name edit moved right after the preset list,
    where a person reads it as the name of the preset chosen there."""
    moved = [r for r in rows if r.id == edit]
    order = [r for r in rows if r.id != edit]
    at = next((i for i, r in enumerate(order) if r.id == preset_list), None)
    if not moved or at is None:
        return rows
    return order[:at + 1] + moved + order[at + 1:]


def read_together(rows, ids):
    """The rows with those of the ids moved, in the ids' order, to where the
    first of them stands."""
    together = [r for i in ids for r in rows if r.id == i]
    if not together:
        return rows
    at = min(rows.index(r) for r in together)
    rest = [r for r in rows if r not in together]
    before = len([r for r in rows[:at] if r not in together])
    return rest[:before] + together + rest[before:]


def place_page(page):
    rows = page["rows"]
    sheet = bool(page["flags"] & SHEET_PAGES)
    mark_radio_groups(rows)
    rows = labels_before_their_controls(rows)
    if page["id"] in PRESET_NAME_EDITS:
        rows = after_its_list(rows, *PRESET_NAME_EDITS[page["id"]])
    if page["id"] in READ_TOGETHER:
        rows = read_together(rows, READ_TOGETHER[page["id"]])
    for moved, before in ROWS_BEFORE.get(page["id"], {}).items():
        row = next(r for r in rows if r.id == moved)
        rows = [r for r in rows if r is not row]
        at = next(i for i, r in enumerate(rows) if r.id == before)
        rows = rows[:at] + [row] + rows[at:]
    if page["id"] in DEFAULTS_LAST:
        rows = [r for r in rows if not restores_defaults(r)] + [r for r in rows if restores_defaults(r)]
    if sheet and page["id"] in ARRANGED_PAGES:
        return place_arranged_page(rows, ARRANGED_PAGES[page["id"]], page["name"])
    if sheet:
        # A page that also opens as a dialog of its own holds that dialog's
        # closing buttons, which the page hides: they end its flow.
        rows = [r for r in rows if not closes(r)] + [r for r in rows if closes(r)]
        rows_parked = [(r, 0, 0, 0, 0) for r in rows if parked(r)]
        rows = [r for r in rows if not parked(r)]
        width, height = PAGE_SIZE[0] - 2 * MARGIN, PAGE_SIZE[1] - 2 * MARGIN
        # Wide columns first: tighter spacing before another column; never
        # more than three, so that every column keeps room for its texts.
        for columns in (1, 2, 3):
            for compact in (False, True):
                result = layout(rows, columns, width, height, Metrics(compact))
                if result:
                    return result[0] + rows_parked, PAGE_SIZE
        sys.exit(f"{page['name']}: the rows do not fit the sheet page")
    # A dialog's columns are as wide as its widest text needs (a static's
    # longest word: it breaks its text between words).
    cw = max([DIALOG_COLUMN] + [text_units(max(item_text(r).split(" "), key=text_units)) for r in rows if r.type == 1] +
             [text_room(r) for r in rows if r.type != 1] + [text_room(r) + 12 for r in rows if r.type in (22, 41)] +
             [text_room(r) + 12 + beside_radio(r, rows) for r in rows if r.type == 41])
    if page["id"] in FOLDING_DIALOGS:
        return place_folding_dialog(rows, FOLDING_DIALOGS[page["id"]], cw)
    m = Metrics(False)
    rows_parked = [(r, 0, 0, 0, 0) for r in rows if parked(r)]
    rows = [r for r in rows if not parked(r)]
    buttons = [] if any(r.file_dialog for r in rows) else [r for r in rows if closes(r)]
    if page["id"] in ARRANGED_DIALOGS:
        arrangement = ARRANGED_DIALOGS[page["id"]]
        placed, w, h = place_arranged([r for r in rows if r not in buttons], arrangement,
                                      arrangement.get("column", cw), m)
    else:
        placed, w, h = layout([r for r in rows if r not in buttons], 1, 0, 0, m, cw)
    if buttons:
        # The buttons that close a dialog side by side below all its columns,
        # where a person looks for them.
        y, x = h + m.gap if placed else 0, 0
        for button in buttons:
            unit = single(button, cw, m)
            placed.append((button, x, y, unit.w, unit.h))
            x += unit.w + 3
        w, h = max(w, x - 3), y + m.button
    return placed + rows_parked, (w + 2 * MARGIN, h + 2 * MARGIN)


def place_arranged(rows, arrangement, cw, m):
    """A dialog's columns side by side, each laid out on its own from the rows
    it names; the controls that share a spot take the rect of the first."""
    by_id = {r.id: r for r in rows if r.text is None}
    # The frames and labels of the template alone by their texts.
    by_id.update({r.text: r for r in rows if r.text is not None})
    shared = arrangement.get("shared", {})
    band = arrangement.get("band", {"group": 0, "columns": []})
    named = {i for column in arrangement["columns"] + band["columns"] for i in column} | {band["group"]}
    parked = [r for r in rows if r.id in arrangement.get("parked", [])]
    named |= {i for i, _ in arrangement.get("headers", {}).get("labels", [])} | set(arrangement.get("after", []))
    named |= {r.id for r in parked}
    # Rows that take a band across the top of a page, over its columns.
    top_rows = [by_id[i] for i in arrangement.get("top", []) if i in by_id]
    named |= {r.id for r in top_rows}
    top_parts, top_h = flow(units_of(top_rows, arrangement["page_width"], m), arrangement["page_width"], m) \
        if top_rows else ([], -m.gap)
    limit = arrangement.get("height", DIALOG_HEIGHT) - top_h - m.gap
    LIST_HEIGHTS.update({(rows[0].page, i): h for i, h in arrangement.get("heights", {}).items()})
    columns = [[by_id[i] if i is not None else None for i in column if i is None or i in by_id]
               for column in arrangement["columns"]]
    columns[-1] += [r for r in rows if r.id not in named and r.text not in named and r.id not in shared]
    placed, x, h = [], 0, 0
    widths = arrangement.get("widths", [])
    for k, column in enumerate(columns):
        # None in a column ends a run: what follows starts a line of its own
        # (a list under its caption, not beside it).
        parts, w, ch, runs = [], 0, 0, [[]]
        for r in column:
            if r is None:
                runs.append([])
            else:
                runs[-1].append(r)
        # A column is as wide as its widest row needs (a text breaks between its words).
        column_w = max([cw, widths[k] if k < len(widths) else 0] +
                       [text_room(r) for r in column if r and r.type != 1])
        for run in runs:
            run_parts, run_w, run_h = layout(run, 1, 0, 0, m, column_w, limit)
            parts += [(row, px, ch + py, pw, ph) for row, px, py, pw, ph in run_parts]
            w, ch = max(w, run_w), ch + run_h + m.gap
        ch -= m.gap
        if k:
            parts = room_for_icons(parts, ICON_UNITS - 6)  # the columns stand 6 units apart
        placed += [(row, x + px, py, pw, ph) for row, px, py, pw, ph in parts]
        x, h = x + w + 6, max(h, ch)
    width = x - 6
    if band["group"] in by_id:
        # The group box as wide as the columns above it, its members' columns
        # side by side inside.
        top, n = h + m.gap, len(band["columns"])
        pw, ph = m.picture
        sw = max([(width - 12 - 6 * (n - 1)) // n] +
                 [text_room(by_id[i]) + pw + 3 for column in band["columns"] for i in column if i in by_id])
        width = max(width, 12 + 6 * (n - 1) + n * sw)
        inner, bh = [], 0
        for k, column in enumerate(band["columns"]):
            # Each radio button with the picture that stands for it on its left.
            x, y = 6 + k * (sw + 6), 0
            members = [by_id[i] for i in column if i in by_id]
            for radio in [r for r in members if r.type == 41]:
                picture = next((r for r in members if r.type == 2 and r.linked == radio.id), None)
                if picture:
                    inner.append((picture, x, y, pw, ph))
                fits(radio, sw - pw - 3)
                inner.append((radio, x + pw + 3, y + (ph - m.check) // 2, sw - pw - 3, m.check))
                y += ph + m.gap
            bh = max(bh, y - m.gap)
        label = m.label + 2
        placed.append((by_id[band["group"]], 0, top, width, label + bh + 5))
        placed += [(row, px, top + label + py, pw, ph) for row, px, py, pw, ph in inner]
        h = top + label + bh + 5
    headers = arrangement.get("headers")
    if headers and headers["list"] in by_id:
        # The titles of a list's columns in a line right above it, each over
        # the column the list draws from its share of the list's width.
        lx, ly, lw, _ = next((px, py, pw, ph) for row, px, py, pw, ph in placed if row.id == headers["list"])
        down = m.label + 1
        placed = [(row, px, py + down if px + pw > lx and px < lx + lw and py >= ly else py, pw, ph)
                  for row, px, py, pw, ph in placed]
        starts = [k for _, k in headers["labels"]] + [headers["scale"]]
        for (i, k), end in zip(headers["labels"], starts[1:]):
            x0, x1 = lx + lw * k // headers["scale"], lx + lw * end // headers["scale"]
            # One unit clear of the next title, so the rounding to pixels
            # never lays one over the other.
            fits(by_id[i], x1 - x0 - 1)
            placed.append((by_id[i], x0, ly, x1 - x0 - 1, m.label))
        # Only the rows under the titles moved down: the dialog is as high as
        # its lowest row, which may stand in another column.
        h = max(py + ph for _, _, py, _, ph in placed)
    after = [by_id[i] for i in arrangement.get("after", []) if i in by_id]
    if after:
        # The rows that follow the group box, in a column under it.
        parts, after_w, after_h = layout(after, 1, 0, 0, m, cw)
        placed += [(row, px, h + m.gap + py, pw, ph) for row, px, py, pw, ph in parts]
        width, h = max(width, after_w), h + m.gap + after_h
    if top_rows:
        placed = top_parts + [(row, px, py + top_h + m.gap, pw, ph) for row, px, py, pw, ph in placed]
        width, h = max(width, arrangement["page_width"]), h + top_h + m.gap
    rects = {row.id: (px, py, pw, ph) for row, px, py, pw, ph in placed}
    placed += [(by_id[alt], *rects[first]) for alt, first in shared.items() if alt in by_id]
    # What the dialog shows nothing in takes no room.
    placed += [(row, 0, 0, 0, 0) for row in parked]
    return placed, width, h


def place_arranged_page(rows, arrangement, name):
    """A sheet page laid out in the columns its arrangement names, each
    column as high as the page: the page's size, or the generator stops when
    the columns do not fit it."""
    width, height = PAGE_SIZE[0] - 2 * MARGIN, PAGE_SIZE[1] - 2 * MARGIN
    m = Metrics(arrangement.get("compact", False))
    placed, w, h = place_arranged(rows, dict(arrangement, height=height, page_width=width), 0, m)
    if w > width or h > height:
        sys.exit(f"{name}: the arranged columns take {w} x {h} units, the page has {width} x {height}")
    return placed, PAGE_SIZE


def add_closing_buttons(pages):
    """A modal dialog whose rows hold no button that ends it gets OK and Cancel
    of its own, plain push buttons: the dialog procedure closes it on them as
    on any closing row, and without them a person could not leave it."""
    for page in pages:
        flags, rows = page["flags"], page["rows"]
        if not flags & 0x4 or flags & (0x23 | FILE_DIALOG_PAGES) or any(closes(r) for r in rows):
            continue
        if not any(r.type in INPUT_TYPES or r.type in (22, 41) for r in rows):
            continue  # a window that only says something, such as the wait window
        for control_id, name in ((1, "OK"), (2, "CANCEL")):
            row = Row(page, 0, control_id, 21, f"{page['name']}_{name}")
            row.plain = True
            rows.append(row)


# Frames and labels a template holds without a control row of their own
# (the window id every such static item has), by template: a frame before the
# first of the radio buttons it holds, a label before the control it names.
STATIC_ID = 0xFFFF
TEMPLATE_ONLY_ITEMS = {
    # The two radio groups of the colour balance: what the adjustment covers,
    # and the kind of object adjusted when it goes by object.
    1038: [("frame", "Adjust", [2633, 2634]), ("frame", "Object", [2635, 2636, 2637]),
           # The colour each of the colour balance's three boxes sets.
           ("label", "Red", [2272]), ("label", "Green", [2274]), ("label", "Blue", [2276])],
    # The number box of the disk limit.
    4029: [("label", "Disk Limit", [3110])],
    # The user quality's objects, set apart when it goes by object: a frame of
    # their own, so that the one chosen does not read as chosen beside Whole
    # Page. And its edge smoothing list, which no label of its own names.
    1021: [("frame", "Object", [2635, 2636, 2637]), ("label", "Smoothing", [2709])],
    # Whether a user code is asked for, above the code itself.
    1008: [("label", "User Code Mode", [4001])],
    # The comment of the preset the maintenance dialog shows.
    1007: [("label", "Comment", [2146])],
    # The spool folder's name box, where a folder's name typed opens it.
    4015: [("label", "Folder name:", [1152])],
    # The Basic page's scaling: the switch, the way it scales (a label of its
    # own, over the list), the scales and the centring, in a frame.
    1002: [("frame", "Scaling", [2069, 2070, 2215, 2216, 2217, 2249, 2251, 2250, 2252, 2075]),
           ("label", "Method", [2070])],
    # What turns the output: the printer itself or the driver's emulation.
    4028: [("frame", "Rotated By", [3087, 3088])],
}


def add_template_only_items(pages):
    """Puts the frames and labels of TEMPLATE_ONLY_ITEMS among the rows of
    their templates, where the flow lays them out like those of a row; a
    frame on a sheet page holds the members it names."""
    for page in pages:
        for kind, text, members in TEMPLATE_ONLY_ITEMS.get(page["id"], []):
            rows = page["rows"]
            at = next(i for i, r in enumerate(rows) if r.id == members[0])
            row = Row(page, 0, STATIC_ID, 4 if kind == "frame" else 1, f"{page['name']}_{kind.upper()}_{text}")
            row.text = text
            if kind == "frame" and row.sheet:
                row.members = set(members)
            if kind == "label":
                row.label_of = members[0]
            rows.insert(at, row)


def restores_defaults(row):
    """Whether a row is the Restore Defaults button of its page."""
    return row.type == 21 and row.name.endswith("_BUTTON_DEFAULT")


def closes(row):
    """Whether a row is a button that ends its dialog: OK, Cancel, Yes, No,
    Close or Help beside them."""
    return row.type == 21 and row.id in (1, 2, 6, 7, 8, 9)


def place_folding_dialog(rows, arrangement, cw):
    """A dialog whose procedure folds some controls away, moves its buttons up
    to an anchor and shrinks by the space freed: the controls that stay come
    first, then the anchor (no height, no text), the folded controls, and the
    buttons side by side at the bottom; a button moved to the line of a label
    at run time heads the last column there, under what that column holds
    (moved down to meet it), or where the label has the last column, sits in
    a column of its own."""
    m = Metrics(False)
    by_id = {r.id: r for r in rows}
    tail = [by_id[i] for i in arrangement.get("tail", []) if i in by_id]
    special = set(arrangement["buttons"]) | set(arrangement["folded"]) | {arrangement["anchor"], arrangement["beside"][0]}
    # Its columns are as high as its highest block: the frames that follow it
    # stack beside it, not in a column of their own each.
    stay = [r for r in rows if r.id not in special and r not in tail]
    tallest = max(u.h for u in column_units(stay, cw, m))
    placed, w, h = layout(stay, 1, 0, 0, m, cw, max(DIALOG_HEIGHT, tallest))
    moved, label = by_id[arrangement["beside"][0]], arrangement["beside"][1]
    top, label_x = next((y, x) for row, x, y, pw, ph in placed if row.id == label)
    unit = single(moved, cw, m)
    last = (w - cw) // (cw + 6) * (cw + 6)
    if tail and label_x < last:
        # The tail ends the last column, the button beside it on its label's
        # line, which must lie below what the column holds above the tail.
        bottom = max(y + ph for row, x, y, pw, ph in placed if x >= last) + m.gap
        parts, _, tail_h = layout(tail, 1, 0, 0, m, cw)
        tail_w = max(x + pw for row, x, y, pw, ph in parts)
        if top < bottom or tail_w + 3 + unit.w > cw:
            sys.exit(f"{moved.name}: no room beside the tail of its column at the line of its label")
        placed += [(row, last + x, bottom + y, pw, ph) for row, x, y, pw, ph in parts]
        placed.append((moved, last + tail_w + 3, top, unit.w, unit.h))
        width, h = w, max(h, bottom + tail_h, top + unit.h)
    elif label_x < last:
        # The button heads the last column, under the controls it acts on:
        # they move down to end right above the line it is moved to.
        bottom = max(y + ph for row, x, y, pw, ph in placed if x >= last)
        down = max(0, top - m.gap - bottom)
        placed = [(row, x, y + down if x >= last else y, pw, ph) for row, x, y, pw, ph in placed]
        placed.append((moved, last, top, unit.w, unit.h))
        width = w
    else:
        placed.append((moved, w + 6, top, unit.w, unit.h))
        width = w + 6 + unit.w
    y = h + m.gap
    placed.append((by_id[arrangement["anchor"]], 0, y, width, 0))
    folded, _, folded_h = layout([r for r in rows if r.id in arrangement["folded"]], 1, 0, 0, m, cw)
    placed += [(row, x, y + m.gap + py, pw, ph) for row, x, py, pw, ph in folded]
    y += 2 * m.gap + folded_h + m.gap
    x = 0
    for button in arrangement["buttons"]:
        b = single(by_id[button], cw, m)
        placed.append((by_id[button], x, y, b.w, b.h))
        x += b.w + 3
    width = max(width, x - 3)
    return placed, (width + 2 * MARGIN, y + m.button + 2 * MARGIN)


def mark_radio_groups(rows):
    previous = None
    for row in rows:
        row.first_radio = row.type == 41 and (previous is None or previous.type != 41 or
                                               previous.symbol != row.symbol)
        row.after_radios = row.type != 41 and previous is not None and previous.type == 41
        previous = row


def in_tab_order(rows, placed):
    """The rows in the order Tab takes through a dialog: as the flow placed
    them, down each column and column after column, each radio group whole
    where its first member stands (the pictures and labels placed between
    its buttons follow it)."""
    run_of, run = {}, None
    for row in rows:
        if row.type == 41:
            if row.first_radio or run is None:
                run = []
            run.append(row)
            run_of[id(row)] = run
        else:
            run = None
    order, seen = [], set()
    for row, *_ in placed:
        for r in run_of.get(id(row), [row]):
            if id(r) not in seen:
                seen.add(id(r))
                order.append(r)
    return order


def draws_own_caption(row):
    """Whether a row is a button the page draws itself, showing the bundle's
    caption rather than the template's text."""
    return row.type == 21 and not (row.file_dialog or row.plain)


def takes_mnemonic(row, after, rects):
    """Whether the template gives a row's item a mnemonic: a check box, a
    radio button, a plain push button other than those that end the dialog
    (Enter and Escape do), and a label whose next shown item, past a picture
    beside it, is a control that takes input (`after`: the items after it in
    Tab order), but for those a dialog folds away."""
    if rects[id(row)][3] == 0 or draws_own_caption(row):
        return False
    # A control its dialog folds away when it opens is never seen.
    if row.id in FOLDING_DIALOGS.get(row.page, {}).get("folded", []):
        return False
    if row.type in (22, 41):
        return True
    if row.type == 21:
        return not closes(row)
    if row.type == 1 and not is_status(row) and not is_range(row):
        following = next((r for r in after if rects[id(r)][3] and r.type != 2), None)
        return following is not None and following.type in INPUT_TYPES
    return False


def mnemonic_places(text):
    """The places in a text where a mark may go, best first: the first letter
    of each word, then any other letter or digit."""
    starts = [i for i, c in enumerate(text) if c.isalnum() and c.isascii() and (i == 0 or not text[i - 1].isalnum())]
    others = [i for i, c in enumerate(text) if c.isalnum() and c.isascii() and i not in starts]
    return starts + others


def free_letter_for(key, plain, used, owner, seen):
    """Finds a letter for the item `key` (its text without a mark: plain[key])
    by moving items that hold one of its letters on to another of theirs: an
    augmenting path, so a crowded template marks as many items as its
    letters allow rather than only those that came first in Tab order.
    `used`: letter -> the item or caption holding it; `owner`: item -> its
    letter; `seen`: letters already tried on this search."""
    text = plain[key]
    places = [(text[i].upper(), i) for i in mnemonic_places(text)]
    chosen = next(((letter, i) for letter, i in places if letter not in used), None)
    if chosen is None:
        for letter, i in places:
            if letter in seen:
                continue
            seen.add(letter)
            holder = used[letter]
            if holder in plain and free_letter_for(holder, plain, used, owner, seen):
                chosen = (letter, i)
                break
    if chosen is None:
        return False
    used[chosen[0]] = key
    owner[key] = chosen
    return True


def mark_mnemonics(page, order, texts, rects):
    """Gives the items of a template their mnemonics in Tab order (texts:
    {id(row): text}, changed in place), after the letters that the bundle's
    captions of its buttons mark."""
    used = {}
    for row in order:
        # A button shows the bundle's caption whatever the template holds,
        # and one the template hides may be shown; one it gives no room
        # never is (the description never shows it), and Alt passes over a
        # hidden control, so its letter stays free.
        caption = CAPTIONS_OF_BUTTONS.get((row.page, row.id), CAPTIONS_OF_BUTTONS.get((0, row.id)))
        shown = rects[id(row)][3] != 0
        letter = marked_letter(caption) if caption and shown and draws_own_caption(row) else None
        if letter:
            if letter in used:
                sys.exit(f"{page['name']}: '{caption}' and '{used[letter]}' mark the same letter {letter}")
            used[letter] = caption
    if page["flags"] & DETAILED_SETTINGS_PAGES:
        for caption in SHEET_BUTTON_CAPTIONS.values():
            letter = marked_letter(caption)
            if letter in used:
                sys.exit(f"{page['name']}: the sheet's '{caption}' and '{used[letter]}' mark the same letter {letter}")
            if letter:
                used[letter] = caption
    # Texts written with their own mark keep it; the others are marked in
    # Tab order, each at the first free place, and an item whose letters are
    # all taken moves earlier ones on to other letters of theirs.
    plain, owner = {}, {}
    for at, row in enumerate(order):
        if not takes_mnemonic(row, order[at + 1:], rects):
            continue
        text = texts[id(row)]
        letter = marked_letter(text)
        if letter:
            if letter in used:
                sys.exit(f"{page['name']}: '{text}' and '{used[letter]}' mark the same letter {letter}")
            used[letter] = text
        elif "&" not in text:
            plain[id(row)] = text
            free_letter_for(id(row), plain, used, owner, set())
    for key, (letter, i) in owner.items():
        texts[key] = plain[key][:i] + "&" + plain[key][i:]


def template_text(page):
    placed, (width, height) = place_page(page)
    rects = {id(row): (x, y, w, h) for row, x, y, w, h in placed}
    rows = page["rows"]
    missing = [r.name for r in rows if id(r) not in rects]
    if missing:
        sys.exit(f"{page['name']}: rows left out of the layout: {missing}")
    keyword = "@page" if page["flags"] & SHEET_PAGES else "@dialog"
    caption = CAPTIONS.get(page["id"]) or readable(re.sub(r"^ZPD_(IDD_)?(DIALOG_|DLG_)?", "", page["name"]).split("_"))
    style = DIALOG_STYLES.get(page["id"])
    head = f'{keyword} {page["id"]}, 0, 0, {width}, {height}, "{caption}"' + (f", 0x{style:08X}" if style else "")
    lines = [f"# {page['name']}: {len(rows)} items", head]
    radio_index, texts = 0, {}
    for row in rows:
        radio_index = radio_index + 1 if row.type == 41 and not row.first_radio else 1
        texts[id(row)] = item_text(row, radio_index)
    order = in_tab_order(rows, placed)
    mark_radio_groups(order)
    mark_mnemonics(page, order, texts, rects)
    for row in order:
        cls, style = item_class(row)
        if row.after_radios:
            style |= WS_GROUP
        x, y, w, h = rects[id(row)]
        if cls == "ComboBox":
            h += 80  # the dropped list
        text = "" if h == 0 else texts[id(row)].replace('"', "'")
        line = f'{cls}, {row.id}, {x + MARGIN}, {y + MARGIN}, {w}, {h}, "{text}"'
        if style:
            line += f", 0x{style:08X}"
        lines.append(line)
    lines.append("@end")
    return "\n".join(lines)


def generate():
    TEXT_TABLE.update(read_texts(TEXTS))
    WIDEST_VALUES.update(read_texts(COMBO_VALUES))
    WORDS.update(read_words(WORDS_TABLE))
    GROUP_MEMBERS.update(read_groups(GROUPS_TABLE))
    CAPTIONS_OF_BUTTONS.update(read_captions(GROUP_LABELS, STRINGS))
    SHEET_BUTTON_CAPTIONS.update(read_strings(STRINGS, DETAILED_SETTINGS_BUTTONS))
    pages = read_pages(PAGES)
    read_rows(CONTROLS, pages)
    add_closing_buttons(pages)
    add_template_only_items(pages)
    out = ["# The dialog templates of the settings pages, one item per control row of the",
           "# page, made by tools/make_dialog_templates.py from the page and control rows.",
           "# Edit by hand only with the rows in view: a test checks that both agree.", ""]
    for page in pages:
        out.append(template_text(page))
        out.append("")
    return "\n".join(out)


def main():
    global CONTROLS
    args = sys.argv[1:]
    if "--rows" in args:  # another control table, to try a change
        CONTROLS = args[args.index("--rows") + 1]
    text = generate()
    if "--check" in args:
        # The templates of the tree are what the rows and tables make.
        with open(OUTPUT, encoding="utf-8") as f:
            if f.read() == text:
                return 0
        print(f"{OUTPUT} is not what the rows and tables make: run tools/make_dialog_templates.py", file=sys.stderr)
        return 1
    with open(OUTPUT, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
