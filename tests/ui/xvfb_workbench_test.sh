#!/usr/bin/env bash
# Opens the workbench from the first window on a real X server: the pointer
# picks 纵向取模, a right click on the result box opens its context menu, the
# keyboard takes its last entry (在工作台中打开…), and in the workbench that
# appears Ctrl+Shift+C copies its C text. Its bytes must be the column-lsb
# bytes dotmold-cli prints for the first window's sample text.
# Usage: xvfb_workbench_test.sh PATH/TO/dotmold PATH/TO/dotmold-cli PATH/TO/Hzk16.fnb
set -euo pipefail

dotmold=$1
cli=$2
font=$3
for tool in Xvfb xdotool xclip xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -f "$font" ] || { echo "SKIP: no Hzk16 font file at $font"; exit 77; }

. "$(dirname "$0")/xvfb.sh"
start_x_work

# The application directory is the executable's: a copy of the program beside
# the built Hzk16 font file. Settings and fixes stay in the work directory.
cp "$dotmold" "$work/dotmold"
cp "$font" "$work/Hzk16.fnb"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"

start_window_on_x_server "$work" "$work/dotmold"

"$cli" --dir "$work" --vertical single '点阵字模' >"$work/vertical-single"
"$cli" --dir "$work" --order column-lsb single '点阵字模' >"$work/expected"
grep -o '0x[0-9A-F][0-9A-F]' "$work/expected" >"$work/expected-bytes"
[ "$(wc -l <"$work/expected-bytes")" -eq 128 ] || { echo "FAIL: dotmold-cli gave no 128 bytes"; exit 1; }

# Option2 (纵向取模) lies at 16, 272 (73 x 17) of the client area; Text3 at
# 120, 88 (609 x 265); Command1 at 16, 360 and Command2 at 120, 440 (97 x 33).
# That Option2 took is seen in the result: Command1 then gives the vertical
# arrays, which Command2 puts on the clipboard.
click_at 30 280
vertical_result_copied() {
  click_at 64 376
  click_at 168 456
  clipboard_to "$work/clipboard" && cmp -s "$work/clipboard" "$work/vertical-single"
}
wait_for 20 vertical_result_copied || {
  echo "FAIL: after the click on Option2, Command1 gave no vertical arrays"
  cat "$work/dotmold.log"
  exit 1
}

workbench_shown() {
  workbench=$(xdotool search --onlyvisible --name '字模工作台' 2>/dev/null | head -n1 || true)
  [ -n "$workbench" ]
}
workbench=""
for attempt in 1 2 3; do
  xdotool mousemove --sync --window "$window" 400 200 click 3
  # The context menu is a window of its own; its last entry opens the workbench.
  wait_for 5 bash -c '[ "$(xdotool search --onlyvisible --pid '"$window_pid"' 2>/dev/null | wc -l)" -ge 2 ]' || true
  xdotool key Up Return
  wait_for 5 workbench_shown && break
  echo "note: attempt $attempt opened no workbench; right-clicking again"
  xdotool key Escape
done
[ -n "$workbench" ] || { echo "FAIL: the workbench did not open"; cat "$work/dotmold.log"; exit 1; }
kill -0 "$window_pid" || { echo "FAIL: the program has gone"; cat "$work/dotmold.log"; exit 1; }

workbench_copied() {
  xdotool windowactivate --sync "$workbench" 2>/dev/null || xdotool windowfocus "$workbench"
  xdotool key --window "$workbench" ctrl+shift+c
  clipboard_to "$work/clipboard" && ! cmp -s "$work/clipboard" "$work/vertical-single" &&
    [ "$(grep -o '0x[0-9A-F][0-9A-F]' "$work/clipboard" | wc -l)" -eq 128 ]
}
copied=no
wait_for 20 workbench_copied && copied=yes
[ "$copied" = yes ] || { echo "FAIL: the workbench copied nothing"; cat "$work/dotmold.log"; exit 1; }
grep -o '0x[0-9A-F][0-9A-F]' "$work/clipboard" >"$work/copied-bytes"
if ! cmp -s "$work/copied-bytes" "$work/expected-bytes"; then
  echo "FAIL: the workbench's bytes differ from dotmold-cli's"
  diff "$work/copied-bytes" "$work/expected-bytes" | head -20
  exit 1
fi
echo "PASS: the workbench opened from the context menu holds the 128 bytes of 点阵字模 in column-lsb"
