// Sets or unsets environment variables for one test and puts the previous values back.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class ScopedEnv {
 public:
  ScopedEnv() = default;
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    // Restores in the reverse order of saving. If a name was changed twice, the value saved first,
    // which is the one before this object, is written last.
    for (auto it = mSaved.rbegin(); it != mSaved.rend(); ++it) {
      if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
      else unsetenv(it->first.c_str());
    }
  }
  void Set(const std::string& name, const std::string& value) {
    Save(name);
    setenv(name.c_str(), value.c_str(), 1);
  }
  void Unset(const std::string& name) {
    Save(name);
    unsetenv(name.c_str());
  }

 private:
  // An unset variable is saved as nullopt, so the destructor unsets it rather than setting it to
  // empty.
  void Save(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    mSaved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

}  // namespace testsupport
