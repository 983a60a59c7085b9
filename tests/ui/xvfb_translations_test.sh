#!/usr/bin/env bash
# Runs the Qt Test class of Qt's own texts (the result box's context menu, the
# workbench's save dialog) on a real X server instead of the offscreen one.
# Usage: xvfb_translations_test.sh PATH/TO/ui_tests
set -euo pipefail

tests=$1
for tool in Xvfb xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

. "$(dirname "$0")/xvfb.sh"
start_x_work
start_x_server "$work" || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
"$tests" QtTranslationsTest
