// The plug-in's own saves (a preset, the default preset, a curve file, the preset-source
// dump): a file of another kind already at the path is never replaced, as the hosts'
// writers refuse it too, and the reason names what the file is and that it was left as it
// is. Otherwise the bytes are saved by the rule of replacing_file.h.
#pragma once

#include <cstddef>
#include <string>

#include "platform/files/file_kind.h"

// Saves `size` bytes of `data`, a file of `kind`, at `path`; empty on success, else why
// ("it is a WAV audio file, not a preset file; it is left as it is (name another file)").
std::string SaveKeepingKinds(const std::string& path, FileKind kind, const void* data, size_t size);
