# Shared steps of the bench scripts; sourced, with $name set to the script's name for messages.

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench="$repo/bench"
cli="$repo/build/release/src/fyndra-cli"
jobs="${BENCH_JOBS:-2}"

# Stops when one of the named tools is missing; installs /usr/bin/time when needed.
bench_require() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$name: $tool fehlt" >&2; exit 1; }
  done
  if [ ! -x /usr/bin/time ]; then
    echo "$name: installiere das Paket time"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq time >/dev/null
  fi
}

# Configures once, then builds incrementally (a no-op when up to date). A failed build must not
# silently leave an old binary to be measured; BENCH_NO_BUILD=1 takes the binary as it is.
bench_build() {
  cd "$repo"
  if [ "${BENCH_NO_BUILD:-0}" != 1 ]; then
    local buildlog
    buildlog="$(mktemp)"
    if ! { [ -f build/release/build.ninja ] || nice -n 10 cmake --preset release; } >"$buildlog" 2>&1 ||
       ! nice -n 10 cmake --build --preset release --parallel "$jobs" >>"$buildlog" 2>&1; then
      grep -m 5 -E 'error|FAILED' "$buildlog" >&2 || tail -n 5 "$buildlog" >&2
      echo "$name: Release-Build scheitert (BENCH_NO_BUILD=1 nimmt das vorhandene Binary)" >&2
      rm -f "$buildlog"
      exit 1
    fi
    rm -f "$buildlog"
  fi
  [ -x "$cli" ] || { echo "$name: $cli fehlt nach dem Build" >&2; exit 1; }
}

# Peak RSS of a command in KiB, as /usr/bin/time reports it.
peak_kib() {
  local f
  f="$(mktemp)"
  /usr/bin/time -f %M -o "$f" "$@" >/dev/null 2>&1 || true
  tail -n 1 "$f"
  rm -f "$f"
}
