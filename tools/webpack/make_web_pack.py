#!/usr/bin/python3
"""Makes the browser's asset pack from a pack folder (the generated one, or a studio's).

Usage: make_web_pack.py SOURCE DEST TEXTS_JSON [--pictures keep|lossless|reduce] [--jobs N]

Copies every file of the pack in SOURCE to DEST (dot files and the font map stay behind) and
writes DEST/fonts/ with a font map naming them: for each font name of SOURCE's map, the first
listed file that fontTools reads, cut to the glyphs of the texts TEXTS_JSON lists for that
name (label-texts' output; the fallback name "*" and names without texts get every listed
text). Pair kerning from the face's OpenType layout goes into a legacy 'kern' table (a face
without layout kerning keeps its own legacy table) and the layout tables are dropped: the
engine's text layout kerns a face by its layout's 'kern' pairs where it has them and by the
legacy table otherwise, so the cut face spaces the glyphs as the full face does.

--pictures says what happens to PNG pictures: `keep` copies them (the default, for the
generated pack, whose pictures are made small where they are drawn), `lossless` recompresses
each with optipng and keeps the smaller file (the pixels stay exactly the same), `reduce` also
lets pngquant reduce a picture to 256 colours where it keeps the picture's look and makes it
smaller. Sounds are told by their content: WAV (and AIFF, VOC), MP3 and Ogg Vorbis are what
the browser's SDL_mixer decodes and are copied; FLAC is converted to Ogg Vorbis under the same
name (the game tells a sound's format from its content); a sound in another format (Ogg
Opus, MIDI, tracker modules) stops the run with a line naming the file. --jobs runs that
many pictures and sounds at once. The same inputs give the same bytes.
"""

import json
import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from fontTools import subset
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0

FONT_MAP = "fonts.txt"


def read_font_map(source):
    """Font names in order of first appearance, each with its candidate files."""
    names = {}
    with open(os.path.join(source, FONT_MAP), encoding="utf-8") as lines:
        for line in lines:
            line = line.strip()
            if not line or line.startswith("#") or "=" not in line:
                continue
            name, file = (part.strip() for part in line.split("=", 1))
            if not name or not file:
                continue
            if not os.path.isabs(file):
                file = os.path.join(source, file)
            names.setdefault(name, []).append(file)
    return names


def first_readable(files):
    for file in files:
        try:
            TTFont(file, lazy=True).close()
            return file
        except Exception:  # a missing or broken file: the next one is tried
            continue
    return None


def pair_kerning(font, glyphs):
    """Horizontal pair adjustments among `glyphs` from the 'kern' feature's pair lookups."""
    pairs = {}
    if "GPOS" not in font:
        return pairs
    table = font["GPOS"].table
    if table.FeatureList is None or table.LookupList is None:
        return pairs
    lookups = sorted({index for record in table.FeatureList.FeatureRecord
                      if record.FeatureTag == "kern"
                      for index in record.Feature.LookupListIndex})
    for index in lookups:
        lookup = table.LookupList.Lookup[index]
        done = set()  # within a lookup, the first subtable that covers a pair decides it
        for st in lookup.SubTable:
            kind = lookup.LookupType
            if kind == 9:  # an extension: the real subtable is inside
                kind, st = st.ExtensionLookupType, st.ExtSubTable
            if kind != 2:
                continue
            covered = st.Coverage.glyphs
            for left in sorted(glyphs & set(covered)):
                for right in sorted(glyphs):
                    if (left, right) in done:
                        continue
                    value = adjustment(st, left, right, covered)
                    if value is None:
                        continue
                    done.add((left, right))
                    pairs[(left, right)] = pairs.get((left, right), 0) + value
    return {pair: value for pair, value in pairs.items() if value}


def adjustment(st, left, right, covered):
    """The first glyph's advance change for the pair, or None when the subtable has no rule."""
    if st.Format == 1:
        pair_set = st.PairSet[covered.index(left)]
        for record in pair_set.PairValueRecord:
            if record.SecondGlyph == right:
                return getattr(record.Value1, "XAdvance", 0) if record.Value1 else 0
        return None
    if st.Format == 2:
        class1 = st.ClassDef1.classDefs.get(left, 0)
        class2 = st.ClassDef2.classDefs.get(right, 0)
        record = st.Class1Record[class1].Class2Record[class2]
        return getattr(record.Value1, "XAdvance", 0) if record.Value1 else 0
    return None


def cut(file, text, out):
    font = TTFont(file, recalcTimestamp=False)
    cmap = font.getBestCmap()
    glyphs = {cmap[ord(ch)] for ch in text if ord(ch) in cmap}
    kerning = pair_kerning(font, glyphs)
    options = subset.Options()
    options.layout_features = []
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "DSIG", "FFTM"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    # A face with layout kerning is kerned by that alone, never by its legacy table, so the
    # layout's pairs replace it. A face without keeps its own legacy table, cut with the glyphs.
    if kerning:
        kern = newTable("kern")
        kern.version = 0
        table = KernTable_format_0()
        table.version = 0
        table.coverage = 1  # horizontal
        table.format = 0
        table.kernTable = dict(sorted(kerning.items()))
        kern.kernTables = [table]
        font["kern"] = kern
    font.save(out)
    font.close()


PNG_MAGIC = b"\x89PNG\r\n\x1a\n"


def sound_kind(head):
    """What the browser makes of a file's first bytes: 'plays', 'convert', 'refuse' or None
    (not a sound)."""
    if head[:4] == b"RIFF" and head[8:12] == b"WAVE":
        return "plays"
    if head[:4] == b"FORM" and head[8:12] in (b"AIFF", b"AIFC"):
        return "plays"
    if head.startswith(b"Creative Voice File"):
        return "plays"
    if head[:3] == b"ID3" or (len(head) > 1 and head[0] == 0xFF and head[1] & 0xE0 == 0xE0):
        return "plays"
    if head[:4] == b"OggS":
        return "plays" if b"\x01vorbis" in head else "refuse"
    if head[:4] == b"fLaC":
        return "convert"
    if head[:4] == b"MThd" or head[1080:1084] in (b"M.K.", b"M!K!", b"4CHN", b"8CHN"):
        return "refuse"
    return None


def recompress_png(path, reduce):
    """Replaces the PNG at `path` by the smallest of itself, its lossless recompression and
    (with `reduce`) its reduction to 256 colours; returns a line for the log or None."""
    sources = [path]
    if reduce:
        reduced = path + ".reduced"
        subprocess.run(["pngquant", "--quality=85-100", "--speed", "3", "--skip-if-larger",
                        "--force", "--output", reduced, "--", path],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if os.path.exists(reduced):
            sources.append(reduced)
    note = None
    made = sources[1:]
    for source in sources:
        packed = source + ".packed"
        done = subprocess.run(["optipng", "-quiet", "-o2", "-out", packed, "--", source],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if os.path.exists(packed):
            made.append(packed)
        elif done.returncode != 0 and source == path:
            note = f"{os.path.basename(path)}: optipng could not read it; copied as it is"
    best, best_size = path, os.path.getsize(path)
    for candidate in made:
        if os.path.getsize(candidate) < best_size:
            best, best_size = candidate, os.path.getsize(candidate)
    if best != path:
        os.replace(best, path)
    for candidate in made:
        if candidate != best:
            os.remove(candidate)
    return note


def convert_sound(path):
    """Converts the FLAC sound at `path` to Ogg Vorbis under the same name; raises
    ValueError, naming the file, when it cannot."""
    ogg = path + ".ogg"
    done = subprocess.run(["oggenc", "-Q", "-q", "6", "-o", ogg, "--", path],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0 or not os.path.exists(ogg):
        if os.path.exists(ogg):
            os.remove(ogg)
        raise ValueError(f"{os.path.basename(path)}: could not be converted to Ogg Vorbis")
    os.replace(ogg, path)
    return None


def prepare_files(dest, names, pictures, jobs):
    """Recompresses the pictures and converts the sounds of `names` in `dest`; returns the
    lines that stop the run."""
    tasks = []
    refused = []
    for name in names:
        path = os.path.join(dest, name)
        with open(path, "rb") as f:
            head = f.read(2048)
        if head.startswith(PNG_MAGIC):
            if pictures != "keep":
                tasks.append((recompress_png, path, pictures == "reduce"))
            continue
        kind = sound_kind(head)
        if kind == "convert":
            tasks.append((convert_sound, path))
        elif kind == "refuse":
            refused.append(f"{name}: a sound format the browser's build does not decode; "
                           "save it as Ogg Vorbis, MP3 or WAV")
    def run(task):
        try:
            note = task[0](*task[1:])
            if note:
                print(f"make_web_pack: {note}", file=sys.stderr)
            return None
        except ValueError as stop:
            return str(stop)

    with ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        stops = [line for line in pool.map(run, tasks) if line]
    return refused + stops


def main(argv):
    positional = []
    pictures = "keep"
    jobs = 1
    i = 1
    while i < len(argv):
        if argv[i] in ("--pictures", "--jobs") and i + 1 < len(argv):
            if argv[i] == "--pictures":
                pictures = argv[i + 1]
            else:
                jobs = int(argv[i + 1]) if argv[i + 1].isdigit() else 0
            i += 2
        else:
            positional.append(argv[i])
            i += 1
    if len(positional) != 3 or pictures not in ("keep", "lossless", "reduce") or jobs < 1:
        sys.stderr.write(__doc__)
        return 2
    source, dest, texts_file = positional
    with open(texts_file, encoding="utf-8") as f:
        groups = json.load(f)["fonts"]
    texts = {}
    for group in groups:
        texts[group["font"]] = texts.get(group["font"], "") + "".join(group["texts"])
    every_text = "".join(texts.values())

    if os.path.exists(dest):
        shutil.rmtree(dest)
    os.makedirs(os.path.join(dest, "fonts"))
    copied = []
    for entry in sorted(os.listdir(source)):
        path = os.path.join(source, entry)
        if entry.startswith(".") or entry == FONT_MAP or not os.path.isfile(path):
            continue
        shutil.copyfile(path, os.path.join(dest, entry))
        copied.append(entry)
    stops = prepare_files(dest, copied, pictures, jobs)
    if stops:
        for line in stops:
            print(f"make_web_pack: {line}", file=sys.stderr)
        return 1

    # One cut per face file, with the glyphs of every name that uses it.
    chosen = {}
    for name, files in read_font_map(source).items():
        file = first_readable(files)
        if file is None:
            print(f"make_web_pack: no readable font for '{name}'", file=sys.stderr)
            continue
        chosen[name] = file
    if "*" not in chosen:
        print("make_web_pack: no fallback font ('*'); text may not be drawn", file=sys.stderr)
    glyphs_of = {}
    for name, file in chosen.items():
        wanted = texts.get(name) if name != "*" else None
        glyphs_of[file] = glyphs_of.get(file, "") + (wanted if wanted else every_text)
    lines = ["# font name = font file in this folder, cut to the glyphs the game draws"]
    for name, file in chosen.items():
        lines.append(f"{name} = fonts/{os.path.basename(file)}")
    for file, text in glyphs_of.items():
        unique = "".join(sorted(set(text)))
        cut(file, unique, os.path.join(dest, "fonts", os.path.basename(file)))
    with open(os.path.join(dest, FONT_MAP), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
