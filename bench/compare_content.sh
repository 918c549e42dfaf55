#!/usr/bin/env bash
# Times a content search over a mixed-encoding text tree: fyndra-cli against
# ripgrep and GNU grep, case-insensitive, case-sensitive and whole word.
#
# Environment:
#   FYNDRA_BENCH_CORPUS  corpus directory (default /tmp/fyndra-bench/corpus-text)
#   BENCH_FILES/DIRS     corpus size (default 20000 / 2000)
#   BENCH_WARMUP/RUNS    hyperfine settings (default 2 / 10)
#   BENCH_JOBS           parallel build jobs (default 2)
#   BENCH_NO_BUILD=1     skip the build and use the existing binary
set -euo pipefail

name=compare_content
source "$(dirname "$0")/common.sh"

corpus="${FYNDRA_BENCH_CORPUS:-/tmp/fyndra-bench/corpus-text}"
files="${BENCH_FILES:-20000}"
dirs="${BENCH_DIRS:-2000}"
warmup="${BENCH_WARMUP:-2}"
runs="${BENCH_RUNS:-10}"
out="$(dirname "$corpus")"
json="$out/content.json"

bench_require hyperfine rg grep python3

bench_build

mkdir -p "$out"
python3 "$bench/make_corpus.py" "$corpus" --kind text --files "$files" --dirs "$dirs"

q="$(printf '%q' "$corpus")"
# group|name|command; the group tag keeps the hyperfine names unique.
cases=(
  "i|fyndra-cli|$cli paths=$q searchinclude=grenzwert"
  "i|rg|rg -uuu -c -F -i grenzwert $q"
  "i|grep|grep -r -c -F -i grenzwert $q"
  "cs|fyndra-cli|$cli paths=$q searchinclude=Grenzwert sensitiveinclude=1"
  "cs|rg|rg -uuu -c -F Grenzwert $q"
  "cs|grep|grep -r -c -F Grenzwert $q"
  "w|fyndra-cli|$cli paths=$q searchinclude=grenzwert wholewordinclude=1"
  "w|rg|rg -uuu -c -F -i -w grenzwert $q"
  "w|grep|grep -r -c -F -i -w grenzwert $q"
)

# One trial of each command first: this also warms the cache, and a failing
# command (e.g. fyndra-cli without the content keys yet) stops us before
# hyperfine would time error exits.
echo
echo "Probelauf (Dateien mit Treffer):"
failed=0
args=()
for c in "${cases[@]}"; do
  IFS='|' read -r group name cmd <<<"$c"
  log="$(mktemp)"
  set +e
  eval "$cmd" >"$log" 2>"$log.err"
  rc=$?
  set -e
  case "$name" in
    fyndra-cli) hits="$(wc -l <"$log")" ;;
    rg) hits="$(wc -l <"$log")" ;;  # rg -c omits files without a match
    grep) hits="$(grep -c -v ':0$' "$log" || true)" ;;
  esac
  printf '  %-4s %-11s exit %-3s %6s\n' "$group" "$name" "$rc" "$hits"
  if [ "$rc" -ne 0 ]; then
    failed=1
    if [ "$name" = fyndra-cli ] && [ "$rc" -eq 2 ]; then
      echo "    fyndra-cli lehnt den Aufruf ab: $(head -n 1 "$log.err")" >&2
    elif [ "$rc" -eq 1 ]; then
      echo "    $name findet nichts: $cmd" >&2
    else
      echo "    $name scheitert: $(head -n 1 "$log.err")" >&2
    fi
  fi
  rm -f "$log" "$log.err"
  args+=(--command-name "$name ($group)" "$cmd")
done
if [ "$failed" -ne 0 ]; then
  echo "compare_content: Abbruch, nicht jeder Befehl läuft fehlerfrei; keine Zeitmessung" >&2
  exit 1
fi

echo
hyperfine -N --warmup "$warmup" --runs "$runs" --output=null --export-json "$json" "${args[@]}"

rss_cli="$(peak_kib "$cli" "paths=$corpus" searchinclude=grenzwert)"
rss_rg="$(peak_kib rg -uuu -c -F -i grenzwert "$corpus")"
rss_grep="$(peak_kib grep -r -c -F -i grenzwert "$corpus")"

echo
python3 - "$json" "$rss_cli" "$rss_rg" "$rss_grep" <<'EOF'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
groups = (("i", "ohne Groß/klein"), ("cs", "Groß/klein beachten"), ("w", "ganzes Wort"))
print(f"{'Gruppe':<21}{'Befehl':<12}{'Mittel':>10}{'± σ':>10}")
for tag, title in groups:
    for name in ("fyndra-cli", "rg", "grep"):
        r = results[f"{name} ({tag})"]
        print(f"{title:<21}{name:<12}{r['mean'] * 1000:>8.1f}ms{r['stddev'] * 1000:>8.1f}ms")
print()
print(f"{'Gruppe':<21}{'fyndra/rg':>10}{'Ziel':>8}{'fyndra/grep':>13}{'Ziel':>8}")
for tag, title in groups:
    f = results[f"fyndra-cli ({tag})"]["mean"]
    to_rg = f / results[f"rg ({tag})"]["mean"]
    to_grep = f / results[f"grep ({tag})"]["mean"]
    mark = lambda ok: "ok" if ok else "verfehlt"
    print(f"{title:<21}{to_rg:>10.2f}{'≤ 1.3':>8}{to_grep:>13.2f}{'≤ 0.7':>8}"
          f"   {mark(to_rg <= 1.3)}/{mark(to_grep <= 0.7)}")
print()
print(f"Spitzenspeicher fyndra-cli: {int(sys.argv[2]) / 1024:.1f} MiB")
print(f"Spitzenspeicher rg:         {int(sys.argv[3]) / 1024:.1f} MiB")
print(f"Spitzenspeicher grep:       {int(sys.argv[4]) / 1024:.1f} MiB")
EOF
echo "JSON: $json"
