#!/usr/bin/env bash
# Times a plain file listing of a large tree: fyndra-cli against fd and find.
#
# Environment:
#   FYNDRA_BENCH_CORPUS  corpus directory (default /tmp/fyndra-bench/corpus-200k)
#   BENCH_FILES/DIRS     corpus size (default 200000 / 20000)
#   BENCH_WARMUP/RUNS    hyperfine settings (default 2 / 10)
#   BENCH_JOBS           parallel build jobs (default 2)
set -euo pipefail

name=compare_listing
source "$(dirname "$0")/common.sh"

corpus="${FYNDRA_BENCH_CORPUS:-/tmp/fyndra-bench/corpus-200k}"
files="${BENCH_FILES:-200000}"
dirs="${BENCH_DIRS:-20000}"
warmup="${BENCH_WARMUP:-2}"
runs="${BENCH_RUNS:-10}"
out="$(dirname "$corpus")"
json="$out/listing.json"

bench_require hyperfine fdfind find python3

bench_build

mkdir -p "$out"
python3 "$bench/make_corpus.py" "$corpus" --files "$files" --dirs "$dirs"

# Fill the dentry/inode cache so every tool sees the same warm tree.
find "$corpus" >/dev/null
fdfind -uu . "$corpus" >/dev/null

q="$(printf '%q' "$corpus")"
echo
hyperfine --warmup "$warmup" --runs "$runs" --output=null --export-json "$json" \
  --command-name fyndra-cli "$cli paths=$q" \
  --command-name fd "fdfind -uu . $q" \
  --command-name find "find $q"

rss_cli="$(peak_kib "$cli" "paths=$corpus")"
rss_fd="$(peak_kib fdfind -uu . "$corpus")"

echo
python3 - "$json" "$rss_cli" "$rss_fd" <<'EOF'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
fd = results["fd"]["mean"]
print(f"{'Befehl':<12}{'Mittel':>10}{'± σ':>10}{'/ fd':>8}")
for name in ("fyndra-cli", "fd", "find"):
    r = results[name]
    print(f"{name:<12}{r['mean'] * 1000:>8.1f}ms{r['stddev'] * 1000:>8.1f}ms{r['mean'] / fd:>8.2f}")
print()
for name in ("fyndra-cli", "find"):
    print(f"{name} / fd = {results[name]['mean'] / fd:.2f}")
print()
print(f"Spitzenspeicher fyndra-cli: {int(sys.argv[2]) / 1024:.1f} MiB")
print(f"Spitzenspeicher fd:         {int(sys.argv[3]) / 1024:.1f} MiB")
EOF

# fyndra-cli lists files and symlinks to files; find -type f alone misses the latter.
got="$("$cli" "paths=$corpus" | wc -l || true)"
regular="$(find "$corpus" -type f | wc -l)"
links="$(find "$corpus" -type l -xtype f | wc -l)"
want=$((regular + links))
echo
if [ "$got" -eq "$want" ]; then
  echo "Ergebnis stimmt überein ($got Dateien)"
else
  echo "WARNUNG: fyndra-cli liefert $got Zeilen, find zählt $want Dateien" >&2
fi
echo "JSON: $json"
