// The editor's component properties (kPvPropertyEditorOpen .. kPvPropertyEditorMenu of
// component_abi.h): the Linux counterpart of an Audio Unit's view factory. The plug-in's
// graphics context draws into a surface it owns; these turn the host's calls into calls of
// that context (open, close, draw, surface, input in device pixels divided by the total
// scale) and its requests into calls of the host (size and pointer listeners, the file
// prompt and URL callbacks). Main thread only.
#pragma once

#include <cstdint>

#include "platform/component/au_host_link.h"
#include "platform/component/component_abi.h"

class IPlugAU;

bool AUIsEditorProperty(PvPropertyId id);
PvStatus AUEditorPropertyInfo(IPlugAU& plug, PvPropertyId id, uint32_t* size, bool* writable);
PvStatus AUGetEditorProperty(IPlugAU& plug, AUHostLink& link, PvPropertyId id, void* out, uint32_t* ioSize);
PvStatus AUSetEditorProperty(IPlugAU& plug, AUHostLink& link, PvPropertyId id, const void* data, uint32_t size);
// Closes an open editor, freeing the pointer when the editor had hidden or locked it.
void AUCloseEditor(IPlugAU& plug, AUHostLink& link);
