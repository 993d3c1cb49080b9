#!/usr/bin/env bash
# Every command of the package has its manual page in English and in
# Japanese (/usr/share/man/ja, the language of the programs), and man renders
# each without a warning of its formatter: no line it cannot break or adjust,
# no character it lacks. The Japanese pages read in Japanese, and the roster
# program's pages tell the administrator which input method to choose.
# Usage: manual_pages.sh PACKAGE_DIR
set -euo pipefail
debs=("$1"/*.deb)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "${debs[0]}" ] || fail "no package in $1"
dpkg-deb -x "${debs[0]}" "$scratch/root"
man=$scratch/root/usr/share/man

declare -A heading=([man1]=NAME [ja/man1]=名前)
declare -A input_method=([man1]="INPUT METHOD" [ja/man1]="入力メソッド")
for section in man1 ja/man1; do
  pages=$(cd "$man/$section" && ls)
  [ "$pages" = "$(printf '%s.1.gz\n' DorvInput DorvName DorvPrint dorv-sample-school | sort)" ] ||
    fail "$section holds: $pages"
  for page in $pages; do
    file=$man/$section/$page
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2> "$scratch/warnings") ||
      fail "$section/$page does not render"
    [ ! -s "$scratch/warnings" ] || { cat "$scratch/warnings" >&2; fail "$section/$page: warnings"; }
    grep -qx "${heading[$section]}" <<< "$out" || fail "$section/$page has no heading ${heading[$section]}"
    # No line wider than the terminal: Japanese text breaks where it may.
    too_wide=$(awk '{ if (length($0) > 0) print }' <<< "$out" | while IFS= read -r line; do
      [ "$(printf '%s' "$line" | wc -L)" -le 80 ] || echo "$line"; done)
    [ -z "$too_wide" ] || fail "$section/$page has lines over 80 columns: $too_wide"
  done
  name=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$man/$section/DorvName.1.gz" 2> /dev/null)
  for word in "${input_method[$section]}" fcitx5-frontend-qt6 ibus-mozc "im-config -n fcitx5" uim; do
    grep -qF -- "$word" <<< "$name" || fail "$section/DorvName.1.gz does not tell of $word"
  done
done
echo "manual pages: $(cd "$man" && find . -name '*.gz' | sort | tr '\n' ' ')"
