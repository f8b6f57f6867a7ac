/*
 * Throws WrongKindError when OtherKindAt recognises the file as a kind outside `wanted`.
 */
#include "hosts/common/file_kind.h"

void RefuseOtherKind(const std::string& path, std::initializer_list<FileKind> wanted, const std::string& wantedText) {
  if (const std::optional<FileKind> found = OtherKindAt(path, wanted)) throw WrongKindError(path, *found, wantedText);
}
