#!/usr/bin/env bash
# Builds the fuzz targets (build-fuzz/: clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each on its corpus, then for the rest of SECONDS.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     default: 5 seconds each, every target
#   scripts/fuzz.sh 600                       the long run: 10 minutes per target
#
# Seeds come from assets/ and tests/assets/ (scenes, templates, data assets, the chapter tables,
# input scripts) and fuzz/seeds/ (rich text); what the fuzzer finds stays in build-fuzz/corpus/,
# so later runs start from there. A crash, hang (10 s per input), leak or sanitizer report stops
# the target, keeps the input in build-fuzz/crashes/ and makes this script fail. One summary line
# per target: runs, seconds, coverage, corpus size.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-5}"
shift || true
all=(FuzzScene FuzzTemplate FuzzDataAsset FuzzChapterTable FuzzRichText FuzzInputScript)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DBRINHOLT_FUZZ=ON -DBRINHOLT_WERROR=OFF "${launcher[@]}" >/dev/null
# clang warns of things gcc does not; the build's output is shown only when it fails.
if ! cmake --build build-fuzz -j"${FUZZ_JOBS:-$(nproc)}" --target "${targets[@]}" brinholt >build-fuzz/build.log 2>&1; then
  cat build-fuzz/build.log >&2
  exit 1
fi

seeds() {
  case "$1" in
    FuzzScene) ls assets/scenes/*.json tests/assets/scenes/*.json ;;
    FuzzTemplate) ls assets/templates/*.json tests/assets/templates/*.json ;;
    FuzzDataAsset) ls assets/data/*.json tests/assets/data/*.json ;;
    FuzzChapterTable) grep -l '"ChapterDB"' assets/data/*.json tests/assets/data/*.json ;;
    FuzzRichText) ls fuzz/seeds/richtext/* ;;
    FuzzInputScript) ls assets/input/*.jsonl fuzz/seeds/input/* ;;
  esac
}

# JSON tokens, plus every registered type and field name, for the JSON targets.
dict=build-fuzz/authored.dict
{
  for t in '{' '}' '[' ']' ':' ',' '"' 'true' 'false' 'null' '-1' '0.5' '1e400' '4294967299' '1e39' \
           '"name"' '"template"' '"components"' '"children"' '"type"' '"fields"' '"set"' '"enabled"' \
           '"position"' '"rotation"' '"scale"' '"tag"' '"layer"' '"active"' '"keepAcrossLoads"' \
           '"objects"' '"target"' '"operation"' '"component"' '"int"' '"float"' '"string"' '"bool"' \
           '"FuzzTemplate"' '"t"' '"dt"' '"frame"' '"x"' '"y"' '"key"'; do
    printf '"%s"\n' "$(printf '%s' "$t" | sed 's/\\/\\\\/g; s/"/\\"/g')"
  done
  ./build-fuzz/brinholt --fields | awk '{split($2, p, "."); print p[1]; print p[2]}' | sort -u |
    while read -r name; do printf '"\\"%s\\""\n' "$name"; done
} > "$dict"

failed=0
for target in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus" build-fuzz/crashes
  for f in $(seeds "$target"); do cp -n "$f" "$corpus/seed-$(basename "$f")"; done
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
        -artifact_prefix="build-fuzz/crashes/$target-")
  [ "$target" != FuzzRichText ] && args+=(-dict="$dict")
  log="build-fuzz/$target.log"
  if "./build-fuzz/$target" "${args[@]}" "$corpus" >"$log" 2>&1; then
    status=ok
  else
    status="FAILED (see $log and build-fuzz/crashes/)"
    failed=1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
  secs=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | grep -o 'in [0-9]*' | grep -o '[0-9]*' || echo "$seconds")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo '?')
  echo "$target: $runs runs in ${secs}s, coverage $cov, corpus $(ls "$corpus" | wc -l) inputs: $status"
done
exit "$failed"
