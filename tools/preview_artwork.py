#!/usr/bin/python3
"""Pictures for judging the artwork by eye; nothing here is loaded by the plug-in.

    preview_artwork.py [--res DIR] [--out DIR]

Writes into OUT (default build/artwork-preview/):
  contact.png, contact@2x.png  every strip with all its frames side by side
  editor_compact.png, editor_large.png  the 872 x 632 editor in both views, each bitmap
      at its layout position with default values, the panels in the layout's colours
  editor_boxes.png  the compact view with every control's rectangle outlined
"""

import argparse
import math
import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_artwork as art  # noqa: E402


def load(res, name, scale=1):
    stem = name[:-4]
    path = os.path.join(res, name if scale == 1 else stem + "@2x.png")
    return cairo.ImageSurface.create_from_png(path)


def frames_of(name):
    for row in art.ARTWORK:
        if row[0] == name:
            return row[1]
    raise KeyError(name)


def contact_sheet(res, out, scale):
    width = 1800 * scale
    gap = 6 * scale
    rows = []
    for name, frames, w, h, _ in art.ARTWORK:
        strip = load(res, name, scale)
        # Overlays drawn for the largest editor show the part the base editor shows.
        fw, fh = min(w, art.BASE_W) * scale, min(h, art.BASE_H - 36) * scale
        per_row = max(1, min(frames, (width - 2 * gap) // (fw + gap)))
        lines = (frames + per_row - 1) // per_row
        rows.append((name, frames, strip, fw, fh, per_row, lines, w, h))
    height = sum(18 * scale + r[6] * (r[4] + gap) + gap for r in rows) + gap
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    ctx = cairo.Context(surface)
    ctx.set_source_rgb(0.09, 0.09, 0.10)
    ctx.paint()
    y = gap
    for name, frames, strip, fw, fh, per_row, lines, w, h in rows:
        ctx.set_source_rgb(0.75, 0.75, 0.78)
        ctx.select_font_face("DejaVu Sans")
        ctx.set_font_size(11 * scale)
        ctx.move_to(gap, y + 13 * scale)
        ctx.show_text("%s  %d x %d, %d frames%s" % (name, w, h, frames,
                                                     "" if (fw, fh) == (w * scale, h * scale) else
                                                     ", the base editor's part"))
        y += 18 * scale
        for i in range(frames):
            x = gap + (i % per_row) * (fw + gap)
            yy = y + (i // per_row) * (fh + gap)
            # A checker shows which pixels are transparent.
            for cy in range(0, fh, 4 * scale):
                for cx in range(0, fw, 4 * scale):
                    dark = ((cx // (4 * scale)) + (cy // (4 * scale))) % 2
                    ctx.set_source_rgb(*((0.20, 0.20, 0.22) if dark else (0.26, 0.26, 0.28)))
                    ctx.rectangle(x + cx, yy + cy, min(4 * scale, fw - cx), min(4 * scale, fh - cy))
                    ctx.fill()
            ctx.save()
            ctx.rectangle(x, yy, fw, fh)
            ctx.clip()
            ctx.set_source_surface(strip, x, yy - i * h * scale)
            ctx.paint()
            ctx.restore()
        y += lines * (fh + gap) + gap
    surface.write_to_png(os.path.join(out, "contact%s.png" % ("" if scale == 1 else "@2x")))


class Editor:
    def __init__(self, res, large):
        self.res = res
        self.large = large
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, 872, 632)
        self.ctx = cairo.Context(self.surface)
        self.boxes = []

    def panel(self, l, t, r, b, c, radius=0):
        ctx = self.ctx
        ctx.set_source_rgb(c[0] / 255.0, c[1] / 255.0, c[2] / 255.0)
        if radius:
            art.rrect(ctx, l, t, r - l, b - t, radius)
        else:
            ctx.rectangle(l, t, r - l, b - t)
        ctx.fill()

    def bitmap(self, name, x, y, value=0.0, frame=None, box=True):
        frames = frames_of(name)
        strip = load(self.res, name)
        w = strip.get_width()
        h = strip.get_height() // frames
        if frame is None:
            frame = 0 if frames < 2 else min(frames - 1, max(0, int(value * (frames - 1) + 0.5)))
        ctx = self.ctx
        ctx.save()
        ctx.rectangle(x, y, w, h)
        ctx.clip()
        ctx.set_source_surface(strip, x, y - frame * h)
        ctx.paint()
        ctx.restore()
        if box:
            self.boxes.append((name, x, y, w, h))
        return w, h

    def meter_bar(self, x, y, v):
        strip = load(self.res, "meter_full_led.png")
        w, h = strip.get_width(), strip.get_height()
        top = int(h * (1 - v))
        ctx = self.ctx
        ctx.save()
        ctx.rectangle(x, y + h * (1 - v), w, h - top)
        ctx.clip()
        ctx.set_source_surface(strip, x, y)
        ctx.paint()
        ctx.restore()

    def text(self, s, l, t, r, b, size, colour, bold=True, align="c", face="DejaVu Sans"):
        art.text(self.ctx, s, l, t, r - l, b - t, size, colour, face=face, bold=bold, align=align)

    def field(self, s, l, t, r, b, size, colour=(255, 255, 255)):
        self.boxes.append(("field", l, t, r - l, b - t))
        self.text(s, l, t, r, b, size, colour)

    def display(self, bottom):
        ctx = self.ctx
        l, t, r = 92, 84, 790
        self.boxes.append(("display", l, t, r - l, bottom - t))
        ctx.set_line_width(1)
        ctx.set_source_rgb(30 / 255.0, 34 / 255.0, 38 / 255.0)
        for f in (20, 30, 40, 50, 60, 70, 80, 90, 100, 200, 300, 400, 500, 600, 700, 800, 900,
                  1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000):
            x = int(l + (math.log10(f) - 1) / (math.log10(30000) - 1) * (r - l)) + 0.5
            ctx.move_to(x, t)
            ctx.line_to(x, bottom)
        for k in range(1, 8):
            y = int(t + k * (bottom - t) / 8.0) + 0.5
            ctx.move_to(l, y)
            ctx.line_to(r, y)
        ctx.stroke()
        # A made-up spectrum and EQ curve, to judge the frame around them.
        ctx.set_source_rgba(100 / 255.0, 127 / 255.0, 100 / 255.0, 0.9)
        ctx.set_line_width(1.5)
        for x in range(l, r):
            u = (x - l) / float(r - l)
            y = t + (bottom - t) * (0.35 + 0.35 * u + 0.06 * math.sin(40 * u) * math.sin(7 * u))
            (ctx.move_to if x == l else ctx.line_to)(x, y)
        ctx.stroke()
        ctx.set_source_rgb(245 / 255.0, 186 / 255.0, 43 / 255.0)
        ctx.set_line_width(2)
        mid = t + (bottom - t) / 2.0
        for x in range(l, r):
            u = (x - l) / float(r - l)
            y = mid - 40 * math.exp(-((u - 0.45) / 0.08) ** 2) + 25 * math.exp(-((u - 0.8) / 0.05) ** 2)
            (ctx.move_to if x == l else ctx.line_to)(x, y)
        ctx.stroke()

    def build(self):
        large = self.large
        # Panels, in the layout's order and colours.
        if not large:
            self.panel(0, 452, 872, 632, (18, 18, 18))
            self.panel(0, 36, 872, 452, (148, 28, 18))
        else:
            self.panel(0, 36, 872, 632 + 36, (148, 28, 18))
        self.panel(0, 35, 872, 36, (15, 23, 24))
        self.panel(0, 0, 872, 35, (41, 36, 36))
        if not large:
            self.panel(88, 80, 794, 434, (25, 26, 29), 6)
        else:
            self.panel(88, 80, 794, 612, (25, 26, 29), 6)
        # Overlays.
        for name, x, y in (("main_ovl.png", 0, 0), ("quorvane_logo.png", 689, 5),
                           ("top_ovl.png", 88, 36), ("left_ovl.png", 0, 36),
                           ("right_ovl.png", 796, 36)):
            self.bitmap(name, x, y, box=name == "quorvane_logo.png")
        self.bitmap("filtercurve_ovl.png", 624, 612 if large else 436, box=False)
        if not large:
            self.bitmap("bottom_ovl.png", 0, 452, box=False)
        # Header.
        self.bitmap("button_previous.png", 548, 6)
        self.bitmap("button_next.png", 576, 6)
        self.boxes.append(("preset name", 356, 6, 184, 24))
        self.text("Master: Telephone", 360, 6, 518, 30, 16, (159, 160, 161))
        self.bitmap("pluginmenu.png", 3, 7)
        self.bitmap("iconupdateavailable.png", 854, 7)
        self.bitmap("selector_os.png", 125, 50, 0.0)
        self.bitmap("selector_filtermode.png", 270, 50, 0.0)
        self.bitmap("filter_source.png", 510, 44, 0.0)
        self.bitmap("selector_phaseinvert.png", 410, 50, 0.0)
        self.field("0.0", 802, 397, 862, 419, 14)
        self.bitmap("link.png", 819, 417, 0.0)
        self.bitmap("gainmatch.png", 850, 376, 0.0)
        self.bitmap("led_levmatchgainactive.png", 865, 377, 0.0)
        self.bitmap("button_undo.png", 291, 6, 1.0)
        self.bitmap("button_redo.png", 319, 6, 0.0)
        self.display(604 if large else 428)
        # Bands: the default types, bands 1, 4, 7 and 12 on, band 7 selected.
        types = [1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 4, 2]
        freqs = [30, 50, 80, 100, 250, 500, 1000, 2000, 4000, 8000, 14000, 18000]
        for b in range(12):
            if large:
                break
            x0 = 64 * b
            on = b in (0, 3, 6, 11)
            self.bitmap("bandframe.png", 61 + x0, 452, 1.0 if b == 6 else 0.0)
            self.bitmap("simple_knob.png", 64 + x0, 458, 1.0 if on else 0.0)
            self.text(str(b + 1), 64 + x0, 458, 100 + x0, 474, 14,
                      (0, 0, 0) if on else (127, 127, 127))
            self.bitmap("solo_knob.png", 103 + x0, 460, 1.0 if b == 3 else 0.0)
            self.bitmap("filter_selector.png", 62 + x0, 476, types[b] / 15.0)
            self.bitmap("filter_source.png", 62 + x0, 500, (b % 5) / 4.0)
            self.bitmap("selector_slope.png", 62 + x0, 524, (b % 4) / 15.0)
            f = freqs[b]
            self.field(("%.3f" if f < 100 else "%.2f" if f < 1000 else "%.1f" if f < 10000 else "%.0f")
                       % f + " Hz", 63 + x0, 553, 123 + x0, 575, 12)
            self.field("0.00 dB", 63 + x0, 577, 123 + x0, 599, 12,
                       (255, 255, 255) if types[b] in (0, 3, 4) else (255, 255, 255, 128)[:3])
            self.field("0.707", 63 + x0, 601, 123 + x0, 623, 12)
        # Range knobs and the analyser's controls.
        self.bitmap("scale.png", 16, 131, 1.0)
        self.bitmap("offset.png", 16, 179, 0.3)
        self.bitmap("scale.png", 16, 251, 72 / 99.0)
        self.bitmap("offset.png", 16, 299, 0.0)
        self.field("0.0 dB", 16, 347, 76, 369, 14, (195, 185, 114))
        self.bitmap("scale.png", 16, 419, 24 / 99.0)
        self.bitmap("selector_analyzerspeed.png", 16, 68, 2 / 5.0)
        self.bitmap("offset.png", 802, 92, 0.5)
        self.bitmap("Freeze.png", 582, 39, 0.0)
        self.bitmap("bypass.png", 678, 39, 0.0)
        self.bitmap("Reset.png", 630, 39, 0.0)
        self.bitmap("levmatch.png", 799, 433, 0.0)
        y = 612 if large else 435
        for k, key in enumerate(("all", "left", "right", "mid", "side")):
            self.bitmap("showcurve%s.png" % key, 709 + 16 * k, y, 1.0 if k in (0, 3) else 0.0)
        self.bitmap("setup_button.png", 772, 87, 0.0)
        self.bitmap("resize_button.png", 94, 87, 1.0 if large else 0.0)
        # Meters: a level of -14 dB held at -9 dB on A, -30 dB with an over on B.
        for x, bg, level, hold, over in ((800, "meter_bg_full_left.png", -14, -9, 0.0),
                                         (835, "meter_bg_full_right.png", -30, -22, 1.0)):
            self.bitmap(bg, x, 145)
            self.meter_bar(x, 145, (level + 60) / 72.0)
            hy = 145 + (1 - (hold + 60) / 72.0) * 216
            self.ctx.set_source_rgb(0.5, 0.5, 0.5)
            self.ctx.rectangle(x, hy - 1, 30, 2)
            self.ctx.fill()
            self.text("%.1f" % hold, x, 363, x + 30, 375, 13, (255, 255, 255), bold=False, align="r")
            self.bitmap("peak_LED.png", x, 163, over)
        self.bitmap("mastermetermode.png", 811, 143, 0.0)
        self.bitmap("mastermetechannelrmode.png", 805, 121, 0.0)
        self.bitmap("button_resize.png", 872 - 16, 632 - 16, 0.0)
        return self.surface

    def outlined(self):
        ctx = self.ctx
        ctx.set_line_width(1)
        for name, x, y, w, h in self.boxes:
            ctx.set_source_rgba(0, 1, 1, 0.8)
            ctx.rectangle(x + 0.5, y + 0.5, w - 1, h - 1)
            ctx.stroke()
        return self.surface


def overlaps(boxes):
    found = []
    ignore = {"bandframe.png", "display"}
    for a in range(len(boxes)):
        for b in range(a + 1, len(boxes)):
            na, xa, ya, wa, ha = boxes[a]
            nb, xb, yb, wb, hb = boxes[b]
            if na in ignore or nb in ignore:
                continue
            if xa < xb + wb and xb < xa + wa and ya < yb + hb and yb < ya + ha:
                found.append("%s (%d,%d %dx%d) and %s (%d,%d %dx%d)" % (na, xa, ya, wa, ha,
                                                                        nb, xb, yb, wb, hb))
    return found


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--res", default=os.path.join(root, "resources"))
    parser.add_argument("--out", default=os.path.join(root, "build", "artwork-preview"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    contact_sheet(args.res, args.out, 1)
    contact_sheet(args.res, args.out, 2)
    Editor(args.res, False).build().write_to_png(os.path.join(args.out, "editor_compact.png"))
    Editor(args.res, True).build().write_to_png(os.path.join(args.out, "editor_large.png"))
    editor = Editor(args.res, False)
    editor.build()
    editor.outlined().write_to_png(os.path.join(args.out, "editor_boxes.png"))
    for line in overlaps(editor.boxes):
        print("overlap: " + line)
    print("preview written to " + args.out)


if __name__ == "__main__":
    main()
