// The plug-in's saved state as a host keeps it in a project: the class-info property, read
// when the project is saved and handed back when it opens. Files are written whole or not
// at all (a temporary file renamed into place), and a state replaces only a state of the
// plug-in (or an empty file). Every failure throws std::runtime_error naming the file and
// the problem; the plug-in is then unchanged.
#pragma once

#include <string>
#include <vector>

#include "hosts/common/pending_file.h"
#include "hosts/common/plugin_instance.h"

std::vector<char> GetState(PluginInstance& plugin);
// `origin` names where the bytes came from in the error message.
void SetState(PluginInstance& plugin, const std::vector<char>& state, const std::string& origin);

// What a state file is, for PendingFile: a file that starts as the plug-in's states do.
WrittenKind StateFileKind(PluginInstance& plugin);
// The state written to `path`; an older file there is replaced only once the new one is complete.
void SaveStateFile(PluginInstance& plugin, const std::string& path);
// The same into a file opened before (with StateFileKind), for a command that checks its
// outputs before its work.
void SaveStateFile(PluginInstance& plugin, PendingFile& file);
// Hands the file's bytes back as a host that opens a project does; a file of another kind
// (audio, a preset, ...) is refused with WrongKindError.
void LoadStateFile(PluginInstance& plugin, const std::string& path);

// The whole file; `what` names it in the error message ("state file").
std::vector<char> ReadWholeFile(const std::string& path, const char* what);
// The bytes into `path` through a temporary file renamed into place, replacing only a file
// of the `written` kind; `what` as above.
void WriteWholeFile(const std::string& path, const std::vector<char>& bytes, const WrittenKind& written,
                    const char* what);
