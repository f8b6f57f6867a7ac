#include "editor/truncate_middle.h"

#include <vector>

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte length of the UTF-8 character at s[i]; 1 for a byte that starts none.
size_t CharLength(const std::string& s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = 1;
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) n = 3;
  else if (c >= 0xF0 && c <= 0xF4) n = 4;
  if (i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if (!IsContinuation(static_cast<unsigned char>(s[i + k]))) return 1;
  return n;
}

}  // namespace

std::string TruncateMiddle(const std::string& s, int n) {
  if (n < 7 || s.empty()) return s;
  std::vector<size_t> starts;  // byte offset of every character
  for (size_t i = 0; i < s.size(); i += CharLength(s, i)) starts.push_back(i);
  const size_t count = starts.size();
  if (count < size_t(n)) return s;
  const size_t h = size_t(n / 2);
  const size_t head = h - 2, tail = size_t(n) - h - 3;
  return s.substr(0, starts[head]) + " ... " + s.substr(starts[count - tail]);
}
