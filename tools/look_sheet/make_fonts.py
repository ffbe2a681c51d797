#!/usr/bin/python3
"""Makes the packaged fonts in data/assets/fonts/ (run with Debian's python3-fonttools).

Sources (fetch the npm ones with `npm pack NAME@VERSION` and unpack each into a
folder named after its tarball, inside the folder given as the first argument):
  @expo-google-fonts/lexend@0.4.1         400Regular/Lexend_400Regular.ttf   -> Lexend.ttf
  @expo-google-fonts/pixelify-sans@0.4.2  400Regular/PixelifySans_400Regular.ttf
                                                                             -> VelloranPixel.ttf
  fonts-dejavu-core (Debian)              DejaVuSans.ttf                     -> DejaVuSans.ttf
                                          its symbol blocks, renamed         -> PlainSymbols.ttf

The pixel font is Pixelify Sans Regular made into a true pixel font:
  - one whole TrueType file (every table from the same font, no joined subsets);
  - no ligature substitutions: a pixel font draws each letter as itself, and
    Qt 6.4 can't switch ligatures off for one font;
  - its squares laid on an exact grid of 100 units in an em of 1100, so at
    11, 22, 33... pixels every square is one, two, three... whole pixels (the
    source's squares are 101 units at a pitch of about 90.5, so they bled
    into a third pixel at some positions); the few half squares (R's leg,
    the comma, the quotes) are whole from 22 pixels on;
  - 0, 5, B and C drawn anew on that grid: the source draws its 0 exactly as
    its O, and its 5, B and C one or two squares away from S, 8 and O (our
    zero is slashed);
  - no hinting (the grid is the hinting) and a name of its own, as a changed
    font should carry.
"""
import math
import os
import shutil
import sys

from fontTools import subset
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.scaleUpem import scale_upem

src = sys.argv[1] if len(sys.argv) > 1 else "/tmp/fonts"
out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "../../data/assets/fonts")
dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

shutil.copy(os.path.join(src, "expo-google-fonts-lexend-0.4.1/package/400Regular/Lexend_400Regular.ttf"),
            os.path.join(out, "Lexend.ttf"))

# ---- The pixel font ----

PIXELIFY = os.path.join(src, "expo-google-fonts-pixelify-sans-0.4.2/package")
SOURCE_PITCH = 90.5   # the source's squares, in its 1000-unit em (fitted over its ASCII glyphs)
PITCH = 100           # ours
EM_SQUARES = 11       # squares to an em: the font is whole at 11, 22, 33... pixels
LIGATURE = 4          # GSUB lookup type
EXTENSION = 7


def ligature_free(font):
    """Drops every ligature lookup from the font's features (an extension
    lookup counts by what it wraps), and the features left empty."""
    gsub = font["GSUB"].table

    def is_ligature(lookup):
        kind = lookup.LookupType
        if kind == EXTENSION and lookup.SubTable:
            kind = lookup.SubTable[0].ExtensionLookupType
        return kind == LIGATURE

    dropped = {i for i, lookup in enumerate(gsub.LookupList.Lookup) if is_ligature(lookup)}
    kept_features = []
    for record in gsub.FeatureList.FeatureRecord:
        record.Feature.LookupListIndex = [i for i in record.Feature.LookupListIndex if i not in dropped]
        record.Feature.LookupCount = len(record.Feature.LookupListIndex)
        kept_features.append(record)
    return sorted({r.FeatureTag for r in kept_features if r.Feature.LookupCount > 0})


def snapped(values, bleed):
    """The values laid on the grid, when they sit on it (each a square's start,
    or its end with the source's bleed), or None. A few glyphs (R's leg, the
    comma, the quotes) step by half squares, so the lines are half a square
    apart; the grid's phase is the glyph's own."""
    step = PITCH // 2
    best = None
    for phase in range(step):
        moved, worst = [], 0.0
        for v in values:
            k = math.floor((v - phase) / step)
            rest = v - phase - k * step
            # A start sits on a line; an end one bleed past it.
            candidates = [(abs(rest), k), (abs(rest - bleed), k), (abs(rest - step), k + 1),
                          (abs(rest - step - bleed), k + 1)]
            err, line = min(candidates)
            worst = max(worst, err)
            moved.append(phase + line * step)
        if best is None or worst < best[0]:
            best = (worst, moved)
    return best[1] if best[0] <= 0.2 * step else None


def lay_on_grid(font):
    """Every square-built glyph laid on the exact grid; the others (curves, and
    symbols drawn off it) stay as they were, scaled."""
    glyf = font["glyf"]
    bleed = 10.5 * PITCH / SOURCE_PITCH
    kept = []
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        if glyph.isComposite() or glyph.numberOfContours <= 0:
            continue
        coords, ends, flags = glyph.getCoordinates(glyf)
        if not all(f & 1 for f in flags):  # curves: no pixels here
            kept.append(name)
            continue
        xs = snapped([p[0] for p in coords], bleed)
        ys = snapped([p[1] for p in coords], bleed)
        if xs is None or ys is None:
            kept.append(name)
            continue
        pen = TTGlyphPen(None)
        start = 0
        for end in ends:
            points = []
            for i in range(start, end + 1):
                p = (int(round(xs[i])), int(round(ys[i])))
                if not points or points[-1] != p:
                    points.append(p)
            while len(points) > 1 and points[0] == points[-1]:
                points.pop()
            if len(points) >= 3:
                pen.moveTo(points[0])
                for p in points[1:]:
                    pen.lineTo(p)
                pen.closePath()
            start = end + 1
        new = pen.glyph()
        new.recalcBounds(glyf)
        glyf[name] = new
    return kept


# Glyphs drawn anew, square by square (five across, seven up, the top row
# first), where the source draws two characters one square apart or alike:
# its 0 is its O, its C is an O less one square, its B an 8 plus one, and its
# 5 an S with a kink.
REDRAWN = {
    "0": [".###.",
          "#...#",
          "#..##",
          "#.#.#",
          "##..#",
          "#...#",
          ".###."],
    "5": ["#####",
          "#....",
          "#....",
          "####.",
          "....#",
          "#...#",
          ".###."],
    "B": ["####.",
          "#...#",
          "#...#",
          "####.",
          "#...#",
          "#...#",
          "####."],
    "C": [".###.",
          "#...#",
          "#....",
          "#....",
          "#....",
          "#...#",
          ".###."],
}


def redraw(font):
    """Each glyph of REDRAWN drawn in the box its source glyph filled: one
    rectangle per run of squares in a row."""
    glyf = font["glyf"]
    cmap = font.getBestCmap()
    for char, rows in REDRAWN.items():
        name = cmap[ord(char)]
        old = glyf[name]
        old.recalcBounds(glyf)
        assert old.xMax - old.xMin == 5 * PITCH and old.yMax - old.yMin == 7 * PITCH, char
        pen = TTGlyphPen(None)
        for r, row in enumerate(rows):
            y0 = old.yMin + (len(rows) - 1 - r) * PITCH
            c = 0
            while c < len(row):
                if row[c] != "#":
                    c += 1
                    continue
                run = c
                while run < len(row) and row[run] == "#":
                    run += 1
                x0, x1 = old.xMin + c * PITCH, old.xMin + run * PITCH
                # Clockwise: filled.
                pen.moveTo((x0, y0))
                pen.lineTo((x0, y0 + PITCH))
                pen.lineTo((x1, y0 + PITCH))
                pen.lineTo((x1, y0))
                pen.closePath()
                c = run
        new = pen.glyph()
        new.recalcBounds(glyf)
        glyf[name] = new


def rename(font, family, postscript):
    names = {1: family, 3: f"1.000;VELLORAN;{postscript}", 4: family, 6: postscript, 16: family, 25: postscript}
    table = font["name"]
    for record in list(table.names):
        if record.nameID in names:
            table.setName(names[record.nameID], record.nameID, record.platformID, record.platEncID, record.langID)
    table.setName("Pixelify Sans Regular by the Pixelify Sans Project Authors, laid on an exact pixel grid, "
                  "with a dotted zero and no ligatures, for Velloran.", 10, 3, 1, 0x409)


# Fixed stamps: the same sources make the same file.
pixel = TTFont(os.path.join(PIXELIFY, "400Regular/PixelifySans_400Regular.ttf"), recalcTimestamp=False)
features = ligature_free(pixel)
options = subset.Options()
options.layout_features = features
options.name_IDs = ["*"]
options.name_languages = ["*"]
options.notdef_outline = True
options.hinting = False
options.glyph_names = True
sub = subset.Subsetter(options)
sub.populate(unicodes=pixel.getBestCmap().keys())
sub.subset(pixel)
for lookup in pixel["GSUB"].table.LookupList.Lookup:
    assert lookup.LookupType != LIGATURE, "a ligature lookup is left"

scale_upem(pixel, round(1000 * PITCH / SOURCE_PITCH))
left = lay_on_grid(pixel)
redraw(pixel)
pixel["head"].unitsPerEm = PITCH * EM_SQUARES
if "gasp" in pixel:
    del pixel["gasp"]
rename(pixel, "Velloran Pixel", "VelloranPixel-Regular")
pixel.save(os.path.join(out, "VelloranPixel.ttf"))
shutil.copy(os.path.join(PIXELIFY, "LICENSE_FONT"), os.path.join(out, "PixelifySans-OFL.txt"))
print(f"pixel font: {len(left)} glyphs left off the grid (symbols drawn freely): {' '.join(left)}")

# ---- DejaVu and the plain symbols ----

shutil.copy(dejavu, os.path.join(out, "DejaVuSans.ttf"))

# Plain (text, never emoji) forms of the symbols the game prints: suits,
# arrows, checks and crosses, stars, shapes, maths signs.
ranges = [(0x20, 0x7E), (0xD7, 0xD7), (0xF7, 0xF7), (0x2022, 0x2022), (0x2026, 0x2026),
          (0x2039, 0x203A), (0x2116, 0x2116), (0x2190, 0x21FF), (0x2200, 0x22FF), (0x2300, 0x23FF),
          (0x2500, 0x257F), (0x25A0, 0x25FF), (0x2600, 0x26FF), (0x2700, 0x27BF), (0x27F0, 0x27FF),
          (0x2900, 0x297F), (0x2B00, 0x2BFF)]
options = subset.Options()
options.layout_features = ["*"]
options.name_IDs = ["*"]
options.notdef_outline = True
font = TTFont(dejavu)
sub = subset.Subsetter(options)
sub.populate(unicodes=[u for a, b in ranges for u in range(a, b + 1)])
sub.subset(font)
# A changed font may not carry the original's names (its licence asks so).
names = {1: "Velloran Plain Symbols", 3: "Velloran Plain Symbols", 4: "Velloran Plain Symbols",
         6: "VelloranPlainSymbols", 16: "Velloran Plain Symbols"}
for record in font["name"].names:
    if record.nameID in names:
        record.string = names[record.nameID]
font.save(os.path.join(out, "PlainSymbols.ttf"))
print("fonts written to", os.path.abspath(out))
