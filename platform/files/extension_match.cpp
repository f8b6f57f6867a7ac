/*
 * Compares the name's last extension.size() bytes with the extension, ignoring ASCII case.
 */
#include "platform/files/extension_match.h"

#include <strings.h>

bool EndsWithExtension(const std::string& name, const std::string& extension) {
  return name.size() >= extension.size() &&
         strcasecmp(name.c_str() + (name.size() - extension.size()), extension.c_str()) == 0;
}
