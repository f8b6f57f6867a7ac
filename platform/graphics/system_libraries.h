// The system libraries the editor draws with (cairo, pixman, FreeType, fontconfig) set
// themselves up when they are loaded in ways that unloading cannot undo: a host that loads
// and unloads the plug-in hundreds of times, as a plug-in scanner does, would grow by a
// share each time (pixman alone by 12 kB a load). Once loaded for the plug-in they stay
// loaded for the life of the process, so their setup and caches are made once and reused.
//
// Threading: call it from the plug-in library's load, before any drawing. It takes only
// libraries already loaded and calls nothing of theirs.
#pragma once

void KeepGraphicsLibrariesLoaded();
