#!/usr/bin/env python3
"""Builds the editor's six embedded fonts from the npm font packages.

Archivo comes as one variable font (weight and width axes); the editor wants three fixed
faces of it, cut here with fontTools' instancer and renamed so that each face says what it
is. IBM Plex Mono comes as static TrueType files and is copied unchanged. Every face is
checked for the characters the editor draws, and each family's licence is written beside
its fonts.

usage: make_fonts.py <node_modules folder> <output folder>
"""

import shutil
import sys
from pathlib import Path

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

ARCHIVO_PACKAGE = "@fontsource-variable/archivo"
PLEX_PACKAGE = "@expo-google-fonts/ibm-plex-mono"

# (output file, weight, width axis, width class, typographic family, style)
ARCHIVO_FACES = [
    ("Archivo_Medium.ttf", 500, 100.0, 5, "Archivo", "Medium"),
    ("Archivo_SemiBold112.ttf", 600, 112.5, 6, "Archivo SemiExpanded", "SemiBold"),
    ("Archivo_ExtraBold125.ttf", 800, 125.0, 7, "Archivo Expanded", "ExtraBold"),
]

# (output file, file in the package)
PLEX_FACES = [
    ("IBMPlexMono_Regular.ttf", "400Regular/IBMPlexMono_400Regular.ttf"),
    ("IBMPlexMono_SemiBold.ttf", "600SemiBold/IBMPlexMono_600SemiBold.ttf"),
    ("IBMPlexMono_Bold.ttf", "700Bold/IBMPlexMono_700Bold.ttf"),
]

# Printable ASCII plus what the preset bar draws beyond it: the middle dot of the bank
# labels, the ellipsis of "Save as…" and the arrows of the browser's keyboard hint.
REQUIRED = [chr(c) for c in range(0x20, 0x7F)] + ["\u00B7", "\u2026", "\u2191", "\u2193"]


def check_characters(font, label):
    cmap = font.getBestCmap()
    missing = [c for c in REQUIRED if ord(c) not in cmap]
    if missing:
        sys.exit(f"{label} lacks {', '.join(f'U+{ord(c):04X}' for c in missing)}")


def set_names(font, family, style):
    """Names a fixed instance as a face of its own: legacy family "<family> <style>" with
    style Regular (so that every face stays selectable in style-linking applications), and
    the typographic family and style beside it."""
    name = font["name"]
    version = name.getDebugName(5) or "Version 1.0"
    full = f"{family} {style}"
    postscript = f"{family.replace(' ', '')}-{style}"
    # Drop the variable font's axis and instance names and every old naming record.
    keep = {0, 7, 8, 9, 11, 12, 13, 14}
    name.names = [n for n in name.names if n.nameID in keep]
    for name_id, text in ((1, full), (2, "Regular"), (3, f"{version.split()[-1]};ZORVEL;{postscript}"),
                          (4, full), (5, version), (6, postscript), (16, family), (17, style)):
        name.setName(text, name_id, 3, 1, 0x409)
        name.setName(text, name_id, 1, 0, 0)


def make_archivo(source, out_dir):
    for file_name, weight, width, width_class, family, style in ARCHIVO_FACES:
        font = TTFont(source, recalcTimestamp=False)
        font = instancer.instantiateVariableFont(font, {"wght": weight, "wdth": width})
        font.flavor = None
        for table in ("STAT",):
            if table in font:
                del font[table]
        os2 = font["OS/2"]
        os2.usWeightClass = weight
        os2.usWidthClass = width_class
        os2.fsSelection = (os2.fsSelection & ~0b0100001) | 0b1000000  # regular, not bold or italic
        font["head"].macStyle = 0
        set_names(font, family, style)
        check_characters(font, file_name)
        font.save(out_dir / file_name)


def make_plex(package, out_dir):
    for file_name, source in PLEX_FACES:
        path = package / source
        check_characters(TTFont(path), file_name)
        shutil.copyfile(path, out_dir / file_name)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    modules = Path(sys.argv[1])
    out_dir = Path(sys.argv[2])
    out_dir.mkdir(parents=True, exist_ok=True)

    archivo = modules / ARCHIVO_PACKAGE
    plex = modules / PLEX_PACKAGE
    make_archivo(archivo / "files" / "archivo-latin-wdth-normal.woff2", out_dir)
    make_plex(plex, out_dir)
    shutil.copyfile(archivo / "LICENSE", out_dir / "Archivo_LICENSE.txt")
    shutil.copyfile(plex / "LICENSE_FONT", out_dir / "IBMPlexMono_LICENSE.txt")


if __name__ == "__main__":
    main()
