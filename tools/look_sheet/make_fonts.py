#!/usr/bin/python3
"""Makes the packaged fonts in data/assets/fonts/ (run with Debian's python3-fonttools).

Sources (fetch them with `npm pack` into a folder given as the first argument):
  @expo-google-fonts/lexend      400Regular/Lexend_400Regular.ttf   -> Lexend.ttf
  @fontsource/pixelify-sans      files/pixelify-sans-{latin,latin-ext}-700-normal.woff
                                                                     -> PixelifySans-Bold.ttf
  fonts-dejavu-core (Debian)     DejaVuSans.ttf                     -> DejaVuSans.ttf
                                 its symbol blocks, renamed         -> PlainSymbols.ttf
"""
import os
import shutil
import sys

from fontTools import merge, subset
from fontTools.ttLib import TTFont

src = sys.argv[1] if len(sys.argv) > 1 else "/tmp/fonts"
out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "../../data/assets/fonts")
dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

shutil.copy(os.path.join(src, "expo-google-fonts-lexend-0.4.1/package/400Regular/Lexend_400Regular.ttf"),
            os.path.join(out, "Lexend.ttf"))

# Pixelify Sans comes split by script as WOFF; Qt wants one TrueType file.
pieces = []
for part in ("latin", "latin-ext"):
    font = TTFont(os.path.join(src, f"fontsource-pixelify-sans-5.3.1/package/files/pixelify-sans-{part}-700-normal.woff"))
    font.flavor = None
    path = os.path.join(src, f"pixelify-{part}.ttf")
    font.save(path)
    pieces.append(path)
merge.Merger().merge(pieces).save(os.path.join(out, "PixelifySans-Bold.ttf"))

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
