#!/usr/bin/env bash
# Peak memory of fyndra-cli on a listing of 1,000,000 files and on a content search with
# 67 million occurrences, both on trees made once in a tmpfs and kept. Goal: fyndra-cli stays
# within 64 MiB in both; fd and ripgrep run on the same trees for comparison.
#
# Environment:
#   FYNDRA_BENCH_TMPFS   folder for the trees (default /dev/shm/fyndra-bench)
#   BENCH_FILES          files of the listing tree (default 1000000, in BENCH_FILES / 100 folders)
#   BENCH_JOBS           parallel build jobs (default 2)
#   BENCH_NO_BUILD=1     skip the build and use the existing binary
set -euo pipefail

name=memory_cli
source "$(dirname "$0")/common.sh"

root="${FYNDRA_BENCH_TMPFS:-/dev/shm/fyndra-bench}"
files="${BENCH_FILES:-1000000}"
listing="$root/listing-$files"
content="$root/occurrences"
limit_mib=64

bench_require python3 fdfind rg

bench_build

# Empty files, 100 per folder, folders two levels deep: the walk is what is measured. The marker
# of a finished tree lies beside it, so that no search counts it.
if [ ! -f "$listing.done" ]; then
  echo "$name: erzeuge $files Dateien unter $listing"
  rm -rf "$listing"
  python3 - "$listing" "$files" <<'PY'
import os, sys
root, files = sys.argv[1], int(sys.argv[2])
for i in range(files):
    if i % 100 == 0:
        folder = os.path.join(root, f"g{i // 10000:04d}", f"d{i // 100:06d}")
        os.makedirs(folder)
    open(os.path.join(folder, f"datei {i:07d}.txt"), "w").close()
open(root + ".done", "w").close()
PY
fi

# 100 files of 10,000 lines with 67 letters "e" each: 67,000,000 occurrences of "e".
if [ ! -f "$content.done" ]; then
  echo "$name: erzeuge die Textdateien unter $content"
  rm -rf "$content"
  python3 - "$content" <<'PY'
import os, sys
root = sys.argv[1]
os.makedirs(root)
line = ("Messwerte eine Reihe " * 10)[:200]
per_line = line.count("e")
lines = 10000
block = "".join(f"{n:05d} {line}\n" for n in range(lines))
for f in range(100):
    with open(os.path.join(root, f"text{f:03d}.txt"), "w") as out:
        out.write(block)
with open(root + ".done", "w") as out:
    out.write(str(100 * lines * per_line))
PY
fi
expected="$(cat "$content.done")"

report() { # label, KiB
  printf '%-42s %8.1f MiB\n' "$1" "$(echo "$2 / 1024" | bc -l)"
}

count="$("$cli" paths="$listing" | wc -l)"
[ "$count" = "$files" ] || { echo "$name: fyndra-cli meldet $count statt $files Dateien" >&2; exit 1; }
cli_listing="$(peak_kib "$cli" paths="$listing")"
fd_listing="$(peak_kib fdfind -uu . "$listing")"
founds="$("$cli" paths="$content" searchinclude=e sensitiveinclude=1 counts 2>&1 >/dev/null |
  sed -n 's/^CountFilesContentFounds=//p')"
cli_content="$(peak_kib "$cli" paths="$content" searchinclude=e sensitiveinclude=1 rows)"
rg_content="$(peak_kib rg -uuu -c -s -F e "$content")"

echo "$name: Listing $files Dateien, Inhaltssuche $founds Fundstellen (erwartet $expected)"
report "fyndra-cli Listing (Ziel < $limit_mib MiB)" "$cli_listing"
report "fdfind -uu Listing" "$fd_listing"
report "fyndra-cli Inhalt mit rows (Ziel < $limit_mib MiB)" "$cli_content"
report "rg -c Inhalt" "$rg_content"
