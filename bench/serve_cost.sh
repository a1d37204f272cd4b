#!/bin/bash
# The cost of tabul --serve on the sample board: its CPU time over 60 idle seconds, its memory,
# and the time from a request (renamed into the request folder as TABUL.COM does) to its whole
# answer, five times for each command the server runs.
#   bench/serve_cost.sh [TABUL]     TABUL: the program to measure (default build/tabul)
set -euo pipefail
tabul=$(realpath "${1:-build/tabul}")
sample=$(realpath "$(dirname "$0")/../sample")
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cp -r "$sample/c" "$work/c"
mkdir -p "$work/c/GT/BULL"
cd "$work"
env -i PATH=/usr/bin:/bin HOME="$work" TABUL_DRIVE_C="$work/c" LOGDIR="$work/log" \
  setsid "$tabul" --serve 2>"$work/log.txt" &
pid=$!
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep 60
echo "CPU over 60 idle seconds: $(( ($(ticks) - before) * 1000 / $(getconf CLK_TCK) )) ms"
grep -E '^Vm(RSS|HWM)' "/proc/$pid/status"
for command in 'GT15 BEFOREMAIL ROUTING.BBS' 'GT15 AFTERMAIL ROUTING.BBS C:\GT\BULL\NEWS' \
  '--check GT15 AFTERMAIL ROUTING.BBS C:\GT\BULL\NEWS'; do
  for i in 1 2 3 4 5; do
    request=c/GT/TABUL/B$i
    printf '120\r\n%s\r\n' "$command" >"$request.TMP"
    start=$(date +%s%N)
    mv "$request.TMP" "$request.REQ"
    until [ "$(head -c 6 "$request.REQ")" = ANSWER ] && tail -c 9 "$request.REQ" | grep -q END; do
      sleep 0.005
    done
    echo "$command: $(( ($(date +%s%N) - start) / 1000000 )) ms"
    rm "$request.REQ"
  done
done
grep -E '^Vm(RSS|HWM)' "/proc/$pid/status"
