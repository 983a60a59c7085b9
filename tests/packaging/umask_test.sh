#!/usr/bin/env bash
# Installs the build and builds the Debian package under a umask of 077, the
# strictest a builder may have: the installed tree and the package must still
# hold 0755 folders, 0644 data files and 0755 programs, the installed command
# line must run for another user, and lintian must find no error or warning.
# Usage: umask_test.sh BUILD_DIR HAS_WINDOW(0|1) SANITIZED(0|1)
set -euo pipefail
build=$(cd "$1" && pwd)
has_window=$2
sanitized=${3:-0}
cmake=${CMAKE:-cmake}
cpack=${CPACK:-cpack}
if [ ! -f "$build/bin/Hzk16.fnb" ]; then
  echo "SKIP: the build holds no font data files; build them first (dotmold-cli fonts --dir $build/bin)"
  exit 77
fi
for tool in "$cpack" dpkg-deb; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"  # another user reaches the prefix in here
export HOME=$tmp/home
unset XDG_DATA_HOME
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
umask 077

programs=(dotmold-cli dotmold-cli-pictures)
[ "$has_window" = 1 ] && programs+=(dotmold)
is_program() {
  local name
  for name in "${programs[@]}"; do [ "$1" = "libexec/dotmold/$name" ] && return 0; done
  return 1
}
# The mode an entry at PATH (relative to the prefix) of TYPE (d, f or l) must have.
standard_mode() {
  case $2 in
    d) echo drwxr-xr-x ;;
    l) echo lrwxrwxrwx ;;
    *) if is_program "$1"; then echo -rwxr-xr-x; else echo -rw-r--r--; fi ;;
  esac
}

# cmake --install into a prefix that does not exist yet: the install makes
# every folder of it.
prefix=$tmp/prefix
if ! "$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"
  echo "FAIL: cmake --install into $prefix under umask 077"
  exit 1
fi
while read -r type mode path; do
  relative=${path#"$prefix"}
  relative=${relative#/}
  expected=$(standard_mode "$relative" "$type")
  [ "$mode" = "$expected" ] || fail "installed under umask 077, $path is $mode, not $expected"
done < <(find "$prefix" -printf '%y %M %p\n')
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null && getent passwd nobody >/dev/null; then
  mkdir "$tmp/nobody"
  chown nobody "$tmp/nobody"
  status=0
  setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
    env HOME="$tmp/nobody" "$prefix/bin/dotmold-cli" single 中 \
    >"$tmp/single.out" 2>"$tmp/single.err" || status=$?
  if [ "$status" -ne 0 ]; then
    fail "installed under umask 077, dotmold-cli single 中 run by nobody: exit $status, $(cat "$tmp/single.err")"
  elif ! "$build/bin/dotmold-cli" single 中 2>/dev/null | cmp -s - "$tmp/single.out"; then
    fail "installed under umask 077, dotmold-cli run by nobody prints another glyph of 中"
  fi
else
  echo "note: not root, or no setpriv or user nobody: the install is not run by another user"
fi

# The package: every entry dpkg-deb lists has its standard mode.
if ! (cd "$build" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out") \
  >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"
  echo "FAIL: cpack -G DEB under umask 077"
  exit 1
fi
shopt -s nullglob
debs=("$tmp/out"/dotmold_*.deb)
if [ "${#debs[@]}" -ne 1 ]; then
  echo "FAIL: expected one dotmold_*.deb, found: $(ls "$tmp/out")"
  exit 1
fi
deb=${debs[0]}
dpkg-deb --contents "$deb" >"$tmp/contents"
[ -s "$tmp/contents" ] || fail "dpkg-deb lists nothing in $deb"
while read -r mode _owner _size _date _time path _rest; do
  relative=${path#./}
  relative=${relative#usr/}
  relative=${relative%/}
  case $mode in
    d*) type=d ;;
    l*) type=l ;;
    *) type=f ;;
  esac
  expected=$(standard_mode "$relative" "$type")
  [ "$mode" = "$expected" ] || fail "built under umask 077, the package holds $path as $mode, not $expected"
done <"$tmp/contents"

if [ "$sanitized" = 1 ]; then
  echo "note: a sanitizer build has no hardening flags; lintian runs in the plain build"
elif command -v lintian >/dev/null; then
  lintian_status=0
  lintian -i -I --pedantic "$deb" >"$tmp/lintian.log" 2>&1 || lintian_status=$?
  if grep -Eq '^[EW]: ' "$tmp/lintian.log"; then
    fail "built under umask 077, lintian reports errors or warnings:
$(grep -E '^[EW]: ' "$tmp/lintian.log")"
  fi
  [ "$lintian_status" -eq 0 ] ||
    fail "lintian ended with status $lintian_status:
$(tail -n 20 "$tmp/lintian.log")"
else
  fail "lintian is not installed (scripts/install-deps.sh installs it)"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
verdict=", lintian clean"
[ "$sanitized" = 1 ] && verdict=" (lintian not run)"
echo "under umask 077: installed tree and $(basename "$deb") hold standard modes$verdict"
