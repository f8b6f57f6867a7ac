// The temporary files of the saves under way in the process, so that a handler of a signal
// that ends it (Ctrl-C) removes every one of them and no save begins once it has run.
//
// One list for the whole process. Every copy of this code in it (the program's, and the
// one a plug-in library keeps inside itself) uses the program's list when the program
// offers one: the array PlendorUnfinishedSaves1 among the program's dynamic symbols (an
// executable linking platform_files exports it; see its CMakeLists.txt), found with
// dlsym(RTLD_DEFAULT) at a copy's first save. A copy in a program that offers none (a host
// of another maker) keeps a list of its own, which only that copy's RemoveUnfinishedSaves
// reads. The array's layout is fixed for its name: a change of layout takes a new name, so
// that copies of two builds never read one list two ways. A plug-in never installs a signal
// handler: the host does (hosts/common/signal_cleanup.h).
//
// A save claims an entry with all signals blocked on its thread, makes its temporary file
// with a single open(), and lists the file's name before it unblocks them; so a handler on
// another thread sees each file made or waits out that one open() (briefly, and never for
// more than a second).
#pragma once

enum : int {
  kUnfinishedSavesEnding = -1,  // a handler has run: the process is ending
  kUnfinishedSavesFull = -2,    // every entry holds a save under way
};

// An entry for a temporary file about to be made, or one of the values above. Call it with
// every signal blocked on the calling thread, then ListUnfinishedSave or
// DropUnfinishedSave before unblocking them.
int ClaimUnfinishedSave();
// The claimed entry's file, made in the folder open as `folderFd` under `name` (at most 23
// bytes).
void ListUnfinishedSave(int entry, int folderFd, const char* name);
// Gives the entry back once its file is renamed or removed (or was never made); nothing
// for a negative entry.
void DropUnfinishedSave(int entry);

// For a handler of a signal that ends the process; async-signal-safe (atomics, unlinkat,
// nanosleep, clock_gettime). Removes the temporary file of every save under way and closes
// the list, so that no save begins after it: those under way can no longer be committed,
// and the files they would have replaced stay as they were.
void RemoveUnfinishedSaves();
