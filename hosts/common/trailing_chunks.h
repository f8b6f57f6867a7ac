// Where the chunks that follow the audio of a WAV or AIFF file begin, for a file whose header
// does not say where its audio ends (a size of nothing, or one past the end of the file).
//
// A chunk counts when its tag is four printable characters (0x20 to 0x7E) and its size (32
// bits in the file's byte order, raised to even) leads to another chunk that counts or to the
// end of the file (or one byte past it: the pad of an odd last chunk left out). The chunks run
// to the end from a place when a chunk that counts starts there and its size, not raised,
// does not run past the end.
//
// One pass over the bytes from the end of the file backwards decides every place, since
// whether a chunk counts depends only on places after it: the time is linear in the bytes
// scanned, read in blocks of 1 MiB. Memory is those blocks, and one bit for each place in
// stretches of 64 KiB places that hold a chunk that counts, none elsewhere: audio seldom
// holds one, a file crowded with chunk-like records at most one bit a byte.
#pragma once

#include <cstdint>

// The first place from `from` on from which whole chunks run to the end of the file of
// `fileSize` bytes open for reading at `fd`; `fileSize` when there is none (or the file
// cannot be read).
uint64_t FirstChunksToTheEnd(int fd, uint64_t from, uint64_t fileSize, bool bigEndian);
