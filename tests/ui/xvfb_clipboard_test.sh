#!/usr/bin/env bash
# Runs the window on a real X server: the pointer clicks into Text2, the
# keyboard types two Chinese characters, the pointer presses Command1 and
# Command2, and the X clipboard must then hold byte for byte what dotmold-cli
# prints for the same input.
# Usage: xvfb_clipboard_test.sh PATH/TO/dotmold PATH/TO/dotmold-cli
set -euo pipefail

dotmold=$1
cli=$2
for tool in Xvfb xdotool xclip xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

. "$(dirname "$0")/xvfb.sh"
start_x_work

# The application directory is the executable's: a copy of the program beside
# a fixture Hzk16 font holding 中 (slot 5029) and 文 (slot 4265).
cp "$dotmold" "$work/dotmold"
head -c 267616 /dev/zero >"$work/Hzk16.fnb"
put_glyph() {  # slot, 32 bytes as \x escapes
  printf "$2" | dd of="$work/Hzk16.fnb" bs=1 seek=$(($1 * 32)) conv=notrunc status=none
}
put_glyph 5029 '\x00\x00\x00\x80\x00\x80\x3f\xf8\x20\x88\x20\x88\x20\x88\x3f\xf8\x00\x80\x00\x80\x00\x80\x00\x80\x00\x80\x00\x80\x00\x80\x00\x00'
put_glyph 4265 '\x00\x00\x01\x00\x00\x80\x7f\xfe\x10\x10\x08\x20\x04\x40\x02\x80\x01\x00\x02\x80\x04\x40\x18\x30\x60\x0e\x00\x00\x00\x00\x00\x00'

start_window_on_x_server "$work" "$work/dotmold"

"$cli" --dir "$work" single '中文' >"$work/expected"
if [ ! -s "$work/expected" ]; then
  echo "FAIL: dotmold-cli printed nothing"
  exit 1
fi

# Command2 copies the result box: once Command1's arrays are there, the
# clipboard holds them. The window handles its events in order, so the copy
# is pressed until the clipboard shows Command1's result, within a bound.
copied_result() {
  click_at 168 456 # Command2 (120, 440, 97 x 33)
  clipboard_to "$work/clipboard" && grep -q '^UBYTE' "$work/clipboard"
}

# Into Text2 (left 120, top 24, 609 x 57 pixels), replace the sample text,
# press Command1 and Command2, and read the clipboard.
type_press_and_copy() {
  printf '' | xclip -selection clipboard
  click_at 400 50
  xdotool key --window "$window" ctrl+a
  xdotool type --delay 100 '中文'
  click_at 64 376 # Command1 (16, 360, 97 x 33)
  wait_for 20 copied_result || { echo "FAIL: Command2 copied no arrays"; cat "$work/dotmold.log"; exit 1; }
  kill -0 "$window_pid" || { echo "FAIL: the window has gone"; cat "$work/dotmold.log"; exit 1; }
}

# xdotool types a Chinese character by remapping a key for a moment; on a busy
# machine that can deliver another character. Such a typing slip shows as
# arrays of other characters and is typed again; arrays of the right
# characters whose bytes differ are a fault at once.
typed_right() {
  grep -q "文字:  中  --" "$work/clipboard" && grep -q "文字:  文  --" "$work/clipboard" &&
    [ "$(grep -c '^UBYTE' "$work/clipboard")" -eq 2 ]
}
for attempt in 1 2 3; do
  type_press_and_copy
  typed_right && break
  echo "note: attempt $attempt typed something else; typing again"
done
if ! cmp "$work/clipboard" "$work/expected"; then
  echo "FAIL: the clipboard differs from dotmold-cli's output"
  echo "--- clipboard:"; od -c "$work/clipboard" | head -20
  echo "--- expected:"; od -c "$work/expected" | head -20
  exit 1
fi
grep -q $'\r\n' "$work/clipboard" || { echo "FAIL: no CR LF on the clipboard"; exit 1; }
echo "PASS: the X clipboard holds the $(wc -c <"$work/clipboard")-byte result"
