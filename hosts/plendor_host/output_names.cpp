#include "hosts/plendor_host/output_names.h"

#include <cctype>
#include <initializer_list>

#include "platform/files/path_rule.h"

namespace {

// Empty when the name has no extension or one of `taken` (in any letter case); else the
// part of the message after what writes the file.
std::string NameProblem(const std::string& path, std::initializer_list<const char*> taken) {
  const std::string extension = FileNameExtension(path);
  if (extension.empty()) return {};
  std::string lower = extension.substr(1);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* t : taken)
    if (lower == t) return {};
  return "'" + path + "' is named as another format ('" + extension + "'); name it ." + *taken.begin();
}

}  // namespace

std::string WavNameProblem(const std::string& path) {
  const std::string problem = NameProblem(path, {"wav", "wave"});
  return problem.empty() ? problem : "render writes 32-bit float WAV files only: " + problem;
}

std::string PngNameProblem(const std::string& path, const std::string& writer) {
  const std::string problem = NameProblem(path, {"png"});
  return problem.empty() ? problem : writer + " writes PNG pictures only: " + problem;
}
