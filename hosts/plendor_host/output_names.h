// The names of the files the command-line host writes: render writes WAV files and the
// editor PNG pictures (its output and its script's snapshots), so a name that says another
// format is refused rather than filled with data it does not name. A name without an
// extension claims none and is taken.
#pragma once

#include <string>

// Empty when `path` may be written as a WAV file; otherwise the whole message ("render
// writes 32-bit float WAV files only: 'out.flac' is named as another format ('.flac'); name
// it .wav").
std::string WavNameProblem(const std::string& path);
// The same for a PNG picture; `writer` says what writes it ("editor", "'snapshot'").
std::string PngNameProblem(const std::string& path, const std::string& writer);
