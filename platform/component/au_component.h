// The component layer: turns the component interface's selectors and properties
// (component_abi.h) into calls of the plug-in framework (IPlugAU).
//
// A plug-in's block, as its factory allocates it, is a header of eight pointers (the
// interface record and its construct/destruct hooks) followed by the plug-in object,
// whose first base is IPlugAU. The operations found through AUMethodLookup take that
// block as `self`.
//
// No exception leaves an operation found through AUMethodLookup or AUDispatch: running
// out of memory gives kPvErrMemFull, any other exception kPvErrInternal.
//
// Property listeners and render notifications live in fixed tables (16 each) so that
// notifying them never allocates: the latency may be handed over from the audio thread.
#pragma once

#include <cstddef>

#include "platform/component/component_abi.h"

class IPlugAU;

constexpr size_t kAUBlockHeaderSize = 8 * sizeof(void*);

// The plug-in object behind a block's header.
IPlugAU* AUPlugFromSelf(void* self);

// Connects an opened plug-in with its host: keeps the host's component instance and
// the listener tables. AUDetach undoes it; call it before the plug-in is destroyed.
void AUAttach(IPlugAU* plug, PvComponentInstance instance);
void AUDetach(IPlugAU* plug);

// The operation for a selector, or null for a selector the component does not offer.
PvMethod AUMethodLookup(int16_t selector);

// Unpacks a parameter block and calls the selector's operation; kPvErrBadSelector for
// one it does not offer.
PvStatus AUDispatch(PvComponentParameters* params, void* self);
