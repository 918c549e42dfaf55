#!/usr/bin/env python3
"""Builds a deterministic file tree for the Fyndra benchmarks.

Usage: make_corpus.py <dir> [--kind listing|text] [--files N] [--dirs D] [--seed S]

--kind listing: small ASCII filler files (for listing speed).
--kind text: word lines in ASCII, UTF-8 (with and without BOM), UTF-16 LE/BE
with BOM, LF / CR LF / lone CR line breaks, about 2 % binary files.

The same parameters always yield the same tree (names, nesting, sizes and
bytes). A finished tree is marked with <dir>/.corpus-done; a second call with
the same parameters returns at once.
"""

import argparse
import bisect
import json
import os
import random
import shutil
import sys
import time

# Bump when the layout or content rules change, so stale trees get rebuilt.
LAYOUT_VERSION = 1
DONE_MARKER = ".corpus-done"
PARTIAL_MARKER = ".corpus-partial"

WORDS = (
    "alpha beta gamma delta report data notes budget invoice summary draft final "
    "backup archive image photo scan letter config readme changelog index table "
    "chart meeting minutes plan project client server module test build release "
    "2019 2020 2021 2022 2023 2024 q1 q2 q3 q4 v1 v2 old new copy tmp"
).split()

# Non-ASCII stems keep the UTF-8 path handling honest.
UNICODE_STEMS = (
    "Übersicht", "Größe", "Bücher", "Straße", "Änderungen", "Öffnungszeiten",
    "café", "naïve", "résumé", "señor", "Ångström", "Zürich",
)

# Suffix patterns cover single, multiple and missing extensions.
SUFFIXES = (
    ".txt", ".log", ".md", ".csv", ".json", ".xml", ".cpp", ".h", ".py",
    ".pdf", ".jpg", ".png", ".zip", ".docx", ".ini", ".bak",
    ".2024.txt", ".tar.gz", ".tar.bz2", ".b.c.log", ".min.js", ".old.bak",
    "",  # no extension
)

DIR_STEMS = (
    "src", "docs", "Projekte", "Archiv", "Bilder", "Daten", "build", "lib",
    "tmp", "Berichte", "Kunden", "misc", "Ablage", "Vorlagen", "Export",
)


# --- content sources -------------------------------------------------------
# A content source turns (rng, file index) into the file's bytes. The listing
# corpus only needs cheap filler; richer sources (text in several encodings)
# can be added to CONTENT_KINDS without touching the layout code.

class AsciiFiller:
    """0-2 KiB slices of a fixed block of word lines; slicing keeps it fast."""

    MAX_SIZE = 2048

    def __init__(self, seed):
        rng = random.Random(seed ^ 0x5EED)
        lines = []
        size = 0
        while size < 128 * 1024:
            line = " ".join(rng.choice(WORDS) for _ in range(rng.randint(3, 12)))
            lines.append(line)
            size += len(line) + 1
        self.block = ("\n".join(lines) + "\n").encode("ascii")

    def content(self, rng, index):
        size = rng.randint(0, self.MAX_SIZE)
        start = rng.randrange(0, len(self.block) - self.MAX_SIZE)
        return self.block[start:start + size]


# Words for the text corpus. Umlauts only go into the non-ASCII encodings.
TEXT_WORDS_ASCII = (
    "der die das und oder nicht mit von auf fuer bei nach Messung Bericht Wert "
    "Daten Anlage Pruefung Ergebnis Abschnitt Tabelle Kunde Auftrag Rechnung "
    "Version Datei Ordner Zeile Spalte Woche Monat Jahr the and with from value "
    "limit report measure sample threshold result level check update status "
    "error warning info debug sensor pressure voltage current range alpha beta "
    "0 1 2 3 7 12 42 100 250 1024 2024 0.5 3.14 -1 ok"
).split()
TEXT_WORDS_UNICODE = (
    "Größe Übersicht Änderung Straße Maßnahme Prüfung Öl Bär schön müssen für "
    "über während grün Gebäude Füße Büro Lösung Zähler Schlüssel Gefäß "
    "Temperaturänderung naïve café Zürich"
).split()

# The bench word in the shapes the case and whole-word switches must tell
# apart; weights keep the exact spelling the most common.
GRENZ_FORMS = (
    ("Grenzwert", 8), ("grenzwert", 3), ("GRENZWERT", 2), ("Grenzwertig", 2),
    ("_Grenzwert", 1), ("Grenzwert_", 1), ("Grenzwerte", 2), ("(Grenzwert)", 1),
    ("grenzWERT", 1), ("Grenzwerts", 1), ("Grenzwer", 1),
)
GRENZ_FORMS_UNICODE = (("Grenzwertüberschreitung", 2), ("grenzwertnäher", 1))

TEXT_ENCODINGS = (
    # name, share, prefix, codec, unicode words allowed
    ("ascii", 0.38, b"", "ascii", False),
    ("utf8", 0.30, b"", "utf-8", True),
    ("utf8-bom", 0.10, b"\xef\xbb\xbf", "utf-8", True),
    ("utf16le-bom", 0.10, b"\xff\xfe", "utf-16-le", True),
    ("utf16be-bom", 0.10, b"\xfe\xff", "utf-16-be", True),
    ("binary", 0.02, None, None, False),
)


class TextMix:
    """Word lines in several encodings and line-break styles, some binary.

    Lines are cut from two fixed pools (ASCII / with umlauts) so building
    hundreds of megabytes stays fast and the result stays deterministic.
    """

    MAX_SMALL = 64 * 1024
    POOL_CHARS = 2 * 1024 * 1024

    def __init__(self, seed):
        rng = random.Random(seed ^ 0x7E47)
        forms = [f for f, w in GRENZ_FORMS for _ in range(w)]
        wide = forms + [f for f, w in GRENZ_FORMS_UNICODE for _ in range(w)]
        self.pools = {False: self._pool(rng, forms, False), True: self._pool(rng, wide, True)}
        self.counts = {name: 0 for name, *_ in TEXT_ENCODINGS}
        self.eol_counts = {"lf": 0, "crlf": 0, "mixed-cr": 0}
        self.bytes = 0

    def _pool(self, rng, forms, unicode):
        lines, ends, total = [], [], 0
        while total < self.POOL_CHARS:
            r = rng.random()
            if r < 0.04:
                line = ""
            elif r < 0.045:  # a few very long lines
                line = " ".join(self._word(rng, unicode) for _ in range(rng.randint(80, 300)))
            else:
                words = [self._word(rng, unicode) for _ in range(rng.randint(3, 16))]
                if rng.random() < 0.03:
                    words.insert(rng.randrange(len(words) + 1), rng.choice(forms))
                line = " ".join(words)
            total += len(line) + 1
            lines.append(line)
            ends.append(total)
        return lines, ends

    @staticmethod
    def _word(rng, unicode):
        if unicode and rng.random() < 0.2:
            return rng.choice(TEXT_WORDS_UNICODE)
        return rng.choice(TEXT_WORDS_ASCII)

    def _lines(self, rng, unicode, chars):
        """Consecutive pool lines (wrapping) holding about chars characters."""
        lines, ends = self.pools[unicode]
        out, got = [], 0
        i = rng.randrange(len(lines))
        while got < chars:
            start = ends[i - 1] if i else 0
            j = min(bisect.bisect_left(ends, start + chars - got, i), len(lines) - 1) + 1
            out.extend(lines[i:j])
            got += ends[j - 1] - start
            i = 0
        return out

    def _join(self, rng, lines):
        r = rng.random()
        if r < 0.60:
            self.eol_counts["lf"] += 1
            return "\n".join(lines) + "\n"
        if r < 0.95:
            self.eol_counts["crlf"] += 1
            return "\r\n".join(lines) + "\r\n"
        # Mostly CR LF with a few lone CRs, as old Mac tools leave behind.
        self.eol_counts["mixed-cr"] += 1
        parts = []
        for line in lines:
            parts.append(line)
            parts.append("\r" if rng.random() < 0.05 else "\r\n")
        return "".join(parts)

    def content(self, rng, index):
        size = int(self.MAX_SMALL * rng.random() ** 3)
        if rng.random() < 0.0008:
            size = rng.randint(1 << 20, 4 << 20)
        r = rng.random()
        for name, share, prefix, codec, unicode in TEXT_ENCODINGS:
            r -= share
            if r < 0:
                break
        self.counts[name] += 1
        if codec is None:
            size = max(size, 16)  # an empty file would not look binary
            data = bytearray(rng.randbytes(size))
            for _ in range(1 + size // 64):  # plenty of NULs, as in real binaries
                data[rng.randrange(size)] = 0
            if size > 64 and rng.random() < 0.5:
                pos = rng.randrange(size - 16)
                data[pos:pos + 9] = b"Grenzwert"
            data = bytes(data)
        elif size == 0:
            data = b""
        else:
            chars = max(1, (size - len(prefix)) // (2 if "16" in codec else 1))
            data = prefix + self._join(rng, self._lines(rng, unicode, chars)).encode(codec)
        self.bytes += len(data)
        return data

    def summary(self):
        enc = ", ".join(f"{k} {v}" for k, v in self.counts.items())
        eol = ", ".join(f"{k} {v}" for k, v in self.eol_counts.items())
        return f"{self.bytes / 2**20:.0f} MiB; {enc}; line breaks: {eol}"


CONTENT_KINDS = {
    "listing": AsciiFiller,
    "text": TextMix,
}

# Default tree size per kind: (files, dirs).
KIND_DEFAULTS = {
    "listing": (200_000, 20_000),
    "text": (20_000, 2_000),
}


# --- layout ----------------------------------------------------------------

def plan_dirs(rng, count, names):
    """Relative dir paths in creation order (parents first), depth 1..5.

    names maps each parent ("" for the root) to the entry names taken in it,
    so files placed later cannot collide with a folder.

    Breadth-first with a random fan-out whose mean makes about four levels
    hold the requested count, so the deepest paths end up at depth 4-5.
    """
    mean = 2
    while sum(mean ** k for k in range(1, 5)) < count:
        mean += 1
    dirs = []
    queue = [("", 0)]
    head = 0
    while len(dirs) < count and head < len(queue):
        parent, depth = queue[head]
        head += 1
        if depth >= 5:
            continue
        used = names.setdefault(parent, set())
        for _ in range(rng.randint(1, 2 * mean - 1)):
            if len(dirs) >= count:
                break
            name = dir_name(rng, used)
            path = os.path.join(parent, name) if parent else name
            dirs.append(path)
            queue.append((path, depth + 1))
    return dirs


def dir_name(rng, used):
    r = rng.random()
    if r < 0.05:
        base = rng.choice(UNICODE_STEMS)
    elif r < 0.10:
        base = rng.choice(DIR_STEMS) + " " + rng.choice(WORDS)
    elif r < 0.13:
        base = "." + rng.choice(DIR_STEMS)
    else:
        base = rng.choice(DIR_STEMS) + "_" + rng.choice(WORDS)
    return unique(base, "", used)


def file_name(rng, used):
    r = rng.random()
    if r < 0.06:
        stem = rng.choice(UNICODE_STEMS)
    elif r < 0.12:
        stem = rng.choice(WORDS) + " " + rng.choice(WORDS)
    else:
        stem = rng.choice(WORDS) + rng.choice(("", "_", "-", ".")) + rng.choice(WORDS)
    if rng.random() < 0.04:
        stem = "." + stem
    return unique(stem, rng.choice(SUFFIXES), used)


def unique(stem, suffix, used):
    name = stem + suffix
    n = 1
    while name in used or name in (DONE_MARKER, PARTIAL_MARKER):
        n += 1
        name = f"{stem}-{n}{suffix}"
    used.add(name)
    return name


# --- driver ----------------------------------------------------------------

def read_marker(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def prepare_root(root, params):
    """True when the tree is already complete; otherwise leaves root empty."""
    done = os.path.join(root, DONE_MARKER)
    if read_marker(done) == params:
        return True
    if os.path.isdir(root) and os.listdir(root):
        ours = os.path.exists(done) or os.path.exists(os.path.join(root, PARTIAL_MARKER))
        if not ours:
            sys.exit(f"make_corpus: {root} is not empty and holds no corpus; refusing to touch it")
        # Earlier tree with other parameters or an aborted run: start over.
        for entry in os.scandir(root):
            if entry.is_dir(follow_symlinks=False):
                shutil.rmtree(entry.path)
            else:
                os.unlink(entry.path)
    os.makedirs(root, exist_ok=True)
    return False


def build(root, params):
    rng = random.Random(params["seed"])
    source = CONTENT_KINDS[params["kind"]](params["seed"])

    with open(os.path.join(root, PARTIAL_MARKER), "w", encoding="utf-8") as f:
        json.dump(params, f)

    names = {}
    dirs = plan_dirs(rng, params["dirs"], names)
    for d in dirs:
        os.mkdir(os.path.join(root, d))

    # Spread files over the root and all dirs; counts first so each dir's
    # names can be made unique in one pass.
    slots = [""] + dirs
    per_dir = [0] * len(slots)
    for _ in range(params["files"]):
        per_dir[rng.randrange(len(slots))] += 1

    flags = os.O_WRONLY | os.O_CREAT | os.O_TRUNC | getattr(os, "O_BINARY", 0)
    index = 0
    for slot, count in zip(slots, per_dir):
        if not count:
            continue
        base = os.path.join(root, slot) if slot else root
        used = names.setdefault(slot, set())
        for _ in range(count):
            name = file_name(rng, used)
            data = source.content(rng, index)
            fd = os.open(os.path.join(base, name), flags, 0o644)
            try:
                if data:
                    os.write(fd, data)
            finally:
                os.close(fd)
            index += 1
    summary = source.summary() if hasattr(source, "summary") else ""
    return len(dirs), index, summary


def main():
    ap = argparse.ArgumentParser(description="Deterministic benchmark corpus for Fyndra.")
    ap.add_argument("dir", help="target directory (created if missing)")
    ap.add_argument("--files", type=int, help="number of files (default 200000, text: 20000)")
    ap.add_argument("--dirs", type=int, help="number of folders (default 20000, text: 2000)")
    ap.add_argument("--seed", type=int, default=20240611, help="random seed")
    ap.add_argument("--kind", choices=sorted(CONTENT_KINDS), default="listing",
                    help="content kind (default: listing)")
    args = ap.parse_args()
    files, dirs = KIND_DEFAULTS[args.kind]
    args.files = files if args.files is None else args.files
    args.dirs = dirs if args.dirs is None else args.dirs
    if args.files < 0 or args.dirs < 0:
        ap.error("--files and --dirs must not be negative")

    params = {"version": LAYOUT_VERSION, "kind": args.kind, "files": args.files,
              "dirs": args.dirs, "seed": args.seed}
    root = os.path.abspath(args.dir)
    if prepare_root(root, params):
        print(f"make_corpus: {root} is up to date")
        return

    started = time.monotonic()
    ndirs, nfiles, summary = build(root, params)
    # The done marker goes last: its presence means the tree is complete.
    with open(os.path.join(root, DONE_MARKER), "w", encoding="utf-8") as f:
        json.dump(params, f)
    os.unlink(os.path.join(root, PARTIAL_MARKER))
    print(f"make_corpus: {nfiles} files in {ndirs} folders under {root} "
          f"({time.monotonic() - started:.1f} s)")
    if summary:
        print(f"make_corpus: {summary}")


if __name__ == "__main__":
    main()
