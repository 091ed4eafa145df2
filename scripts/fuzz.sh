#!/usr/bin/env bash
# fuzz.sh [seconds] [name...]: builds everything with clang, libFuzzer and
# the sanitizers in build-fuzz (KELVO_FUZZ=ON), then runs every fuzz target
# (or the ones named, e.g. "marking_code") for the given time each, default
# 20 s, all at the same time. Each run starts from the seed corpus in
# fuzz/corpus/<name>; what it finds new stays in build-fuzz/fuzz-corpus.
# A finding (crash, sanitizer report, broken invariant, hang) fails the
# script, and the input that caused it is kept in build-fuzz/fuzz-findings.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_EACH="${1:-20}"
shift || true
BUILD="${FUZZ_BUILD:-$ROOT/build-fuzz}"

BUILD_TYPE=RelWithDebInfo "$ROOT/scripts/build.sh" "$BUILD" -DKELVO_WERROR=ON -DKELVO_FUZZ=ON -DKELVO_ADDIN_32=OFF \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 ${FUZZ_CMAKE_ARGS:-}

if [ $# -gt 0 ]; then names=("$@"); else read -r -a names < <(tr ';' ' ' < "$BUILD/fuzz/targets.txt"); fi
mkdir -p "$BUILD/fuzz-corpus" "$BUILD/fuzz-findings" "$BUILD/fuzz-logs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
# Reports name functions and lines.
if [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-14/bin/llvm-symbolizer}"
fi
# The targets write their scratch files under a folder of their own, in
# memory where there is a memory file system (saves sync every file).
scratch="$([ -d /dev/shm ] && [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")"
export XDG_CONFIG_HOME="$(mktemp -d)" XDG_DATA_HOME="$(mktemp -d)" TMPDIR="$(mktemp -d -p "$scratch")"
trap 'rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$TMPDIR"' EXIT

echo "Fuzzing ${#names[@]} targets for ${SECONDS_EACH} s each"
pids=()
for name in "${names[@]}"; do
  [ -d "$ROOT/fuzz/corpus/$name" ] || { echo "fuzz: no seed corpus fuzz/corpus/$name" >&2; exit 1; }
  mkdir -p "$BUILD/fuzz-corpus/$name"
  "$BUILD/fuzz/fuzz_$name" -max_total_time="$SECONDS_EACH" -timeout=30 -rss_limit_mb=2560 -max_len=4096 \
    -artifact_prefix="$BUILD/fuzz-findings/$name-" "$BUILD/fuzz-corpus/$name" "$ROOT/fuzz/corpus/$name" \
    > "$BUILD/fuzz-logs/$name.log" 2>&1 &
  pids+=($!)
done

failed=()
for k in "${!names[@]}"; do
  if wait "${pids[$k]}"; then
    echo "  ${names[$k]}: $(grep -Eo 'Done [0-9]+ runs' "$BUILD/fuzz-logs/${names[$k]}.log" || echo done)"
  else
    failed+=("${names[$k]}")
  fi
done
for name in "${failed[@]}"; do
  echo "===== fuzz_$name found something (log: $BUILD/fuzz-logs/$name.log)" >&2
  grep -E "invariant broken|ERROR:|SUMMARY:|Test unit written|^Base64:" "$BUILD/fuzz-logs/$name.log" >&2 || true
  tail -n 40 "$BUILD/fuzz-logs/$name.log" >&2
done
[ ${#failed[@]} -eq 0 ]
