#include "hosts/common/trailing_chunks.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "hosts/common/file_bytes.h"

namespace {

// Places as bits, in pages made only where a place is added.
class PlaceSet {
 public:
  PlaceSet(uint64_t first, uint64_t last) : mFirst(first), mPages(size_t((last - first) >> kPageShift) + 1) {}

  bool Has(uint64_t place) const {
    const uint64_t k = place - mFirst;
    const auto& page = mPages[size_t(k >> kPageShift)];
    return page && (page[(k & kPageMask) >> 6] >> (k & 63) & 1u);
  }
  void Add(uint64_t place) {
    const uint64_t k = place - mFirst;
    auto& page = mPages[size_t(k >> kPageShift)];
    if (!page) page = std::make_unique<uint64_t[]>(kPageWords);  // zeroed
    page[(k & kPageMask) >> 6] |= uint64_t(1) << (k & 63);
  }

 private:
  static constexpr int kPageShift = 16;
  static constexpr uint64_t kPageMask = (uint64_t(1) << kPageShift) - 1;
  static constexpr size_t kPageWords = (size_t(1) << kPageShift) / 64;
  uint64_t mFirst;
  std::vector<std::unique_ptr<uint64_t[]>> mPages;
};

}  // namespace

uint64_t FirstChunksToTheEnd(int fd, uint64_t from, uint64_t fileSize, bool bigEndian) {
  if (from + 8 > fileSize) return fileSize;
  const uint64_t last = fileSize - 8;  // the last place a tag and a size fit
  PlaceSet counts(from, last);         // where a chunk that counts starts
  const auto leadsOn = [&](uint64_t next) {
    return next > last ? next == fileSize || next == fileSize + 1 : counts.Has(next);
  };

  constexpr size_t kBlock = size_t(1) << 20;
  const size_t most = size_t(std::min<uint64_t>(kBlock, last + 1 - from));
  std::vector<unsigned char> block(most + 7);
  std::vector<unsigned char> printable(most + 7);  // 1 where a byte is printable
  std::vector<unsigned char> tag(most);            // 1 where four printable bytes start
  uint64_t first = fileSize;
  // Each block holds its places and the 7 bytes after the last of them (places of the block
  // read before it, but for the first block). The printable tags are marked first, in loops
  // that compile to vector code and branch on nothing the audio holds.
  for (uint64_t end = last + 1; end > from;) {
    const uint64_t start = std::max(from, end > kBlock ? end - kBlock : 0);
    const size_t places = size_t(end - start);
    if (!ReadAt(fd, start, block.data(), places + 7)) return fileSize;
    for (size_t i = 0; i < places + 7; ++i) printable[i] = uint8_t(block[i] - 0x20) <= 0x7E - 0x20;
    for (size_t i = 0; i < places; ++i) tag[i] = printable[i] & printable[i + 1] & printable[i + 2] & printable[i + 3];
    for (size_t i = places; i > 0;) {
      uint64_t eight = 1;
      if (i >= 8) std::memcpy(&eight, tag.data() + i - 8, 8);
      if (eight == 0) {  // no tag at the eight places before
        i -= 8;
        continue;
      }
      if (!tag[--i]) continue;
      const uint32_t size = Number32(block.data() + i + 4, bigEndian);
      const uint64_t place = start + i;
      if (!leadsOn(place + 8 + size + (size & 1u))) continue;
      counts.Add(place);
      if (place + 8 + size <= fileSize) first = place;
    }
    end = start;
  }
  return first;
}
