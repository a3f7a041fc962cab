#!/usr/bin/env bash
# The layers of the terminal, kept: every #include "..." under client/ and
# tools/ may reach only a floor below its own (docs/architecture.md), and a
# stand-in under tools/ never reaches into client/: the stand-ins are peers.
# shared/, the plug-in interface, is open to both and reaches only the
# layer's types (platform/). plugin/, the trading plug-in, reaches only the
# layer's headers and shared/ (its tests also the stand-ins), and nothing
# else reaches into it.
# An include that breaks the table is named by file and line, and the check
# fails; the includes listed in scripts/layers-known.txt are the ones still
# to move down, reported only when they are gone (so the list shrinks).
#
#   bash scripts/check-layers.sh [root] [known-list]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
known=${2-$root/scripts/layers-known.txt}
cd "$root"

# The floors, lowest first: a folder may include its own files and those of
# folders on a lower line. Folders that share a line may not include each
# other.
floors='
platform
foundation
marketdata
controls
netclient
indicators
drawing
views
analytics
news
quotelists
charts
intraday
trading
tradelists
autoorders
mainwindow
main.cpp indexlib.cpp
'

dirs=()
for d in client tools shared plugin; do [ -d "$d" ] && dirs+=("$d"); done
[ ${#dirs[@]} -gt 0 ] || exit 0

{ grep -rn --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' \
    -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${dirs[@]}" || true; } |
awk -v floors="$floors" -v known="$known" -v folders="$(ls -d client/*/ 2>/dev/null | cut -d/ -f2)" '
function norm(p,   n, parts, out, i, k) {
  n = split(p, parts, "/"); k = 0
  for (i = 1; i <= n; i++) {
    if (parts[i] == "" || parts[i] == ".") continue
    if (parts[i] == ".." && k > 0 && out[k] != "..") { k--; continue }
    out[++k] = parts[i]
  }
  p = ""
  for (i = 1; i <= k; i++) p = p (i > 1 ? "/" : "") out[i]
  return p
}
# The part a repository path belongs to: "client/<folder>", "tools/<folder>",
# "platform", or "" for anything else.
function part(p,   a, n) {
  n = split(p, a, "/")
  if (a[1] == "platform") return "platform"
  if (a[1] == "shared") return "shared"
  if (a[1] == "plugin") return "plugin"
  if (a[1] == "client") return "client/" a[2]
  if (a[1] == "tools" && n > 2) return "tools/" a[2]
  return ""
}
function floor_of(pt,   f) {
  if (pt == "platform") return rank["platform"]
  if (pt ~ /^client\//) { f = substr(pt, 8); return (f in rank) ? rank[f] : -1 }
  return -1
}
BEGIN {
  n = split(floors, lines, "\n"); r = 0
  for (i = 1; i <= n; i++) {
    if (lines[i] ~ /^[[:space:]]*$/) continue
    m = split(lines[i], names, " ")
    for (j = 1; j <= m; j++) rank[names[j]] = r
    r++
  }
  m = split(folders, names, "\n")
  for (j = 1; j <= m; j++) folder[names[j]] = 1
  if (known != "") {
    while ((getline l < known) > 0) {
      if (l ~ /^[[:space:]]*(#|$)/) continue
      allowed[l] = 1
    }
  }
  bad = 0
}
{
  file = $0; sub(/:.*/, "", file)
  rest = substr($0, length(file) + 2)
  line = rest; sub(/:.*/, "", line)
  inc = rest; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
  dir = file; sub(/\/[^\/]*$/, "", dir)
  # Includes name a repository path ("platform/...", "client/...",
  # "tools/..."), a client folder ("marketdata/..."), or a file beside the
  # includer.
  split(inc, head, "/")
  if (head[1] == "platform" || head[1] == "client" || head[1] == "tools" || head[1] == "shared" || head[1] == "plugin") target = norm(inc)
  else if (head[1] in rank || head[1] in folder) target = norm("client/" inc)
  else target = norm(dir "/" inc)
  from = part(file); to = part(target)
  if (from == to || to == "") next
  why = ""
  if (to == "plugin") {
    why = "only the plug-in reaches its own code"
  } else if (from == "plugin") {
    # Its tests may run it against the stand-ins of its peers.
    if (to ~ /^tools\// && file ~ /\/tests\//) why = ""
    else if (to != "platform" && to != "shared") why = "the plug-in reaches beyond the layer and its interface"
  } else if (to == "shared") {
    # The plug-in interface: the terminal and the stand-ins compile against it.
  } else if (from == "shared") {
    if (to != "platform") why = "the plug-in interface reaches beyond the layer"
  } else if (from ~ /^tools\//) {
    if (to ~ /^client\//) why = "a stand-in reaches into the terminal"
  } else if (from ~ /^client\//) {
    fa = floor_of(from); ta = floor_of(to)
    if (to ~ /^tools\//) {
      # Tests may drive the terminal against a stand-in; the program may not.
      if (file !~ /\/tests\//) why = "the terminal reaches a stand-in"
    } else if (fa < 0) why = "a folder missing from the layer table"
    else if (ta < 0) why = "a folder missing from the layer table"
    else if (ta >= fa) why = "runs up from " substr(from, 8) " to " substr(to, 8)
  }
  if (why == "") next
  key = file ": " inc
  if (key in allowed) { used[key] = 1; next }
  printf "%s:%s: #include \"%s\": %s\n", file, line, inc, why
  bad = 1
}
END {
  for (k in allowed) if (!(k in used)) {
    printf "%s: %s: no longer runs against the layers; take it off the list\n", known, k
    bad = 1
  }
  exit bad
}'
