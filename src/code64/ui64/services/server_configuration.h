// Server-to-client configuration transfer: a terminal server's connection
// takes its configuration (printer-level settings, the server's DEVMODE,
// the bidi INI, the users' lists and settings files) from the print server
// through the maker's transfer service in the system directory.
#pragma once
#include <windows.h>

struct SettingsContext;

// At initialization: 1 when the printer is already connected or the
// transfer succeeded now, 0 when the service is not in use or the transfer
// failed.
int ConnectServerConfiguration(SettingsContext* ctx);
// 1 when the service cleared what it saved for the printer.
int ClearServerSavedInformation(SettingsContext* ctx);
// The server's DEVMODE into devmode (1236 bytes); 1 when copied. The server
// type goes to *serverType when given.
int PullServerDevmode(SettingsContext* ctx, DEVMODEW* devmode, BYTE* serverType);
// Imports the lists and files that the install-time transfer fetched into the
// user's own settings, once per transfer; 1 when imported now.
int PullServerSettings(SettingsContext* ctx);

// Drops the characters a file name cannot hold ("*/:<>?\| and control
// characters); 0, leaving the text, when it does not end within the
// capacity or nothing but dots would be left.
int SanitizeFileName(WCHAR* text, DWORD capacity);
// The printer's own folder in the shared settings folder (its sanitized
// name), created when missing, into folder (260 characters); 1 when it exists.
int EnsurePrinterSharedFolder(SettingsContext* ctx, WCHAR* folder);
// A new empty file in place of the path's; 1 when created.
int CreateEmptyLocalFile(const WCHAR* localPath);
