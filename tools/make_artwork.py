#!/usr/bin/python3
"""Draws the editor's stand-in artwork: every PNG strip the layout loads, at 1x and 2x.

    make_artwork.py [--out DIR] [--check]

Writes NAME.png and NAME@2x.png into DIR (default: the repository's resources/).
With --check nothing is written: the strips are drawn in memory and compared pixel for
pixel with those in DIR; the exit code is 1 when one is missing or differs.

Everything is drawn here with Cairo; text uses only Roboto and DejaVu Sans from Debian's
fonts-roboto and fonts-dejavu-core. The output depends only on this file and those fonts.
"""

import argparse
import io
import math
import os
import subprocess
import sys

import cairo

# The editor's base size, in which every position is given, and the largest unscaled size
# it may be resized to.
BASE_W, BASE_H = 872, 632
MAX_W, MAX_H = 2616, 1896
# The right column's overlays keep their distance to the right edge; the rest of the
# overlays above the band strip stay where they are and the panels between them grow.
RIGHT_COLUMN_X = 796
RIGHT_COLUMN_W = BASE_W - RIGHT_COLUMN_X
# An overlay that stays put is drawn as large as the largest editor needs (the editor crops
# it), so no panel colour shows where the editor has grown. Where a later overlay lies
# beside an earlier one the later one reaches OVERLAP px further and repeats what is under
# it: at a fractional scale both edges fall inside one device pixel, and without the
# overlap that pixel would mix in the panel colour below.
OVERLAP = 2
TOP_W = MAX_W - RIGHT_COLUMN_W + OVERLAP - 88
COLUMN_H = MAX_H - 36

# Frame sizes in base pixels of the 872 x 632 editor. A control's rectangle is its
# position plus one frame, so each size is bounded by its neighbours' positions.
# (file, frames, frame width, frame height, what bounds the size)
ARTWORK = [
    # Header row, y 0..35.
    ("button_resize.png", 2, 16, 16, "bottom-right corner square; the band strip's margin right of 829 is empty"),
    ("main_ovl.png", 1, MAX_W, 36 + OVERLAP,
     "(0,0): the header row, transparent but for the preset well; OVERLAP rows of the "
     "body below it, under the overlays that start at 36"),
    ("quorvane_logo.png", 1, 156, 26, "(689,5): up to the update icon at 854, inside the 35-px header"),
    ("pluginmenu.png", 2, 118, 22, "(3,7): free up to undo at 291; 22 rows centred in the header"),
    ("iconupdateavailable.png", 2, 16, 22, "(854,7): at most 18 wide before the editor's edge at 872"),
    ("button_undo.png", 2, 24, 24, "(291,6): at most 28 wide before redo at 319; rows 6..30 like the browser"),
    ("button_redo.png", 2, 24, 24, "(319,6): before the preset browser at 356"),
    ("button_previous.png", 2, 24, 24, "(548,6): at most 28 wide before the next arrow at 576"),
    ("button_next.png", 2, 24, 24, "(576,6): must end at the browser's right edge 600"),
    # Toolbar, y 36..80, above the display's panel.
    ("top_ovl.png", 1, TOP_W, COLUMN_H,
     "(88,36), fixed: the toolbar and the display's panel, as far right as the right column "
     "of the widest editor and down to the bottom of the tallest"),
    ("selector_os.png", 3, 64, 22, "(125,50): 22 rows like every selector, ending above the panel at 80"),
    ("selector_filtermode.png", 7, 130, 22, "(270,50): before phase at 410"),
    ("selector_phaseinvert.png", 2, 56, 22, "(410,50): leaves 466..510 for the analyser mode's label"),
    ("Freeze.png", 2, 44, 33, "(582,39): 48 apart from reset; label rows 39..50, button rows 50..72"),
    ("Reset.png", 2, 44, 33, "(630,39): 48 apart from bypass"),
    ("bypass.png", 2, 44, 33, "(678,39): same as freeze and reset"),
    # Left column, x 0..88.
    ("left_ovl.png", 1, 88 + OVERLAP, COLUMN_H,
     "(0,36), fixed: left of the panel at 88, down to the bottom of the tallest editor"),
    ("selector_analyzerspeed.png", 6, 60, 22, "(16,68): 60 wide like the slope field 16..76"),
    ("scale.png", 101, 60, 28, "(16,419): above the band strip at 452 (at most 33); 60 wide like the column"),
    ("offset.png", 101, 60, 28, "(802,92): above the meter channel selector at 121 (at most 29)"),
    # Right column, x 796..872.
    ("right_ovl.png", 1, RIGHT_COLUMN_W, COLUMN_H,
     "(796,36), follows the right edge: to that edge, down to the bottom of the tallest editor"),
    ("right1_ovl.png", 1, RIGHT_COLUMN_W, COLUMN_H, "(796,36): same place, the two-gain variant"),
    ("mastermetechannelrmode.png", 6, 55, 20, "(805,121): above the mode selector at 143 (at most 22)"),
    ("mastermetermode.png", 5, 44, 18, "(811,143): above the over LEDs at 163 (at most 20)"),
    ("meter_bg_full_left.png", 1, 30, 216,
     "(800,145): before meter B at 835, down to the readouts at 363; 3 px per dB over "
     "-60..+12 dB, rows 0..36 (above 0 dB) clear under the mode selector and the LED"),
    ("meter_bg_full_right.png", 1, 30, 216, "(835,145): same as the left one"),
    ("meter_full_led.png", 1, 14, 216, "(800,145)/(835,145): the bar's trough inside the background"),
    ("peak_LED.png", 11, 30, 14, "(x,163): below the mode selector, above the 0 dB row at 181"),
    ("gainmatch.png", 2, 14, 14, "(850,376): below the readouts (375), before the LED at 865"),
    ("led_levmatchgainactive.png", 2, 6, 12,
     "(865,377): at most 7 wide before the editor's edge; a round lamp, which reads as whole"),
    ("link.png", 2, 30, 16,
     "(819,417): down to levmatch at 433; its top rows overlap the gain fields (397..419) "
     "at any size, so they stay clear"),
    ("levmatch.png", 3, 70, 18, "(799,433): above the band strip at 452 (at most 19)"),
    # Display corners and the curve switches under it.
    ("resize_button.png", 2, 16, 16, "(94,87): inside the display's top-left corner"),
    ("setup_button.png", 2, 16, 16, "(772,87): before the display's right edge at 790"),
    ("filtercurve_ovl.png", 1, 170, 16, "(624,436)/(624,612): to the panel's edge at 794; 16 rows to 452"),
    ("showcurveall.png", 2, 16, 16, "(709,435): switches 16 apart, 17 rows left above the band strip"),
    ("showcurveleft.png", 2, 16, 16, "(725,435)"),
    ("showcurveright.png", 2, 16, 16, "(741,435)"),
    ("showcurvemid.png", 2, 16, 16, "(757,435)"),
    ("showcurveside.png", 2, 16, 16, "(773,435): ends at 789, inside the panel"),
    # Band strip, y 452..632, twelve columns of 64 from x 61.
    ("bottom_ovl.png", 1, MAX_W, 180,
     "(0,452), follows the bottom: the band strip to the bottom, as wide as the widest editor"),
    ("bandframe.png", 2, 64, 180, "(61+64b,452): the column pitch, to the bottom"),
    ("simple_knob.png", 2, 36, 16, "(64,458): before solo at 103, above type at 476"),
    ("solo_knob.png", 2, 19, 12, "(103,460): at most 22 to the column's end; centred on the active switch"),
    ("filter_selector.png", 16, 60, 22, "(62,476): above channel at 500, inside the column"),
    ("filter_source.png", 5, 60, 22, "(62,500): above slope at 524; also the analyser mode at (510,44)"),
    ("selector_slope.png", 16, 60, 22, "(62,524): above the frequency field at 553"),
]

# Display texts of the parameters the selectors show, one per frame.
FILTER_TYPES = ["A - Peak", "A - Low Cut", "A - High Cut", "A - Low Shelf", "A - High Shelf",
                "A - Tilt Shelf", "A - Flat Tilt", "A - Band Pass", "A - Notch", "D - Peak",
                "D - Low Cut", "D - High Cut", "D - Low Shelf", "D - High Shelf",
                "D - Tilt Shelf", "D - Band Pass"]
SLOPES = ["%2d dB" % (6 * (n + 1)) for n in range(16)]
CHANNELS = ["All", "Left", "Right", "Mid", "Side"]
OS_MODES = ["Off", "2x", "4x"]
FILTER_MODES = ["Zero Latency", "MinimumPhase Eco", "MinimumPhase High", "MinimumPhase Max",
                "LinearPhase Eco", "LinearPhase High", "LinearPhase Max"]
PHASES = ["Normal", "Invert"]
SPEEDS = ["Very Fast", "Fast", "Medium", "Slow", "Very Slow", "AVG"]
LEVMATCH = ["Levmatch Lite off", "Levmatch Lite fast", "Levmatch Lite slow"]
METER_MODES = ["Peak", "RMS", "EBU ML", "EBU SL", "VU"]
METER_CHANNELS = ["In/Out", "In L/R", "Out L/R", "In M/S", "Out M/S", "Off"]

# Theme. The panel, strip and grid colours are the display's and the layout's own.
BODY = (16, 17, 19)
PANEL = (25, 26, 29)
STRIP = (18, 18, 18)
GRID = (30, 34, 38)
HIGHLIGHT = (240, 240, 240)
CONTROL = (33, 35, 39)
CONTROL_EDGE = (50, 53, 59)
CONTROL_LIT = (44, 47, 52)
WELL = (10, 11, 13)
WELL_EDGE = (38, 41, 46)
TEXT = (206, 208, 212)
LABEL = (122, 126, 133)
DIM = (88, 92, 99)
ACCENT = (245, 186, 43)
SOLO = (110, 170, 230)
CURVE_COLOURS = {"all": (245, 186, 43), "left": (170, 170, 255), "right": (255, 170, 170),
                 "mid": (255, 255, 170), "side": (170, 255, 170)}

SANS = "DejaVu Sans"
ROBOTO = "Roboto"
CONDENSED = "Roboto Condensed"
# Faces and the font files fontconfig must pick for them; a substitute would change the art.
FONT_FILES = {
    (SANS, False): "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    (SANS, True): "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    (ROBOTO, False): "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
    (ROBOTO, True): "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf",
    (CONDENSED, False): "/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Regular.ttf",
    (CONDENSED, True): "/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Bold.ttf",
}

LABEL_SIZE = 10
LABEL_BASELINE = 8.5  # below the label row's top, so toolbar labels and button labels align


class Artwork:
    """Collects the drawing function of each file."""
    drawers = {}

    @classmethod
    def draws(cls, *names):
        def register(fn):
            for name in names:
                cls.drawers[name] = fn
            return fn
        return register


# ---------------------------------------------------------------------------------------
# Drawing helpers. Coordinates are base pixels; the 2x strips scale the context.

def rgb(ctx, c, a=1.0):
    ctx.set_source_rgba(c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, a)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def rrect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def box(ctx, x, y, w, h, r, fill, edge=None, alpha=1.0):
    # The edge is the outer pixel ring, filled rather than stroked so it stays crisp.
    if edge is not None:
        rrect(ctx, x, y, w, h, r)
        rgb(ctx, edge, alpha)
        ctx.fill()
        x, y, w, h, r = x + 1, y + 1, w - 2, h - 2, max(0, r - 1)
    rrect(ctx, x, y, w, h, r)
    rgb(ctx, fill, alpha)
    ctx.fill()


def font(ctx, face, size, bold=False):
    ctx.select_font_face(face, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)


def text_width(ctx, s, face, size, bold=False):
    font(ctx, face, size, bold)
    return ctx.text_extents(s).x_advance


TOO_WIDE = []


def fitting_size(ctx, entries, width, face, size, min_size, bold=False):
    """The largest size, in half points down to min_size, at which every entry fits.

    One size for all frames of a strip, so that choosing an entry never changes the type."""
    while size > min_size and max(text_width(ctx, e, face, size, bold) for e in entries) > width:
        size -= 0.5
    return size


def text(ctx, s, x, y, w, h, size, colour, face=ROBOTO, bold=False, align="c", alpha=1.0,
         baseline=None):
    """Text in a box with its capitals centred vertically."""
    font(ctx, face, size, bold)
    advance = ctx.text_extents(s).x_advance
    if advance > w + 0.5:
        TOO_WIDE.append((s, round(advance, 1), w))
    cap = -ctx.text_extents("H").y_bearing
    if align == "l":
        tx = x
    elif align == "r":
        tx = x + w - advance
    else:
        tx = x + (w - advance) / 2.0
    ty = y + (h + cap) / 2.0 if baseline is None else y + baseline
    rgb(ctx, colour, alpha)
    ctx.move_to(tx, ty)
    ctx.show_text(s)
    return advance


def label(ctx, s, x, y, w, align="c", colour=LABEL):
    text(ctx, s, x, y, w, 11, LABEL_SIZE, colour, face=ROBOTO, align=align,
         baseline=LABEL_BASELINE)


def line(ctx, x0, y0, x1, y1, colour, width=1.0, alpha=1.0, cap=cairo.LINE_CAP_BUTT):
    ctx.set_line_width(width)
    ctx.set_line_cap(cap)
    rgb(ctx, colour, alpha)
    ctx.move_to(x0, y0)
    ctx.line_to(x1, y1)
    ctx.stroke()


def caret(ctx, cx, cy, colour):
    ctx.move_to(cx - 3, cy - 1.5)
    ctx.line_to(cx + 3, cy - 1.5)
    ctx.line_to(cx, cy + 2)
    ctx.close_path()
    rgb(ctx, colour)
    ctx.fill()


def selector(ctx, w, h, entries, i, size=11, face=ROBOTO, colour=TEXT):
    """A list selector: a flat box with the chosen entry's text and a small caret."""
    box(ctx, 0, 0, w, h, 3, CONTROL, CONTROL_EDGE)
    left, right = 3, w - 12
    caret(ctx, w - 7.5, h / 2.0, DIM)
    size = fitting_size(ctx, entries, right - left, face, size, size - 1.5)
    text(ctx, entries[i], left, 0, right - left, h, size, colour, face=face)


# ---------------------------------------------------------------------------------------
# Header.

@Artwork.draws("main_ovl.png")
def draw_main_overlay(ctx, i, n, w, h, name):
    # The header panel shows through; only the preset name gets a well.
    box(ctx, 356, 6, 184, 24, 4, (27, 24, 24), (22, 19, 19))
    line(ctx, 360, 29.5, 536, 29.5, (58, 52, 52))
    ctx.rectangle(0, 36, w, h - 36)
    rgb(ctx, BODY)
    ctx.fill()


@Artwork.draws("quorvane_logo.png")
def draw_logo(ctx, i, n, w, h, name):
    word = "QUORVANE"
    font(ctx, SANS, 11, True)
    tracking = 2.2
    width = sum(ctx.text_extents(c).x_advance for c in word) + tracking * (len(word) - 1)
    x = w - 4 - width
    cap = -ctx.text_extents("H").y_bearing
    y = (h + cap) / 2.0
    mark = x - 14
    ctx.set_line_width(1.6)
    rgb(ctx, ACCENT)
    ctx.arc(mark, h / 2.0, 5, 0, 2 * math.pi)
    ctx.stroke()
    line(ctx, mark + 2.5, h / 2.0 + 2.5, mark + 6, h / 2.0 + 6, ACCENT, 1.6, cap=cairo.LINE_CAP_ROUND)
    rgb(ctx, (168, 160, 156))
    for c in word:
        ctx.move_to(x, y)
        ctx.show_text(c)
        x += ctx.text_extents(c).x_advance + tracking


@Artwork.draws("pluginmenu.png")
def draw_plugin_menu(ctx, i, n, w, h, name):
    hovered = i == 1
    if hovered:
        box(ctx, 0, 0, w, h, 4, (255, 255, 255), alpha=0.07)
    bars = ACCENT if hovered else (170, 164, 160)
    for k in range(3):
        box(ctx, 7, 6 + 4 * k, 12, 2, 1, bars)
    x = 26
    x += text(ctx, "Plendor", x, 0, 80, h, 14, (232, 228, 226) if hovered else (214, 208, 205),
              face=ROBOTO, bold=True, align="l")
    text(ctx, "V4", x + 3, 0, 30, h, 14, ACCENT, face=ROBOTO, bold=False, align="l")


@Artwork.draws("iconupdateavailable.png")
def draw_update_icon(ctx, i, n, w, h, name):
    cx, cy = w / 2.0, h / 2.0
    available = i == 1
    if available:
        rgb(ctx, ACCENT)
        ctx.arc(cx, cy, 7, 0, 2 * math.pi)
        ctx.fill()
        arrow = (20, 18, 14)
    else:
        ctx.set_line_width(1.2)
        rgb(ctx, (118, 112, 110))
        ctx.arc(cx, cy, 6.4, 0, 2 * math.pi)
        ctx.stroke()
        arrow = (118, 112, 110)
    line(ctx, cx, cy - 3.5, cx, cy + 2, arrow, 1.5)
    ctx.move_to(cx - 3.2, cy + 0.2)
    ctx.line_to(cx + 3.2, cy + 0.2)
    ctx.line_to(cx, cy + 3.8)
    ctx.close_path()
    rgb(ctx, arrow)
    ctx.fill()


def hook_arrow(ctx, w, h, colour, mirror):
    """The undo arrow (head on the left); mirrored for redo."""
    ctx.save()
    if mirror:
        ctx.translate(w, 0)
        ctx.scale(-1, 1)
    ctx.set_line_width(2)
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    rgb(ctx, colour)
    ctx.move_to(9, 9)
    ctx.line_to(13, 9)
    ctx.arc(13, 13.5, 4.5, -math.pi / 2, math.pi / 2)
    ctx.line_to(9, 18)
    ctx.stroke()
    ctx.move_to(4.5, 9)
    ctx.line_to(9.5, 4.8)
    ctx.line_to(9.5, 13.2)
    ctx.close_path()
    ctx.fill()
    ctx.restore()


@Artwork.draws("button_undo.png", "button_redo.png")
def draw_undo_redo(ctx, i, n, w, h, name):
    # Frame 2 when there is something to undo (redo).
    hook_arrow(ctx, w, h, (218, 214, 212) if i == 1 else (86, 80, 80), name == "button_redo.png")


@Artwork.draws("button_previous.png", "button_next.png")
def draw_preset_arrow(ctx, i, n, w, h, name):
    pressed = i == 1
    box(ctx, 1, 1, w - 2, h - 2, 4, (34, 30, 30) if not pressed else (52, 46, 44),
        (24, 21, 21) if not pressed else ACCENT)
    cx, cy = w / 2.0, h / 2.0
    d = -1 if name == "button_previous.png" else 1
    ctx.move_to(cx + 3.5 * d, cy)
    ctx.line_to(cx - 2.5 * d, cy - 4.5)
    ctx.line_to(cx - 2.5 * d, cy + 4.5)
    ctx.close_path()
    rgb(ctx, ACCENT if pressed else (178, 172, 168))
    ctx.fill()


@Artwork.draws("button_resize.png")
def draw_corner_resizer(ctx, i, n, w, h, name):
    colour = (205, 207, 211) if i == 1 else (78, 82, 88)
    for k in range(3):
        o = 4 + 4 * k
        line(ctx, w - 2, h - 2 - o + 2, w - 2 - o + 2, h - 2, colour, 1.2, cap=cairo.LINE_CAP_ROUND)


# ---------------------------------------------------------------------------------------
# Toolbar.

def fixed_scene(ctx):
    """What the overlays that never move show, in editor coordinates from y 36 down: the
    toolbar, the display's panel and the left column.

    The display draws no background of its own, so the panel is its plot's background: it
    runs on, one colour, under every size of the display, the gap above the band strip and
    the large view's bottom row. Only the corner at (88, 80) is shaped; the panel meets the
    right column, whose place changes with the width, square."""
    rgb(ctx, BODY)
    ctx.rectangle(0, 36, MAX_W, MAX_H)
    ctx.fill()
    rgb(ctx, PANEL)
    rrect(ctx, 88, 80, MAX_W, MAX_H, 6)
    ctx.fill()
    line(ctx, 88, 36.5, MAX_W, 36.5, (24, 25, 28))
    label(ctx, "Oversampling", 125, 39, 64)
    label(ctx, "Filter mode", 270, 39, 130)
    label(ctx, "Phase", 410, 39, 56)
    text(ctx, "Analyzer", 467, 44, 40, 22, LABEL_SIZE, LABEL, align="r")
    left_column(ctx)


@Artwork.draws("top_ovl.png")
def draw_top_overlay(ctx, i, n, w, h, name):
    ctx.translate(-88, -36)
    fixed_scene(ctx)


def button_tile(ctx, w, h, title, lit, icon, lit_colour=ACCENT):
    """Label in the top 11 rows, then a 22-row button with an icon."""
    label(ctx, title, 0, 0, w, colour=LABEL)
    box(ctx, 0, 11, w, 22, 3, CONTROL_LIT if lit else CONTROL, lit_colour if lit else CONTROL_EDGE)
    icon(ctx, w / 2.0, 22, lit_colour if lit else (150, 154, 160))


def icon_snowflake(ctx, cx, cy, colour):
    for k in range(3):
        a = math.pi / 2 + k * math.pi / 3
        dx, dy = 6 * math.cos(a), 6 * math.sin(a)
        line(ctx, cx - dx, cy - dy, cx + dx, cy + dy, colour, 1.4, cap=cairo.LINE_CAP_ROUND)
    for k in range(6):
        a = math.pi / 2 + k * math.pi / 3
        bx, by = cx + 4 * math.cos(a), cy + 4 * math.sin(a)
        for s in (-1, 1):
            b = a + s * 0.8
            line(ctx, bx, by, bx + 2 * math.cos(b), by + 2 * math.sin(b), colour, 1.0,
                 cap=cairo.LINE_CAP_ROUND)


def icon_reset(ctx, cx, cy, colour):
    ctx.set_line_width(1.6)
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    rgb(ctx, colour)
    a0, a1 = -math.pi / 2 + 0.5, -math.pi / 2 + 2 * math.pi - 0.9
    ctx.arc(cx, cy, 5, a0, a1)
    ctx.stroke()
    ex, ey = cx + 5 * math.cos(a1), cy + 5 * math.sin(a1)
    ctx.move_to(ex + 3.2, ey + 0.6)
    ctx.line_to(ex - 1.4, ey - 2.6)
    ctx.line_to(ex - 1.0, ey + 2.9)
    ctx.close_path()
    ctx.fill()


def icon_power(ctx, cx, cy, colour):
    ctx.set_line_width(1.6)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    rgb(ctx, colour)
    ctx.arc(cx, cy + 0.5, 5, -math.pi / 2 + 0.75, 3 * math.pi / 2 - 0.75)
    ctx.stroke()
    line(ctx, cx, cy - 6, cx, cy - 0.5, colour, 1.6, cap=cairo.LINE_CAP_ROUND)


@Artwork.draws("Freeze.png")
def draw_freeze(ctx, i, n, w, h, name):
    button_tile(ctx, w, h, "Freeze", i == 1, icon_snowflake, (150, 205, 245))


@Artwork.draws("Reset.png")
def draw_reset(ctx, i, n, w, h, name):
    button_tile(ctx, w, h, "Reset", i == 1, icon_reset)


@Artwork.draws("bypass.png")
def draw_bypass(ctx, i, n, w, h, name):
    button_tile(ctx, w, h, "Bypass", i == 1, icon_power, (240, 96, 80))


@Artwork.draws("selector_os.png")
def draw_os(ctx, i, n, w, h, name):
    selector(ctx, w, h, OS_MODES, i)


@Artwork.draws("selector_filtermode.png")
def draw_filter_mode(ctx, i, n, w, h, name):
    selector(ctx, w, h, FILTER_MODES, i)


@Artwork.draws("selector_phaseinvert.png")
def draw_phase(ctx, i, n, w, h, name):
    selector(ctx, w, h, PHASES, i, colour=ACCENT if i == 1 else TEXT)


# ---------------------------------------------------------------------------------------
# Left column.

def group_rule(ctx, y, w):
    line(ctx, 12, y + 0.5, w - 12, y + 0.5, GRID)


def well(ctx, x, y, w, h):
    box(ctx, x, y, w, h, 3, WELL, WELL_EDGE)


def left_column(ctx):
    ctx.rectangle(0, 36, 88, MAX_H)
    rgb(ctx, BODY)
    ctx.fill()
    line(ctx, 87.5, 36, 87.5, MAX_H, (22, 23, 26))
    w = 88
    label(ctx, "Speed", 16, 56, 60)
    group_rule(ctx, 104, w)
    label(ctx, "Freq scale", 16, 119, 60)
    label(ctx, "Freq offset", 16, 167, 60)
    group_rule(ctx, 224, w)
    label(ctx, "Level scale", 16, 239, 60)
    label(ctx, "Level offset", 16, 287, 60)
    label(ctx, "Slope", 16, 335, 60)
    well(ctx, 16, 347, 60, 22)
    group_rule(ctx, 392, w)
    label(ctx, "EQ scale", 16, 407, 60)


@Artwork.draws("left_ovl.png")
def draw_left_overlay(ctx, i, n, w, h, name):
    # Drawn after the toolbar's overlay, so it reaches into it and repeats it there.
    ctx.translate(0, -36)
    fixed_scene(ctx)


def knob(ctx, w, h, v, colour):
    cx, cy = w / 2.0, h / 2.0
    a0 = 0.75 * math.pi
    a1 = a0 + 1.5 * math.pi * v
    ctx.set_line_width(2.4)
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    rgb(ctx, (44, 47, 53))
    ctx.arc(cx, cy, 11, a0, a0 + 1.5 * math.pi)
    ctx.stroke()
    if v > 0:
        rgb(ctx, colour)
        ctx.arc(cx, cy, 11, a0, a1)
        ctx.stroke()
    rgb(ctx, (62, 65, 72))
    ctx.arc(cx, cy, 8, 0, 2 * math.pi)
    ctx.fill()
    rgb(ctx, (38, 40, 45))
    ctx.arc(cx, cy, 7, 0, 2 * math.pi)
    ctx.fill()
    line(ctx, cx + 2 * math.cos(a1), cy + 2 * math.sin(a1), cx + 6.3 * math.cos(a1),
         cy + 6.3 * math.sin(a1), (236, 237, 239), 1.6, cap=cairo.LINE_CAP_ROUND)
    # Ticks at the ends of the travel.
    for a in (a0, a0 + 1.5 * math.pi):
        line(ctx, cx + 13.2 * math.cos(a), cy + 13.2 * math.sin(a), cx + 14.6 * math.cos(a),
             cy + 14.6 * math.sin(a), DIM, 1.0)


@Artwork.draws("scale.png")
def draw_scale_knob(ctx, i, n, w, h, name):
    knob(ctx, w, h, i / (n - 1.0), ACCENT)


@Artwork.draws("offset.png")
def draw_offset_knob(ctx, i, n, w, h, name):
    knob(ctx, w, h, i / (n - 1.0), (140, 178, 220))


@Artwork.draws("selector_analyzerspeed.png")
def draw_speed(ctx, i, n, w, h, name):
    selector(ctx, w, h, SPEEDS, i, face=CONDENSED)


# ---------------------------------------------------------------------------------------
# Right column.

def right_overlay(ctx, w, h, dual):
    ox, oy = 796, 36
    rgb(ctx, BODY)
    ctx.paint()
    line(ctx, 0.5, 0, 0.5, h, (22, 23, 26))
    label(ctx, "Ref offset", 802 - ox, 79 - oy, 60)
    text(ctx, "LM freeze", 798 - ox, 376 - oy, 49, 14, LABEL_SIZE, LABEL, align="r")
    if dual:
        well(ctx, 798 - ox, 397 - oy, 32, 22)
        well(ctx, 834 - ox, 397 - oy, 32, 22)
    else:
        well(ctx, 802 - ox, 397 - oy, 60, 22)


@Artwork.draws("right_ovl.png")
def draw_right_overlay(ctx, i, n, w, h, name):
    right_overlay(ctx, w, h, False)


@Artwork.draws("right1_ovl.png")
def draw_right1_overlay(ctx, i, n, w, h, name):
    right_overlay(ctx, w, h, True)


@Artwork.draws("mastermetechannelrmode.png")
def draw_meter_channels(ctx, i, n, w, h, name):
    selector(ctx, w, h, METER_CHANNELS, i, size=10.5, face=CONDENSED)


@Artwork.draws("mastermetermode.png")
def draw_meter_mode(ctx, i, n, w, h, name):
    selector(ctx, w, h, METER_MODES, i, size=10.5, face=CONDENSED)


METER_ZERO_ROW = 36  # +12 dB at row 0, 3 px per dB


def meter_background(ctx, w, h):
    box(ctx, 0, METER_ZERO_ROW - 1, 14, h - METER_ZERO_ROW + 1, 2, (8, 9, 10), WELL_EDGE)
    for k in range(10):
        y = METER_ZERO_ROW + 18 * k
        line(ctx, 15, y + 0.5, 18, y + 0.5, (78, 82, 88))
        text(ctx, "%d" % (6 * k), 18, y - 5, w - 19, 10, 8.5, (112, 116, 123), face=CONDENSED,
             align="r")


@Artwork.draws("meter_bg_full_left.png", "meter_bg_full_right.png")
def draw_meter_background(ctx, i, n, w, h, name):
    meter_background(ctx, w, h)


@Artwork.draws("meter_full_led.png")
def draw_meter_bar(ctx, i, n, w, h, name):
    # Green at the bottom, amber towards 0 dB; above 0 dB the over LED takes over.
    top, bottom = METER_ZERO_ROW, h
    grad = cairo.LinearGradient(0, bottom, 0, top)
    stops = [(0.0, (34, 128, 110)), (0.55, (82, 182, 112)), (0.8, (214, 200, 70)),
             (1.0, (245, 150, 48))]
    for t, c in stops:
        grad.add_color_stop_rgb(t, c[0] / 255.0, c[1] / 255.0, c[2] / 255.0)
    ctx.rectangle(1, top, w - 2, bottom - top - 1)
    ctx.set_source(grad)
    ctx.fill()
    for k in range(1, 10):
        y = top + 18 * k
        line(ctx, 1, y + 0.5, w - 1, y + 0.5, (0, 0, 0), 1.0, alpha=0.35)


@Artwork.draws("peak_LED.png")
def draw_over_led(ctx, i, n, w, h, name):
    t = i / (n - 1.0)
    colour = mix((46, 22, 22), (255, 52, 40), t)
    box(ctx, 0, 1, w, h - 2, 3, colour, mix((70, 34, 34), (255, 120, 100), t))
    if t > 0:
        glow = cairo.RadialGradient(w / 2.0, h / 2.0, 0, w / 2.0, h / 2.0, w / 2.0)
        glow.add_color_stop_rgba(0, 1, 0.85, 0.8, 0.55 * t)
        glow.add_color_stop_rgba(1, 1, 0.4, 0.3, 0)
        rrect(ctx, 1, 2, w - 2, h - 4, 2)
        ctx.set_source(glow)
        ctx.fill()


def icon_lock(ctx, cx, cy, colour):
    ctx.set_line_width(1.4)
    rgb(ctx, colour)
    ctx.arc(cx, cy - 1.2, 2.6, math.pi, 2 * math.pi)
    ctx.line_to(cx + 2.6, cy + 0.5)
    ctx.move_to(cx - 2.6, cy + 0.5)
    ctx.line_to(cx - 2.6, cy - 1.2)
    ctx.stroke()
    ctx.rectangle(cx - 4, cy, 8, 5)
    ctx.fill()


@Artwork.draws("gainmatch.png")
def draw_gain_match(ctx, i, n, w, h, name):
    pressed = i == 1
    box(ctx, 0, 0, w, h, 3, CONTROL_LIT if pressed else CONTROL, ACCENT if pressed else CONTROL_EDGE)
    icon_lock(ctx, w / 2.0, h / 2.0 - 0.5, ACCENT if pressed else (150, 154, 160))


@Artwork.draws("led_levmatchgainactive.png")
def draw_gain_led(ctx, i, n, w, h, name):
    # A round lamp centred on the freeze button's row: a tall bar this narrow at the
    # editor's edge reads as a button cut off by the edge.
    cx, cy, r = w / 2.0, h / 2.0, w / 2.0 - 0.25
    rgb(ctx, (255, 255, 255) if i == 1 else (48, 51, 57))
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.fill()
    rgb(ctx, HIGHLIGHT if i == 1 else (30, 32, 36))
    ctx.arc(cx, cy, r - 1, 0, 2 * math.pi)
    ctx.fill()


@Artwork.draws("link.png")
def draw_link(ctx, i, n, w, h, name):
    dual = i == 1
    cy = 9.5
    ctx.set_line_width(1.6)
    if dual:
        # Two gains: the link opens.
        rgb(ctx, ACCENT)
        rrect(ctx, 4, cy - 3.5, 10, 7, 3.5)
        ctx.stroke()
        rrect(ctx, 16, cy - 3.5, 10, 7, 3.5)
        ctx.stroke()
    else:
        rgb(ctx, (150, 154, 160))
        rrect(ctx, 6, cy - 3.5, 11, 7, 3.5)
        ctx.stroke()
        rrect(ctx, 13, cy - 3.5, 11, 7, 3.5)
        ctx.stroke()


@Artwork.draws("levmatch.png")
def draw_levmatch(ctx, i, n, w, h, name):
    # "Lite" is dropped: the full texts do not fit the 70 px the column leaves.
    shown = [t.replace("Levmatch Lite", "Levmatch") for t in LEVMATCH]
    selector(ctx, w, h, shown, i, size=10.5, face=CONDENSED, colour=TEXT if i == 0 else ACCENT)


# ---------------------------------------------------------------------------------------
# Display corners and the curve switches.

def corner_button_base(ctx, w, h, lit):
    box(ctx, 0, 0, w, h, 3, (0, 0, 0), alpha=0.55)
    if lit:
        box(ctx, 0, 0, w, h, 3, (255, 255, 255), alpha=0.10)


@Artwork.draws("resize_button.png")
def draw_view_size(ctx, i, n, w, h, name):
    large = i == 1
    corner_button_base(ctx, w, h, large)
    colour = ACCENT if large else (176, 180, 186)
    ctx.set_line_width(1.3)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    rgb(ctx, colour)
    # Arrows out to the corners for "enlarge", in to the centre for "back to compact".
    for sx, sy in ((1, -1), (-1, 1)):
        cx, cy = w / 2.0, h / 2.0
        tip = (cx + 4.5 * sx, cy + 4.5 * sy) if not large else (cx + 1 * sx, cy + 1 * sy)
        tail = (cx + 1 * sx, cy + 1 * sy) if not large else (cx + 4.5 * sx, cy + 4.5 * sy)
        ctx.move_to(*tail)
        ctx.line_to(*tip)
        ctx.stroke()
        hx = -sx if not large else sx
        hy = -sy if not large else sy
        ctx.move_to(tip[0] + 3 * hx, tip[1])
        ctx.line_to(*tip)
        ctx.line_to(tip[0], tip[1] + 3 * hy)
        ctx.stroke()


@Artwork.draws("setup_button.png")
def draw_options_button(ctx, i, n, w, h, name):
    hovered = i == 1
    corner_button_base(ctx, w, h, hovered)
    colour = HIGHLIGHT if hovered else (176, 180, 186)
    for k, knob_x in enumerate((10, 5.5, 9)):
        y = 4.5 + 3.5 * k
        line(ctx, 3, y, w - 3, y, colour, 1.0, alpha=0.8)
        rgb(ctx, colour)
        ctx.arc(knob_x, y, 1.6, 0, 2 * math.pi)
        ctx.fill()


@Artwork.draws("filtercurve_ovl.png")
def draw_curve_overlay(ctx, i, n, w, h, name):
    text(ctx, "Curves", 0, 0, 709 - 624 - 6, h, LABEL_SIZE, LABEL, align="r")


def curve_switch(ctx, w, h, letter, colour, on):
    if on:
        box(ctx, 1, 1, w - 2, h - 2, 3, colour)
        text(ctx, letter, 1, 1, w - 2, h - 2, 9, (16, 17, 19), face=ROBOTO, bold=True)
    else:
        box(ctx, 1, 1, w - 2, h - 2, 3, CONTROL, CONTROL_EDGE)
        text(ctx, letter, 1, 1, w - 2, h - 2, 9, mix(DIM, colour, 0.25), face=ROBOTO, bold=True)


for _key, _letter in (("all", "A"), ("left", "L"), ("right", "R"), ("mid", "M"), ("side", "S")):
    def _draw(ctx, i, n, w, h, name, _key=_key, _letter=_letter):
        curve_switch(ctx, w, h, _letter, CURVE_COLOURS[_key], i == 1)
    Artwork.draws("showcurve%s.png" % _key)(_draw)


# ---------------------------------------------------------------------------------------
# Band strip.

@Artwork.draws("bottom_ovl.png")
def draw_bottom_overlay(ctx, i, n, w, h, name):
    oy = 452
    rgb(ctx, STRIP)
    ctx.paint()
    line(ctx, 0, 0.5, w, 0.5, GRID)
    rows = [("Band", 458, 16), ("Type", 476, 22), ("Channel", 500, 22), ("Slope", 524, 22),
            ("Freq", 553, 22), ("Gain", 577, 22), ("Q", 601, 22)]
    for name, y, rh in rows:
        text(ctx, name, 2, y - oy, 55, rh, LABEL_SIZE, LABEL, align="r")


@Artwork.draws("bandframe.png")
def draw_band_frame(ctx, i, n, w, h, name):
    selected = i == 1
    card = (27, 28, 32) if selected else (23, 24, 27)
    edge = ACCENT if selected else (33, 35, 39)
    box(ctx, 0, 1, w - 1, h - 2, 4, card, edge)
    # Wells of the frequency, gain and Q fields (rows 553, 577 and 601 of the editor).
    for y in (101, 125, 149):
        well(ctx, 2, y, w - 4, 22)


@Artwork.draws("simple_knob.png")
def draw_active(ctx, i, n, w, h, name):
    # The control writes the band number over it: black when on, grey when off.
    if i == 1:
        box(ctx, 0, 0, w, h, 3, ACCENT, (255, 212, 110))
    else:
        box(ctx, 0, 0, w, h, 3, CONTROL, CONTROL_EDGE)


@Artwork.draws("solo_knob.png")
def draw_solo(ctx, i, n, w, h, name):
    if i == 1:
        box(ctx, 0, 0, w, h, 3, SOLO)
        text(ctx, "S", 0, 0, w, h, 8.5, (14, 20, 30), face=ROBOTO, bold=True)
    else:
        box(ctx, 0, 0, w, h, 3, CONTROL, CONTROL_EDGE)
        text(ctx, "S", 0, 0, w, h, 8.5, DIM, face=ROBOTO, bold=True)


def band_selector_box(ctx, w, h):
    box(ctx, 1, 0, w - 1, h, 3, CONTROL, CONTROL_EDGE)


@Artwork.draws("filter_selector.png")
def draw_filter_type(ctx, i, n, w, h, name):
    family, shape = FILTER_TYPES[i].split(" - ")
    band_selector_box(ctx, w, h)
    # The family letter, set off by a rule, keeps A and D apart at a glance.
    text(ctx, family, 2, 0, 9, h, 9, (170, 140, 70) if family == "A" else (100, 150, 190),
         face=ROBOTO, bold=True)
    line(ctx, 11.5, 5, 11.5, h - 5, CONTROL_EDGE)
    shapes = [t.split(" - ")[1] for t in FILTER_TYPES]
    size = fitting_size(ctx, shapes, w - 15, CONDENSED, 11, 10)
    text(ctx, shape, 13, 0, w - 15, h, size, TEXT, face=CONDENSED)


@Artwork.draws("filter_source.png")
def draw_channel(ctx, i, n, w, h, name):
    band_selector_box(ctx, w, h)
    text(ctx, CHANNELS[i], 3, 0, w - 5, h, 11, TEXT, face=ROBOTO)


@Artwork.draws("selector_slope.png")
def draw_slope(ctx, i, n, w, h, name):
    band_selector_box(ctx, w, h)
    value = SLOPES[i].strip()
    font(ctx, ROBOTO, 11)
    a = ctx.text_extents(value).x_advance
    font(ctx, CONDENSED, 8.5)
    b = ctx.text_extents("/oct").x_advance
    x = 1 + (w - 1 - (a + 1 + b)) / 2.0
    text(ctx, value, x, 0, a, h, 11, TEXT, face=ROBOTO, align="l")
    text(ctx, "/oct", x + a + 1, 0, b, h, 8.5, LABEL, face=CONDENSED, align="l")


# ---------------------------------------------------------------------------------------
# Output.

def check_fonts():
    missing = []
    for (face, bold), path in FONT_FILES.items():
        pattern = face + (":bold" if bold else ":regular")
        got = subprocess.run(["fc-match", "-f", "%{file}", pattern], capture_output=True,
                             text=True).stdout.strip()
        if got != path:
            missing.append("%s -> %s (want %s)" % (pattern, got or "nothing", path))
    if missing:
        sys.exit("make_artwork: fonts not found as expected (run tools/setup.sh):\n  " +
                 "\n  ".join(missing))


def render(name, frames, w, h, scale):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w * scale, h * frames * scale)
    ctx = cairo.Context(surface)
    options = cairo.FontOptions()
    options.set_antialias(cairo.ANTIALIAS_GRAY)
    options.set_hint_style(cairo.HINT_STYLE_NONE)
    options.set_hint_metrics(cairo.HINT_METRICS_OFF)
    ctx.set_font_options(options)
    draw = Artwork.drawers[name]
    for i in range(frames):
        ctx.save()
        ctx.scale(scale, scale)
        ctx.translate(0, i * h)
        ctx.rectangle(0, 0, w, h)
        ctx.clip()
        draw(ctx, i, frames, w, h, name)
        ctx.restore()
    surface.flush()
    return surface


def file_names(name):
    stem = name[:-len(".png")]
    return [(name, 1), (stem + "@2x.png", 2)]


def png_bytes(surface):
    out = io.BytesIO()
    surface.write_to_png(out)
    return out.getvalue()


def surface_pixels(surface):
    return surface.get_width(), surface.get_height(), bytes(surface.get_data())


def pixels(data):
    return surface_pixels(cairo.ImageSurface.create_from_png(io.BytesIO(data)))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=os.path.join(root, "resources"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()

    names = [row[0] for row in ARTWORK]
    assert len(set(names)) == len(names), "a file is listed twice"
    assert set(names) == set(Artwork.drawers), "every file needs exactly one drawer"
    check_fonts()

    if not args.check:
        os.makedirs(args.out, exist_ok=True)
    differ = []
    for name, frames, w, h, _why in ARTWORK:
        for file_name, scale in file_names(name):
            surface = render(name, frames, w, h, scale)
            path = os.path.join(args.out, file_name)
            if args.check:
                if not os.path.exists(path):
                    differ.append(file_name + " (missing)")
                else:
                    with open(path, "rb") as f:
                        stored = pixels(f.read())
                    # The drawn pixels as they are first; through a PNG only when they
                    # differ, since storing rounds the colour of a pixel that is not opaque.
                    if stored != surface_pixels(surface) and stored != pixels(png_bytes(surface)):
                        differ.append(file_name)
            else:
                with open(path, "wb") as f:
                    f.write(png_bytes(surface))
    for s, advance, room in TOO_WIDE:
        print("make_artwork: text %r is %.1f px wide in %d px" % (s, advance, room), file=sys.stderr)
    if differ:
        print("make_artwork: differs from the generator (run tools/make_artwork.py): " +
              ", ".join(differ), file=sys.stderr)
        return 1
    if not args.check:
        print("make_artwork: wrote %d files to %s" % (2 * len(ARTWORK), args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
