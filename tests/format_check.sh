#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of the tree differs from what clang-format makes of it
# (the style is the root's .clang-format). Fix with: clang-format -i FILE...
set -euo pipefail
root=${1:?usage: format_check.sh SOURCE_DIR}
cd "$root"
mapfile -d '' files < <(find app bench display host intro output tests tools \
  -name node_modules -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
# One run over every file: clang-format's start-up costs more than a file's check. Each place it
# would change is reported as FILE:LINE:COLUMN: error: code should be clang-formatted.
status=0
report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1) || status=$?
violation=': error: code should be clang-formatted'
mapfile -t unformatted < <(grep -F -- "$violation" <<<"$report" |
  sed -E 's/:[0-9]+:[0-9]+: error: .*//' | sort -u)
if ((${#unformatted[@]})); then
  echo "not formatted as .clang-format says (clang-format -i fixes them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
if ((status != 0)); then
  echo "clang-format failed (exit $status):" >&2
  echo "$report" >&2
  exit 1
fi
echo "${#files[@]} C++ files formatted as .clang-format says"
