#!/usr/bin/env bash
# Spelling of the word banks: every entry, split at blanks and hyphens (a possessive "´s"
# counts as its bare word), goes through hunspell; words it does not know fail the test
# unless they are listed in the exceptions file (proper nouns, brands, and right words that
# the dictionary lacks).
#   spelling.sh CONTENT_DIR EXCEPTIONS_FILE
set -euo pipefail
content=$1 exceptions=$2
export LC_ALL=C.UTF-8

if ! command -v hunspell >/dev/null; then
  echo "hunspell is not installed: skipping the spelling check"
  exit 77
fi
dicts=$(hunspell -D </dev/null 2>&1 || true)
for dict in es_ES en_US; do
  if ! grep -q "/$dict\$" <<<"$dicts"; then
    echo "no hunspell dictionary $dict: skipping the spelling check"
    exit 77
  fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Exceptions: one word a line; "#" starts a comment line.
grep -v '^[[:space:]]*#' "$exceptions" | sed 's/[[:space:]]*$//' | grep -v '^$' | sort -u \
  >"$tmp/allowed" || true

status=0
for pair in es:es_ES en:en_US; do
  lang=${pair%%:*} dict=${pair#*:}
  bank=$content/$lang/words.txt
  total=$(wc -l <"$bank")
  # The words of every entry, one a line, "´s" dropped.
  sed -e 's/´s$//' -e 's/´s\([ -]\)/\1/g' "$bank" >"$tmp/entries"
  tr ' -' '\n\n' <"$tmp/entries" | grep -v '^$' >"$tmp/words" || true
  hunspell -i UTF-8 -d "$dict" -l <"$tmp/words" | sort -u >"$tmp/unknown" || true
  comm -23 "$tmp/unknown" "$tmp/allowed" >"$tmp/missing"
  excepted=$(comm -12 "$tmp/unknown" "$tmp/allowed" | grep -c . || true)
  # An entry counts as accepted when hunspell knows every word of it without an exception.
  accepted=$(awk 'NR == FNR { bad[$0] = 1; next }
                  { ok = 1; m = split($0, w, /[ -]/); for (i = 1; i <= m; i++) if (w[i] in bad) ok = 0; c += ok }
                  END { print c + 0 }' "$tmp/unknown" "$tmp/entries")
  echo "$lang: $accepted of $total accepted ($excepted word(s) by exception)"
  if [ -s "$tmp/missing" ]; then
    status=1
    echo "$lang: words that hunspell ($dict) does not know and $(basename "$exceptions") does not list:"
    while read -r w; do
      printf '  %s  (%s)\n' "$w" "$(grep -n -m3 -w -F -- "$w" "$bank" | tr '\n' ' ')"
    done <"$tmp/missing"
  fi
done
exit $status
