// The writer the print stream leaves through: an output-filter plug-in or
// the spool helper library, bound at the start of a document.
#pragma once
#include <windows.h>
#include "gr64/stream/header_text.h"

struct Pdev;
struct PluginList;
struct PluginIdList;
struct OutputStream;
struct SettingsContext;

// The library list of the plug-ins' install paths and the helper path, with
// a null entry at the end (counted); null without memory.
PluginIdList* MakeFilterLibraryList(const PluginList* plugins, const char* helperPath);
// Binds the plug-in interface of the writer module; 1 or 0.
int BindOutputFilter(Pdev* pdev);
// Writer binding and start of document; FALSE when the document cannot start.
BOOL StartWriterDocument(Pdev* pdev);
// The writer's page start and page end; the end fails only for a plug-in.
void StartWriterPage(Pdev* pdev);
BOOL EndWriterPage(Pdev* pdev);
// The writer's end of document, then the writer library goes.
void EndWriterDocument(Pdev* pdev);

// Text blocks from the templates.
BOOL WriteTemplateBlock(OutputStream* stream, SettingsContext* ctx, BYTE type, TemplateExpander expand);
BOOL WriteJobHeaderBlock(OutputStream* stream, SettingsContext* ctx);
BOOL WritePageHeaderBlock(OutputStream* stream, SettingsContext* ctx);
BOOL WritePageTrailerBlock(OutputStream* stream, SettingsContext* ctx);
