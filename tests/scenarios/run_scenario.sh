#!/usr/bin/env bash
# Runs a simulator script and checks that every line of its .expected file appears, in order,
# within the output lines (each expected line is a fragment of one output line).
# A first script line "# args: ..." passes options to the simulator.
set -euo pipefail
sim=$1 script=$2
expected=${script%.sim}.expected
args=$(sed -n '1s/^# args: //p' "$script")
# shellcheck disable=SC2086
out=$("$sim" $args "$script")
status=0
line_no=0
while IFS= read -r want || [ -n "$want" ]; do
  [ -z "$want" ] && continue
  case "$want" in \#*) continue ;; esac
  found=0
  while IFS= read -r got; do
    line_no=$((line_no + 1))
    if [[ "$got" == *"$want"* ]]; then found=1; break; fi
  done < <(printf '%s\n' "$out" | tail -n +$((line_no + 1)))
  if [ $found -eq 0 ]; then
    echo "missing (in order): $want"
    status=1
    break
  fi
done < "$expected"
if [ $status -ne 0 ]; then echo "--- output ---"; printf '%s\n' "$out" | cut -c1-400; fi
exit $status
