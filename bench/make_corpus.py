#!/usr/bin/env python3
"""Builds a deterministic file tree for the Fyndra benchmarks.

Usage: make_corpus.py <dir> [--files N] [--dirs D] [--seed S]

The same parameters always yield the same tree (names, nesting, sizes and
bytes). A finished tree is marked with <dir>/.corpus-done; a second call with
the same parameters returns at once.
"""

import argparse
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


CONTENT_KINDS = {
    "listing": AsciiFiller,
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
    return len(dirs), index


def main():
    ap = argparse.ArgumentParser(description="Deterministic benchmark corpus for Fyndra.")
    ap.add_argument("dir", help="target directory (created if missing)")
    ap.add_argument("--files", type=int, default=200_000, help="number of files (default 200000)")
    ap.add_argument("--dirs", type=int, default=20_000, help="number of folders (default 20000)")
    ap.add_argument("--seed", type=int, default=20240611, help="random seed")
    ap.add_argument("--kind", choices=sorted(CONTENT_KINDS), default="listing",
                    help="content kind (default: listing)")
    args = ap.parse_args()
    if args.files < 0 or args.dirs < 0:
        ap.error("--files and --dirs must not be negative")

    params = {"version": LAYOUT_VERSION, "kind": args.kind, "files": args.files,
              "dirs": args.dirs, "seed": args.seed}
    root = os.path.abspath(args.dir)
    if prepare_root(root, params):
        print(f"make_corpus: {root} is up to date")
        return

    started = time.monotonic()
    ndirs, nfiles = build(root, params)
    # The done marker goes last: its presence means the tree is complete.
    with open(os.path.join(root, DONE_MARKER), "w", encoding="utf-8") as f:
        json.dump(params, f)
    os.unlink(os.path.join(root, PARTIAL_MARKER))
    print(f"make_corpus: {nfiles} files in {ndirs} folders under {root} "
          f"({time.monotonic() - started:.1f} s)")


if __name__ == "__main__":
    main()
