/*
 * Provides a path prompt drawn over the editor window. PathEntry holds the typed UTF-8 text and a
 * flag telling whether its starting text is still selected. RunPathPrompt snapshots the shown
 * picture once, and for each redraw it paints a dimmed copy with the box through DrawPrompt and
 * sets it as the window's overlay. Between redraws it waits up to 50 ms for an SDL event and
 * consults `stop`. A guard clears the overlay on every return.
 */
#include "hosts/plendor_window/path_prompt.h"

#include <cairo.h>

#include <algorithm>
#include <memory>
#include <vector>

void PathEntry::Insert(const char* utf8) {
  // While the starting text is selected, the first typed text replaces it instead of following it.
  if (mSelected) mText.clear();
  mSelected = false;
  mText += utf8;
}

void PathEntry::Backspace() {
  if (mSelected) mText.clear();
  mSelected = false;
  if (mText.empty()) return;
  size_t n = mText.size() - 1;
  while (n > 0 && (static_cast<unsigned char>(mText[n]) & 0xC0) == 0x80) --n;
  mText.erase(n);
}

std::string InOfferedFolder(const std::string& typed, const std::string& folder) {
  // An empty or absolute answer is returned unchanged. Otherwise "a.wav" with folder "/home/x"
  // gives "/home/x/a.wav", and with folder "/" it gives "/a.wav", with no doubled slash.
  if (typed.empty() || typed.front() == '/' || folder.empty()) return typed;
  return folder + (folder.back() == '/' ? "" : "/") + typed;
}

namespace {

struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Draws the box over `pixels` (premultiplied ARGB32, the window's picture), dimmed first.
void DrawPrompt(std::vector<uint8_t>& pixels, int width, int height, const std::string& title,
                const std::string& text, bool selected) {
  // The surface draws straight into `pixels` using a stride of 4 bytes per pixel. The context,
  // declared later, is destroyed before the surface.
  const std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter> surface(
      cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, width, height, width * 4));
  const std::unique_ptr<cairo_t, CairoDeleter> context(cairo_create(surface.get()));
  cairo_t* cr = context.get();
  // A width of 872 gives a scale of 1 and a width of 1744 gives 2; below 436, the scale stays at
  // 0.5.
  const double s = std::max(0.5, double(width) / 872.0);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
  cairo_paint(cr);

  // The box is at most 700*s wide, and narrower windows keep a 20*s margin on each side.
  const double boxW = std::min(width - 40 * s, 700 * s), boxH = 118 * s;
  const double x = (width - boxW) / 2, y = (height - boxH) / 2;
  cairo_rectangle(cr, x, y, boxW, boxH);
  cairo_set_source_rgb(cr, 0.16, 0.17, 0.19);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.45, 0.47, 0.5);
  cairo_set_line_width(cr, 1.5 * s);
  cairo_stroke(cr);

  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 15 * s);
  cairo_set_source_rgb(cr, 0.92, 0.92, 0.92);
  cairo_move_to(cr, x + 14 * s, y + 26 * s);
  cairo_show_text(cr, title.c_str());

  const double fieldX = x + 14 * s, fieldY = y + 40 * s, fieldW = boxW - 28 * s, fieldH = 30 * s;
  cairo_rectangle(cr, fieldX, fieldY, fieldW, fieldH);
  cairo_set_source_rgb(cr, 0.07, 0.07, 0.08);
  cairo_fill(cr);
  // The end of a long path stays in view: the field scrolls to the caret.
  cairo_set_font_size(cr, 14 * s);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  const double room = fieldW - 16 * s;
  // If room is 500 and the text advances 650, the text starts 150 further left, so its end and the
  // caret stay in view while the clip hides its start.
  const double textX = fieldX + 8 * s - std::max(0.0, ext.x_advance - room);
  // The clip keeps the text, selection and caret inside the field; restoring removes the clip
  // before the hint line is drawn.
  cairo_save(cr);
  cairo_rectangle(cr, fieldX, fieldY, fieldW, fieldH);
  cairo_clip(cr);
  if (selected) {
    cairo_rectangle(cr, textX - 1 * s, fieldY + 5 * s, ext.x_advance + 2 * s, fieldH - 10 * s);
    cairo_set_source_rgb(cr, 0.2, 0.36, 0.62);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
  cairo_move_to(cr, textX, fieldY + 20 * s);
  cairo_show_text(cr, text.c_str());
  const double caretX = textX + ext.x_advance + 1 * s;
  cairo_rectangle(cr, caretX, fieldY + 6 * s, 1.5 * s, fieldH - 12 * s);
  cairo_fill(cr);
  cairo_restore(cr);

  cairo_set_font_size(cr, 12 * s);
  cairo_set_source_rgb(cr, 0.65, 0.66, 0.68);
  cairo_move_to(cr, x + 14 * s, y + boxH - 16 * s);
  cairo_show_text(cr, "Type the path (Right keeps the folder).    Enter: accept    Escape: cancel");

  // The flush makes Cairo's drawing land in `pixels` before the caller copies them.
  cairo_surface_flush(surface.get());
}

}  // namespace

PromptEnd RunPathPrompt(EditorWindow& window, const std::string& title, std::string& path,
                        const std::function<bool()>& stop) {
  int width = 0, height = 0;
  // The snapshot is taken once, and each redraw copies it so the dimming never accumulates.
  const std::vector<uint8_t> background = window.Shown(&width, &height);
  PathEntry entry(path);
  // On every return path, the overlay is removed and the bare editor picture is shown again.
  struct Uncover {
    EditorWindow& w;
    ~Uncover() {
      w.ClearOverlay();
      w.Present();
    }
  } uncover{window};

  bool redraw = true;
  for (;;) {
    if (redraw) {
      std::vector<uint8_t> picture = background;
      DrawPrompt(picture, width, height, title, entry.Text(), entry.Selected());
      window.SetOverlay(picture.data(), width, height, width * 4);
      window.Present();
      redraw = false;
    }
    if (stop()) return PromptEnd::Cancelled;
    SDL_Event e;
    // After a 50 ms timeout with no event, the loop returns to check `stop`; it redraws only when
    // something changed.
    if (!SDL_WaitEventTimeout(&e, 50)) continue;
    switch (e.type) {
      case SDL_QUIT: return PromptEnd::WindowClosed;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) return PromptEnd::WindowClosed;
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) redraw = true;
        break;
      case SDL_TEXTINPUT:
        entry.Insert(e.text.text);
        redraw = true;
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
          // Enter on an empty field is ignored, so Chosen never comes with an empty path.
          if (entry.Text().empty()) break;
          path = entry.Text();
          return PromptEnd::Chosen;
        }
        if (e.key.keysym.sym == SDLK_ESCAPE) return PromptEnd::Cancelled;
        // Delete acts like Backspace: the caret is always at the end.
        if (e.key.keysym.sym == SDLK_BACKSPACE || e.key.keysym.sym == SDLK_DELETE) {
          entry.Backspace();
          redraw = true;
        }
        if (e.key.keysym.sym == SDLK_RIGHT || e.key.keysym.sym == SDLK_END) {
          entry.KeepSelection();
          redraw = true;
        }
        break;
      default: break;  // the editor gets nothing while the prompt is open
    }
  }
}
