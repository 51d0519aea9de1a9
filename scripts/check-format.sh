#!/usr/bin/env bash
# Checks that every C++ source follows .clang-format, with the one version we pin (Debian 12's
# clang-format 14: other versions lay some constructs out differently). --fix rewrites the files.
set -euo pipefail
cd "$(dirname "$0")/.."
CF=clang-format-14
command -v "$CF" >/dev/null || { echo "error: $CF is missing (scripts/deps.sh installs it)" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  "$CF" -i "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  "$CF" --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "error: ${#bad[@]} files differ from .clang-format (fix with scripts/check-format.sh --fix):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "format: ${#files[@]} files follow .clang-format"
