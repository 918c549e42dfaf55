#!/usr/bin/env bash
# Peak memory and wall time of a content search in one ~1 GiB text file:
# fyndra-cli (with rows) against ripgrep. The file is made once and kept.
#
# Environment:
#   FYNDRA_BENCH_BIG     folder for the big file (default /tmp/fyndra-bench/big)
#   BENCH_JOBS           parallel build jobs (default 2)
#   BENCH_NO_BUILD=1     skip the build and use the existing binary
set -euo pipefail

name=memory_bigfile
source "$(dirname "$0")/common.sh"

big="${FYNDRA_BENCH_BIG:-/tmp/fyndra-bench/big}"
file="$big/grenzwert-1g.txt"
limit_mib=256

bench_require rg python3 df

bench_build

mkdir -p "$big"
# 1024 copies of one 1 MiB block of word lines; only the block number in each
# line's number changes, so writing stays at disk speed and the bytes are
# always the same. Prints nothing when the file is already complete.
make_big() {
  python3 - "$file" "$1" <<'EOF'
import os, random, sys
path, mode = sys.argv[1], sys.argv[2]
BLOCKS, BLOCK = 1024, 1 << 20
rng = random.Random(20240612)
words = ("der die das und mit von auf Messung Bericht Wert Daten Anlage Ergebnis "
         "Tabelle Kunde Zeile the and with value limit report sample threshold "
         "result level status sensor pressure voltage 0 1 7 42 2024 3.14").split()
forms = ("Grenzwert", "grenzwert", "GRENZWERT", "Grenzwertig", "_Grenzwert")
lines, size, i = [], 0, 0
while True:
    body = [rng.choice(words) for _ in range(rng.randint(3, 14))]
    if rng.random() < 0.02:
        body.insert(rng.randrange(len(body) + 1), rng.choice(forms))
    line = f"@@@@{i:06d} " + " ".join(body) + "\n"
    if size + len(line) > BLOCK - 12:
        break
    lines.append(line)
    size += len(line)
    i += 1
pad = BLOCK - size - 12
lines.append(f"@@@@{i:06d} " + "." * pad + "\n")  # block is exactly 1 MiB
block = "".join(lines).encode("ascii")
assert len(block) == BLOCK
want = BLOCKS * BLOCK
if mode == "check":
    ok = os.path.isfile(path) and os.path.getsize(path) == want
    sys.exit(0 if ok else 1)
tmp = path + ".partial"
with open(tmp, "wb") as f:
    for n in range(BLOCKS):
        f.write(block.replace(b"@@@@", b"%04d" % n))
os.replace(tmp, path)
EOF
}

if ! make_big check; then
  # Leftovers of an aborted run do not count as free space we may use.
  rm -f "$file.partial"
  avail_kib="$(df -Pk "$big" | awk 'NR == 2 { print $4 }')"
  if [ "$avail_kib" -lt $((3 * 1024 * 1024)) ]; then
    echo "memory_bigfile: nur $((avail_kib / 1024)) MiB frei unter $big, mindestens 3 GiB nötig; Abbruch" >&2
    exit 1
  fi
  echo "memory_bigfile: erzeuge $file (1 GiB)"
  started=$SECONDS
  make_big write
  echo "memory_bigfile: fertig nach $((SECONDS - started)) s"
fi

# Read the file once so both tools start from the page cache.
cat "$file" >/dev/null

# Runs "$@" once with output discarded; sets rc, rss_mib and wall_s.
measure() {
  local f
  f="$(mktemp)"
  set +e
  /usr/bin/time -f '%M %e' -o "$f" "$@" >/dev/null 2>"$f.err"
  rc=$?
  set -e
  read -r rss_kib wall_s < <(tail -n 1 "$f")
  rss_mib="$(awk -v k="$rss_kib" 'BEGIN { printf "%.1f", k / 1024 }')"
  err="$(head -n 1 "$f.err")"
  rm -f "$f" "$f.err"
}

measure "$cli" "paths=$big" searchinclude=grenzwert rows
cli_rc=$rc cli_rss=$rss_mib cli_wall=$wall_s cli_err=$err
measure rg -c -i -F grenzwert "$big"
rg_rc=$rc rg_rss=$rss_mib rg_wall=$wall_s

echo
if [ "$cli_rc" -ne 0 ]; then
  echo "fyndra-cli endet mit Exit $cli_rc: $cli_err" >&2
  echo "memory_bigfile: keine gültige Messung für fyndra-cli" >&2
fi
printf '%-12s%14s%12s%8s\n' Befehl "Spitze (MiB)" "Zeit (s)" Exit
printf '%-12s%14s%12s%8s\n' fyndra-cli "$cli_rss" "$cli_wall" "$cli_rc"
printf '%-12s%14s%12s%8s\n' rg "$rg_rss" "$rg_wall" "$rg_rc"
echo
if [ "$cli_rc" -eq 0 ]; then
  verdict="$(awk -v m="$cli_rss" -v l="$limit_mib" 'BEGIN { print (m < l) ? "erreicht" : "verfehlt" }')"
  echo "Ziel: fyndra-cli < $limit_mib MiB — $verdict ($cli_rss MiB)"
else
  echo "Ziel: fyndra-cli < $limit_mib MiB — nicht messbar"
fi
[ "$cli_rc" -eq 0 ]
