#!/usr/bin/env bash
# The program looks the same whatever the number format of the desktop: the tour drawn under
# C, en_US, de_DE and fr_FR (decimal commas) must give identical images. One day palette is
# enough: its colours go through the most number formatting (tones, mixes, alphas).
set -euo pipefail
tour="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
for locale in C en_US.UTF-8 de_DE.UTF-8 fr_FR.UTF-8; do
    if [ "$locale" != C ] && ! locale -a 2>/dev/null | grep -qi "^${locale%%.*}\.utf-\?8$"; then
        echo "the locale $locale is not installed (scripts/setup generates it)" >&2
        exit 1
    fi
    LC_ALL="$locale" LANG="$locale" xvfb-run -a -s "-screen 0 1400x1000x24 -noreset" \
        "$tour" "$out/$locale" --sizes 800x600 --themes day-sunrise >/dev/null
done
status=0
count=0
for image in "$out/C"/*.png; do
    name="$(basename "$image")"
    count=$((count + 1))
    for locale in en_US.UTF-8 de_DE.UTF-8 fr_FR.UTF-8; do
        if ! cmp -s "$image" "$out/$locale/$name"; then
            echo "$name differs under $locale" >&2
            status=1
        fi
    done
done
[ "$count" -gt 0 ] || { echo "the tour drew nothing" >&2; exit 1; }
echo "$count images identical under C, en_US, de_DE and fr_FR"
exit "$status"
