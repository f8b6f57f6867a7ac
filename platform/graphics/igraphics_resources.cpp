// Fonts and bitmaps from the resource folder. A file that cannot be used is named once on
// stderr and loads empty: the editor opens all the same.
#include <cairo-ft.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/graphics/graphics_state.h"

namespace {

// A null name yields the folder itself, and a name starting with '/' is used as given; otherwise
// the two are joined, so ("res", "knob.png") gives "res/knob.png".
std::string Join(const std::string& folder, const char* name) {
  if (!name) return folder;
  if (name[0] == '/') return name;
  return folder + "/" + name;
}

// Whether FreeType can read a face from the file (cairo would only fail later, silently).
bool IsReadableFont(const std::string& path) {
  // A FreeType library is created for this one check and released before returning. A font passes
  // only if face 0 opens, has at least one glyph and is scalable.
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return false;
  FT_Face face = nullptr;
  const bool ok = FT_New_Face(lib, path.c_str(), 0, &face) == 0 && face->num_glyphs > 0 &&
                  (face->face_flags & FT_FACE_FLAG_SCALABLE);
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return ok;
}

// "knob.png" -> "knob@2x.png"
std::string TwoXName(const std::string& name) {
  // A dot before the last slash belongs to a folder and is not an extension, so "skins.v1/knob"
  // gives "skins.v1/knob@2x", just as a name with no dot does.
  const size_t dot = name.rfind('.');
  const size_t slash = name.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + "@2x";
  return name.substr(0, dot) + "@2x" + name.substr(dot);
}

bool FileExists(const std::string& path) {
  // Existence is tested by opening the file for reading, so a file that cannot be read counts as
  // absent.
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

void Report(IGraphicsDrawState& d, const std::string& message) {
  // The set insert fails for a message already seen, so each distinct message reaches stderr once
  // per draw state.
  if (!d.reported.insert(message).second) return;
  std::fprintf(stderr, "%s\n", message.c_str());
}

}  // namespace

std::string IGraphics::ResourcePath() {
  // An empty value of the variable counts as unset.
  if (const char* env = std::getenv("PLENDOR_RESOURCE_DIR"); env && *env) return env;
  Dl_info info{};
  // The address of this static lies inside the module holding this code, so dladdr names that
  // module. If the lookup fails, the relative "resources" folder is used.
  static const int anchor = 0;
  if (!dladdr(&anchor, &info) || !info.dli_fname) return "resources";
  // A library's name is the path it was loaded by; the program's own is only argv[0].
  std::string file = info.dli_fname;
  char exe[PATH_MAX];
  // readlink writes no terminator, so one byte is kept free for the one added below.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    exe[n] = '\0';
    const auto base = [](const std::string& p) { return p.substr(p.rfind('/') + 1); };
    // Matching base names mean dladdr named the program itself, so its full path from /proc
    // replaces the bare name.
    if (base(file) == base(exe)) file = exe;
  }
  char resolved[PATH_MAX];
  // If realpath fails, the unresolved path is kept.
  if (realpath(file.c_str(), resolved)) file = resolved;
  const size_t slash = file.rfind('/');
  // The folder sits beside the module, so "/opt/x/lib/plug.so" gives "/opt/x/lib/resources", and a
  // name with no slash gives "./resources".
  return (slash == std::string::npos ? std::string(".") : file.substr(0, slash)) + "/resources";
}

bool IGraphics::LoadFont(const char* fontID, const char* fileName) {
  IGraphicsDrawState& d = DrawState();
  // A missing or empty ID is refused without a report.
  if (!fontID || !*fontID) return false;
  const std::string path = Join(ResourcePath(), fileName);
  if (!fileName || !*fileName || !IsReadableFont(path)) {
    Report(d, "font not loaded: " + path);
    return false;
  }
  // Through a pattern naming the file, cairo opens the face with its own FreeType library
  // and keeps it as long as any cached font needs it.
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(path.c_str()));
  FcPatternAddInteger(pattern, FC_INDEX, 0);
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
  FcPatternDestroy(pattern);
  if (!face || cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    if (face) cairo_font_face_destroy(face);
    Report(d, "font not loaded: " + path);
    return false;
  }
  // Loading again under an existing ID destroys the old face and stores the new one in its place.
  auto it = d.fonts.find(fontID);
  if (it != d.fonts.end()) {
    cairo_font_face_destroy(it->second);
    it->second = face;
  } else {
    d.fonts.emplace(fontID, face);
  }
  // Only the first ID that ever loads is kept here; later loads never change it.
  if (d.firstFont.empty()) d.firstFont = fontID;
  return true;
}

IBitmap IGraphics::LoadBitmap(const char* name, int nStates, bool framesAreHorizontal, int targetScale) {
  IGraphicsDrawState& d = DrawState();
  const std::string resName = name ? name : "";
  // A state count below 1 is treated as a single frame.
  const int frames = nStates < 1 ? 1 : nStates;
  // A target of 1 or 2 is taken as asked. Any other value, such as the 0 from GetScaledBitmap,
  // picks 2 when the total scale exceeds 1 (1.5 gives 2) and 1 otherwise.
  int scale = targetScale == 1 || targetScale == 2 ? targetScale : (GetTotalScale() > 1.f ? 2 : 1);
  const std::string folder = ResourcePath();

  // Returns a pointer to the cache entry, which may hold null for a file already tried and failed;
  // a null pointer means the file was never tried.
  const auto cached = [&](int s) -> const std::shared_ptr<const BitmapData>* {
    auto it = d.bitmaps.find({resName, s});
    return it == d.bitmaps.end() ? nullptr : &it->second;
  };
  // Failures are cached as null too, so a file that failed to load is not read again. On success
  // the surface passes to BitmapData; otherwise it is destroyed here.
  const auto load = [&](int s) -> std::shared_ptr<const BitmapData> {
    const std::string path = Join(folder, (s == 2 ? TwoXName(resName) : resName).c_str());
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    std::shared_ptr<const BitmapData> data;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_width(surface) > 0 && cairo_image_surface_get_height(surface) > 0) {
      data = std::make_shared<const BitmapData>(surface);
    } else {
      cairo_surface_destroy(surface);
    }
    d.bitmaps[{resName, s}] = data;
    return data;
  };

  std::shared_ptr<const BitmapData> data;
  if (resName.empty()) {
    Report(d, "bitmap not loaded: no file name");
    // A bitmap with no name is neither cached nor looked up.
    return IBitmap(nullptr, frames, framesAreHorizontal, 1, resName);
  }
  if (scale == 2) {
    if (const auto* c = cached(2)) {
      data = *c;
    } else if (FileExists(Join(folder, TwoXName(resName).c_str()))) {
      data = load(2);
    } else {
      // Caching null for the missing 2x file spares the existence check on later calls.
      d.bitmaps[{resName, 2}] = nullptr;
    }
    // This also falls back when the 2x file existed but failed to load.
    if (!data) scale = 1;  // no 2x file: the 1x one serves
  }
  if (scale == 1) {
    if (const auto* c = cached(1))
      data = *c;
    else
      data = load(1);
  }
  // The reported path names the file at the scale finally tried.
  const std::string path = Join(folder, (scale == 2 ? TwoXName(resName) : resName).c_str());
  if (!data) {
    Report(d, "bitmap not loaded: " + path);
    return IBitmap(nullptr, frames, framesAreHorizontal, scale, resName);
  }
  IBitmap bitmap(data, frames, framesAreHorizontal, scale, resName);
  // A bitmap that fails the frame check is still returned, after its report.
  if (!bitmap.IsValid())
    Report(d, "bitmap not loaded: " + path + " is not " + std::to_string(frames) + " whole frames");
  return bitmap;
}

IBitmap IGraphics::GetScaledBitmap(const IBitmap& src) {
  // A bitmap with no resource name is returned unchanged. Otherwise it is looked up again with
  // target 0, so the scale follows the current total scale, and a cached entry is reused.
  if (src.GetResourceName().empty()) return src;
  return LoadBitmap(src.GetResourceName().c_str(), src.N(), src.GetFramesAreHorizontal(), 0);
}
