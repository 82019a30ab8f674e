#!/usr/bin/env bash
# Runs a simulator script and checks that every line of its .expected file appears, in order,
# within the output lines (each expected line is a fragment of one output line; several
# fragments in a row may come from the same line).
# A first script line "# args: ..." passes options to the simulator.
set -euo pipefail
sim=$1 script=$2
expected=${script%.sim}.expected
args=$(sed -n '1s/^# args: //p' "$script")
# shellcheck disable=SC2086
out=$("$sim" $args "$script")
status=0
# Every line must be valid JSON (UTF-8, escaped control characters).
if ! printf '%s\n' "$out" | python3 -c '
import json, sys
for n, line in enumerate(sys.stdin.buffer, 1):
    json.loads(line.decode("utf-8"))
'; then
  echo "output is not one JSON object a line"; status=1
fi
line_no=0
while IFS= read -r want || [ -n "$want" ]; do
  [ -z "$want" ] && continue
  case "$want" in \#*) continue ;; esac
  found=0
  while IFS= read -r got; do
    line_no=$((line_no + 1))
    if [[ "$got" == *"$want"* ]]; then found=1; break; fi
  done < <(printf '%s\n' "$out" | tail -n +$((line_no + 1)))
  line_no=$((line_no - 1))  # the next fragment may sit in the same line
  if [ $found -eq 0 ]; then
    echo "missing (in order): $want"
    status=1
    break
  fi
done < "$expected"
if [ $status -ne 0 ]; then echo "--- output ---"; printf '%s\n' "$out" | cut -c1-400; fi
exit $status
