// plendor-window's run, in order: the audio file is read; the plug-in is loaded through
// its component entry, set to the file's rate and channels and initialised; the project's
// state is restored (--state); a window is opened and shown, a restored editor size too
// large for the display's usable area within the window's frame is shrunk to fit it
// (editor_fit.h), and the editor is opened at its screen scale; the audio starts
// (live_audio.h); then the window's loop runs until the window is closed, a quit signal
// or --seconds. A quit signal ends every wait before the loop too (the window's to be
// shown, show_window.h; the audio device's): the session then ends there, as at any end.
// At the end the editor is closed, the audio stopped, the state saved (project_state.h)
// and the numbers of late blocks and dropouts printed. Throws
// std::runtime_error with a message naming the file, library or device at fault; nothing
// is left half-written.
#pragma once

#include "hosts/plendor_window/window_options.h"

void RunWindowHost(const WindowOptions& options);
