#!/bin/sh
# The functions of src/ longer than a limit (60 lines unless given), longest
# first, as "lines file:line name". A function's length runs from the line of
# its name to its closing brace, as Universal Ctags reports them (ctags).
#   bench/function_lengths.sh [LIMIT]
set -eu
limit=${1:-60}
case $limit in *[!0-9]*|'') echo "function_lengths.sh: the limit must be a number of lines, not '$limit'" >&2; exit 2;; esac
command -v ctags >/dev/null || { echo "function_lengths.sh: ctags (universal-ctags) is not installed" >&2; exit 2; }
cd "$(dirname "$0")/.."
find src -name '*.cpp' -o -name '*.h' | sort |
  ctags -L - --languages=C++ --c++-kinds=f --fields=+ne -o - |
  awk -F'\t' -v limit="$limit" '{
      line = ""; end = ""
      for (i = 4; i <= NF; i++) {
          if ($i ~ /^line:/) line = substr($i, 6)
          if ($i ~ /^end:/) end = substr($i, 5)
      }
      if (line != "" && end != "" && end - line + 1 > limit) print end - line + 1, $2 ":" line, $1
  }' | sort -k1,1nr -k2
