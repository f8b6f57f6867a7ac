// A check of XML text before TinyXML parses it. TinyXML recurses once per nested element
// with no limit, so text nested deeper than a small bound, or larger than any real
// settings document (about 8 KB), is refused before it reaches the parser.
#pragma once

#include <cstddef>

constexpr size_t kMaxXmlTextBytes = 1 << 20;
constexpr int kMaxXmlDepth = 16;  // the document itself is four elements deep

// True when the text is at most kMaxXmlTextBytes long and its elements nest at most
// kMaxXmlDepth deep. A leading declaration ("<?...>") is allowed; comments, CDATA,
// further declarations and any other markup not of the settings document are refused,
// so that the count follows TinyXML exactly wherever TinyXML would go on parsing.
// `bodyOffset` receives the offset after the leading declaration.
bool XmlTextIsSafeToParse(const char* text, size_t length, size_t& bodyOffset);
