// For a host that a signal may end in the middle of a save (Ctrl-C, a closed terminal, a
// kill): the signals that end a process by default (SIGINT, SIGTERM, SIGHUP) first remove
// the temporary files of the saves under way, on every thread and the plug-in's own among
// them (platform/files/unfinished_saves.h), then end it as they would have, with the same
// status (130 for Ctrl-C in a shell); no save begins in between. The files being saved stay
// as they were. A signal that the process was started ignoring (nohup, a background job)
// stays ignored.
#pragma once

void RemoveUnfinishedSavesOnSignals();
