// Where a WAV or AIFF/AIFC recording keeps its samples and how they are coded, read from
// the container's header. Shared by the whole-file reader and the streaming reader, so
// that both accept exactly the same files.
#pragma once

#include <cstdint>
#include <cstdio>

#include "analysis/audio_sample_codec.h"

struct AudioFileLayout {
  SampleCoding coding = SampleCoding::kInt16LE;
  uint64_t frames = 0;  // frames the header promises from the first sample on
  uint32_t rate = 0;
  uint32_t mask = 0;  // speaker mask of an extensible WAV, else 0
  int16_t bits = 0;
  uint16_t channels = 0;
};

// Reads the header from the start of `file` and leaves the file at the first sample (or
// anywhere when the header promises no frames). Returns 0 or a negative kAudioFile_* code
// of audio_file_reader.h. Whether the file really holds the promised frames is left to
// the caller.
int ReadAudioFileLayout(FILE* file, AudioFileLayout& layout);

// From the current position, skips chunks (sizes rounded up to even; big-endian sizes when
// bigEndian is set) until a chunk tagged `tag` stands next, and leaves the file at its size
// field. False when the file ends or a seek fails.
bool FindAudioChunk(FILE* file, uint32_t tag, bool bigEndian);
