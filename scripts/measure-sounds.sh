#!/usr/bin/env bash
# Measures every sound the build synthesized with sox and fails on one that clips (a peak at full
# scale), is near silent, or is longer than a sound of its kind should be (effects: 2.5 s; music
# loops, named *Loop: 8 to 60 s). Prints one line a sound: name, length in seconds, peak (of full
# scale) and RMS level in dBFS.
#   scripts/measure-sounds.sh build/sounds
set -euo pipefail
dir="${1:?usage: measure-sounds.sh SOUND_DIR}"
command -v sox >/dev/null || { echo "sox is not installed (scripts/deps.sh installs it)" >&2; exit 1; }
shopt -s nullglob
files=("$dir"/*.wav)
[ ${#files[@]} -gt 0 ] || { echo "no sounds in $dir" >&2; exit 1; }
bad=0 passed=0
printf '%-14s %8s %7s %9s\n' sound seconds peak "rms dBFS"
for f in "${files[@]}"; do
  name="$(basename "$f" .wav)"
  stat="$(sox "$f" -n stat 2>&1)" || { echo "$name: sox can't read $f" >&2; bad=$((bad + 1)); continue; }
  stats="$(sox "$f" -n stats 2>&1)"
  len="$(awk -F: '/^Length \(seconds\)/ {gsub(/ /, "", $2); print $2}' <<<"$stat")"
  max="$(awk -F: '/^Maximum amplitude/ {gsub(/ /, "", $2); print $2}' <<<"$stat")"
  min="$(awk -F: '/^Minimum amplitude/ {gsub(/ /, "", $2); print $2}' <<<"$stat")"
  rms="$(awk '/^RMS lev dB/ {print $4}' <<<"$stats")"
  peak="$(awk -v a="$max" -v b="$min" 'BEGIN {if (-b > a) a = -b; printf "%.3f", a}')"
  printf '%-14s %8.3f %7s %9s\n' "$name" "$len" "$peak" "$rms"
  case "$name" in *Loop) lo=8 hi=60 ;; *) lo=0.02 hi=2.5 ;; esac
  problem="$(awk -v l="$len" -v p="$peak" -v lo="$lo" -v hi="$hi" 'BEGIN {
    if (p >= 0.999) print "clips (peak " p ")";
    else if (p < 0.1) print "is near silent (peak " p ")";
    else if (l < lo || l > hi) print "lasts " l " s, outside " lo ".." hi " s" }')"
  if [ -n "$problem" ]; then echo "  $name $problem" >&2; bad=$((bad + 1)); else passed=$((passed + 1)); fi
done
echo "$passed passed, $bad failed"
[ "$bad" -eq 0 ]
