#!/usr/bin/env bash
# Runs the first window's Qt Test classes on the fonts of two other machines,
# each made with a fontconfig file of its own:
#   without  the installed fonts less the AR PL faces, which the window takes
#            for 宋体 and 隶书 (a machine without fonts-arphic-uming and -ukai);
#   with     the installed fonts, the AR PL faces also named SimSun (宋体) and
#            LiSu (隶书): a machine where the named typefaces are installed.
# Usage: other_fonts_test.sh PATH/TO/ui_tests
set -euo pipefail

tests=$1
for tool in fc-list fc-match; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
uming=$(fc-list -f '%{file}\n' ':family=AR PL UMing CN' | head -n1)
ukai=$(fc-list -f '%{file}\n' ':family=AR PL UKai CN' | head -n1)
if [ -z "$uming" ] || [ -z "$ukai" ]; then
  echo "SKIP: the AR PL faces are not installed (scripts/install-deps.sh installs them)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# fonts_conf NAME LEAVE_OUT_AR_PL RENAME: a fontconfig file in $work/NAME whose
# one folder links every font file the machine's fontconfig lists.
fonts_conf() {
  local name=$1 leave_out=$2 rename=$3 dir="$work/$1" n=0 file
  mkdir -p "$dir/fonts" "$dir/cache"
  while IFS= read -r file; do
    [ -n "$file" ] || continue
    if [ "$leave_out" = yes ] && { [ "$file" = "$uming" ] || [ "$file" = "$ukai" ]; }; then
      continue
    fi
    n=$((n + 1))
    ln -s "$file" "$dir/fonts/$n-$(basename "$file")"
  done < <(fc-list -f '%{file}\n' | sort -u)
  {
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
    echo '<fontconfig>'
    echo "  <dir>$dir/fonts</dir>"
    echo "  <cachedir>$dir/cache</cachedir>"
    if [ "$rename" = yes ]; then
      for pair in 'AR PL UMing CN:SimSun:宋体' 'AR PL UKai CN:LiSu:隶书'; do
        IFS=: read -r face english chinese <<<"$pair"
        echo "  <match target=\"scan\"><test name=\"family\"><string>$face</string></test>"
        echo "    <edit name=\"family\" mode=\"prepend\"><string>$english</string>"
        echo "      <string>$chinese</string></edit></match>"
      done
    fi
    echo '  <include ignore_missing="yes">/etc/fonts/conf.d</include>'
    echo '</fontconfig>'
  } >"$dir/fonts.conf"
}

fonts_conf without yes no
fonts_conf with no yes

# Each machine is what it says before the window's classes run on it.
arphic_left=$(FONTCONFIG_FILE="$work/without/fonts.conf" fc-list ':family=AR PL UMing CN' file)
arphic_left+=$(FONTCONFIG_FILE="$work/without/fonts.conf" fc-list ':family=AR PL UKai CN' file)
[ -z "$arphic_left" ] || { echo "FAIL: the machine without AR PL still lists $arphic_left"; exit 1; }
for name in 宋体 隶书; do
  [ -n "$(FONTCONFIG_FILE="$work/with/fonts.conf" fc-list ":family=$name" file)" ] ||
    { echo "FAIL: the machine with the named typefaces has no $name"; exit 1; }
done

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
failed=0
skipped=0
declare -A shown=([without]="without the AR PL faces" [with]="with 宋体 and 隶书 installed")
for machine in without with; do
  for class in FontsTest WindowTest WindowEventsTest WarmUpTest; do
    status=0
    FONTCONFIG_FILE="$work/$machine/fonts.conf" "$tests" "$class" >"$work/log" 2>&1 || status=$?
    case $status in
      0) echo "PASS: $class, ${shown[$machine]}" ;;
      77)
        skipped=1
        echo "SKIP: $class, ${shown[$machine]}:"
        grep -E '^(SKIP|FAIL)' "$work/log" || true
        ;;
      *)
        failed=1
        echo "FAIL: $class, ${shown[$machine]} (status $status):"
        grep -E -A4 '^FAIL!' "$work/log" || tail -n 20 "$work/log"
        ;;
    esac
  done
done
[ "$failed" -eq 0 ] || exit 1
[ "$skipped" -eq 0 ] || exit 77
