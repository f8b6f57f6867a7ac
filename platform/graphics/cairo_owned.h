// CairoOwned: the one reference a holder has to a Cairo object, released when the holder
// goes or takes another. It converts to the raw pointer, so Cairo's calls take it as
// they take the pointer. Cairo reports a failed creation through an inert object in an
// error state (drawing on it does nothing), not through null: check its status.
#pragma once

#include <cairo.h>

#include <utility>

template <class T, void (*Release)(T*)>
class CairoOwned {
 public:
  CairoOwned() = default;
  explicit CairoOwned(T* object) : mObject(object) {}
  ~CairoOwned() { reset(); }
  CairoOwned(CairoOwned&& other) noexcept : mObject(other.release()) {}
  CairoOwned& operator=(CairoOwned&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  CairoOwned(const CairoOwned&) = delete;
  CairoOwned& operator=(const CairoOwned&) = delete;

  void reset(T* object = nullptr) {
    if (T* old = std::exchange(mObject, object)) Release(old);
  }
  T* release() { return std::exchange(mObject, nullptr); }
  T* get() const { return mObject; }
  operator T*() const { return mObject; }

 private:
  T* mObject = nullptr;
};

using CairoSurface = CairoOwned<cairo_surface_t, cairo_surface_destroy>;
using CairoContext = CairoOwned<cairo_t, cairo_destroy>;
using CairoFontOptions = CairoOwned<cairo_font_options_t, cairo_font_options_destroy>;
