// Switches one category of the process's locale (all by default) for a test's life, as a
// host that calls setlocale does; the previous one comes back after.
#pragma once

#include <clocale>
#include <string>

namespace testsupport {

class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name, int category = LC_ALL)
      : mCategory(category), mPrevious(std::setlocale(category, nullptr)) {
    mSwitched = std::setlocale(category, name) != nullptr;
  }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  ~ScopedLocale() { std::setlocale(mCategory, mPrevious.c_str()); }
  bool Switched() const { return mSwitched; }

 private:
  int mCategory;
  std::string mPrevious;
  bool mSwitched = false;
};

}  // namespace testsupport
