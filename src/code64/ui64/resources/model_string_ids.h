// The strings of model_resources.rcs that the code names, by name: code loads
// a string through these, never through a bare number or a constant of its
// own. Each row's comment is the string's text; a test holds every row
// against the bundle.
#pragma once
#include <windows.h>

enum ModelStringId : UINT {
  kString_NoWatermark = 96,                 // None
  kString_CustomSize1 = 109,                // Custom Size 1
  kString_On = 370,                         // On
  kString_Off = 371,                        // Off
  kString_SaveAsNewPreset = 372,            // Save as Ne&w Preset
  kString_SavePreset = 373,                 // Save Preset
  kString_SettingsFileReadOnly = 374,       // This settings file is read-only for this printer.
  kString_SettingsFileInUse = 375,          // This settings file is used by a preset or a quality. ...
  kString_StampOrOverlay = 563,             // Stamp or Overlay
  kString_CopyOfPrefix = 564,               // "Copy of "
  kString_TraySuffix = 854,                 // ": "
  kString_AllFiles = 920,                   // All files (*.*)
  kString_UserQuality = 5001,               // User Quality
  kString_EditTextStamp = 5005,             // Edit Text Stamp
  kString_EditImageStamp = 5006,            // Edit Image Stamp
  kString_EditOverlay = 5007,               // Edit Overlay
  kString_TrayColumn = 6001,                // Tray
  kString_ReadingConfiguration = 7001,      // Reading the configuration of the printer. Please wait...
  kString_ConfigurationUnread = 7002,       // The configuration of the printer could not be read. ...
  kString_PresetsRefreshed = 7004,          // The presets were brought up to date with the settings ...
  kString_ReplaceDefaultPresets = 10017,    // Installing the default presets replaces the presets ...
  kString_SettingsFileOtherModel = 10023,   // The settings file cannot be used: it was made for another model, ...
  kString_PresetFileMissing = 10093,        // This preset cannot be used: its settings file is missing. ...
  kString_PresetFileDamaged = 10094,        // This preset cannot be used: its settings file is empty or damaged. ...
  kString_PresetFileCutShort = 10095,       // This preset cannot be used: its settings file is cut short. ...
  kString_CharactersNotKept = 10096,        // The characters \"%s\" cannot be kept: the settings and print jobs ...
  kString_PresetNotOverwritable = 10024,    // This preset cannot be overwritten. Enter another name.
  kString_AddSettingsExtension = 10025,     // The file name does not have the extension of settings files. ...
  kString_ReplaceFile = 10026,              // The file exists already. Do you want to replace it?
  kString_FileMissing = 10027,              // The file does not exist.
  kString_DeleteFile = 10028,               // Do you want to delete the file?
  kString_DeleteStampOrOverlay = 10029,     // Do you want to delete the selected stamp or overlay?
  kString_EnterPresetName = 10031,          // Enter a name for the preset.
  kString_OverwritePreset = 10032,          // A preset of this name exists already. Do you want to overwrite it?
  kString_StandardStampFixed = 10041,       // The standard stamps cannot be deleted.
  kString_FileUnusable = 10043,             // The file cannot be used. Check its name and type.
  kString_FreeSizesNotSaved = 10044,        // The custom paper sizes could not be saved. Check that the settings folder can be written, then try again.
  kString_PresetNotSaved = 10045,           // The preset could not be saved. Check that the settings folder can be written, ...
  kString_NoFreePresetFile = 10046,         // All 10000 settings files for presets are in use. Remove the files of presets ...
  kString_StampNotSaved = 10047,            // The stamp could not be saved. Check that the settings folder can be written, ...
  kString_NoRoomForStamp = 10048,           // No more stamps can be added. Delete a stamp first.
  kString_NoRoomForPreset = 10049,          // No more presets can be added. Delete a preset first.
  kString_JobMergeFileExists = 10050,       // A file of this name exists already in the job-merge folder. ...
  kString_FileNameCharacters = 10051,       // A file name cannot contain any of these characters: ...
  kString_PresetNameTaken = 10052,          // Another preset has this name. Enter another name.
  kString_ListChanged = 10098,              // The list was changed in another window meanwhile. ...
  kString_AddOverlayExtension = 10060,      // The file name does not have the extension of overlay files. ...
  kString_DeleteStamp = 10063,              // Do you want to delete the selected stamp?
  kString_TooManyPages = 10065,             // There are more pages or chapters than the list can hold.
  kString_PageRangeInvalid = 10073,         // A page number or range is not valid. ...
  kString_EnterStampName = 10081,           // Enter a name for the stamp.
  kString_FitA4OrLetter = 10100,            // Fit to A4 or Letter
  kString_FitLetterOrA4 = 10101,            // Fit to Letter or A4
  kString_ConfirmLocks = 12034,             // The locked settings apply to everyone who prints on this printer. ...
  kString_SettingsNotApplied = 12041,       // Some settings of this file cannot be applied to this printer. ...
  kString_PageRangeCharacters = 12049,      // Enter only digits, commas and hyphens.
  kString_NoUserCode = 13270,               // (none)
  kString_SummaryMergedPrint = 13420,       // "Merged print: "
  kString_SummaryPaperSizesA4 = 13440,      // "Paper sizes (A4 region): "
  kString_SummaryInstalledOptions = 13442,  // Installed options:
  kString_SummaryTrayPaper = 13446,         // "Paper: "
  kString_SummaryTrayMedia = 13447,         // "Media type: "
  kString_SummaryTrayLock = 13448,          // "Locked: "
  kString_PagesPerSheetOrPoster = 13500,    // Pages per Sheet or Poster
  kString_SummaryPaperSizesLetter = 13628,  // "Paper sizes (Letter region): "
  kString_ShortEdgeFirst = 13724,           // Short Edge First
  kString_LongEdgeFirst = 13725,            // Long Edge First
  kString_WhatsThis = 13775,                // &What's This?
  kString_HolePunch = 13814,                // Hole Punch
};
