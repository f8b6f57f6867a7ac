#include "state/xml_text_guard.h"

#include <cstring>

namespace {

// TinyXML's element test for the byte after '<' (legacy encoding: every byte from 127 up
// counts as a letter).
bool StartsElementName(unsigned char c) {
  return c >= 127 || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool XmlTextIsSafeToParse(const char* text, size_t length, size_t& bodyOffset) {
  bodyOffset = 0;
  if (!text || length > kMaxXmlTextBytes) return false;
  size_t i = 0;
  while (i < length && IsBlank(static_cast<unsigned char>(text[i]))) ++i;
  if (i + 1 < length && text[i] == '<' && text[i + 1] == '?') {
    // The declaration is cut off by the caller; a quote in it might otherwise let the
    // parser read past the '>' this scan stops at.
    const void* close = std::memchr(text + i, '>', length - i);
    if (!close) return false;
    i = size_t(static_cast<const char*>(close) - text) + 1;
    bodyOffset = i;
  }
  int depth = 0;
  while (i < length) {
    if (text[i] != '<') { ++i; continue; }
    if (i + 1 >= length) return false;
    const unsigned char next = static_cast<unsigned char>(text[i + 1]);
    if (next == '/') {
      const void* close = std::memchr(text + i, '>', length - i);
      if (!close) return false;
      if (depth > 0) --depth;
      i = size_t(static_cast<const char*>(close) - text) + 1;
      continue;
    }
    if (!StartsElementName(next)) return false;
    // An element's tag: quoted attribute values may hold '>' and "/>".
    size_t j = i + 1;
    char quote = 0;
    unsigned char last = 0;
    for (; j < length; ++j) {
      const char c = text[j];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        break;
      }
      last = static_cast<unsigned char>(c);
    }
    if (j >= length) return false;
    if (last != '/' && ++depth > kMaxXmlDepth) return false;
    i = j + 1;
  }
  return true;
}
