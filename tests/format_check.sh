#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of the tree differs from what clang-format makes of it
# (the style is the root's .clang-format). Fix with: clang-format -i FILE...
set -euo pipefail
root=${1:?usage: format_check.sh SOURCE_DIR}
cd "$root"
mapfile -d '' files < <(find app bench display host intro tests tools \
  -name node_modules -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
unformatted=()
for file in "${files[@]}"; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if ((${#unformatted[@]})); then
  echo "not formatted as .clang-format says (clang-format -i fixes them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "${#files[@]} C++ files formatted as .clang-format says"
