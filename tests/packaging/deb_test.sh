#!/usr/bin/env bash
# Builds the Debian package with CPack and checks what it holds: its files,
# their owners and modes, its control fields with the computed dependencies,
# and that its command line runs from the unpacked tree. Then lintian must
# find no error or warning, and (as root, with apt) the package is installed
# for real, its dotmold-cli run by root and by an unprivileged user, checked
# with dpkg -V and purged again, leaving nothing behind.
# Usage: deb_test.sh BUILD_DIR VERSION HAS_WINDOW(0|1) SANITIZED(0|1)
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
has_window=$3
sanitized=${4:-0}
cpack=${CPACK:-cpack}
if [ ! -f "$build/bin/Hzk16.fnb" ]; then
  echo "SKIP: the build holds no font data files; build them first (dotmold-cli fonts --dir $build/bin)"
  exit 77
fi

for tool in "$cpack" dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

tmp=$(mktemp -d)
chmod 755 "$tmp"  # the unprivileged user reaches its home in here
installed_here=0
cleanup() {
  if [ "$installed_here" = 1 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -o DPkg::Lock::Timeout=300 dotmold \
      >/dev/null 2>&1 || dpkg --purge dotmold >/dev/null 2>&1 || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
# Installed programs keep their files in the per-user directory: here, not in
# the home of whoever runs the test.
export HOME=$tmp/home
unset XDG_DATA_HOME
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! (cd "$build" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out") \
  >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"
  echo "FAIL: cpack -G DEB"
  exit 1
fi
shopt -s nullglob
debs=("$tmp/out"/dotmold_"$version"_*.deb)
if [ "${#debs[@]}" -ne 1 ]; then
  echo "FAIL: expected one dotmold_${version}_*.deb, found: $(ls "$tmp/out")"
  exit 1
fi
deb=${debs[0]}
dpkg-deb --contents "$deb" >"$tmp/contents"

# One line of the listing: mode, owner and path (and a link's target).
expect_entry() {
  local mode=$1 path=$2
  if ! awk -v mode="$mode" -v path="$path" '
      $1 == mode && $2 == "root/root" && substr($0, index($0, "./")) == path { found = 1 }
      END { exit !found }' "$tmp/contents"; then
    fail "the package has no entry '$mode root/root $path'"
  fi
}

programs=(dotmold-cli)
[ "$has_window" = 1 ] && programs+=(dotmold)
for program in "${programs[@]}"; do
  expect_entry lrwxrwxrwx "./usr/bin/$program -> ../libexec/dotmold/$program"
  expect_entry -rwxr-xr-x "./usr/libexec/dotmold/$program"
  expect_entry -rw-r--r-- "./usr/share/man/man1/$program.1.gz"
done
expect_entry -rwxr-xr-x ./usr/libexec/dotmold/dotmold-cli-pictures
for font in Hzk16.fnb My_asc.fnb ascii_8x12.fnb GBASCII_8x16.fnb; do
  expect_entry -rw-r--r-- "./usr/libexec/dotmold/$font"
done
expect_entry -rw-r--r-- ./usr/libexec/dotmold/dotmold-installation
for doc in copyright changelog.gz README.md; do
  expect_entry -rw-r--r-- "./usr/share/doc/dotmold/$doc"
done
if [ "$has_window" = 1 ]; then
  expect_entry -rw-r--r-- ./usr/share/applications/dotmold.desktop
  expect_entry -rw-r--r-- ./usr/share/metainfo/io.github.dotmold.metainfo.xml
  expect_entry -rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/dotmold.svg
  for size in 16 22 24 32 48 64 128 256; do
    expect_entry -rw-r--r-- "./usr/share/icons/hicolor/${size}x${size}/apps/dotmold.png"
  done
fi
# Nothing else: no tests, no build-tree paths, nothing outside /usr.
unexpected=$(awk '{ print substr($0, index($0, "./")) }' "$tmp/contents" |
  grep -Ev '^\./(usr/?)?$|^\./usr/(bin|libexec|share)/?$|^\./usr/bin/dotmold(-cli)? -> |^\./usr/libexec/dotmold/|^\./usr/share/(man|applications|metainfo|icons|doc)(/|$)' || true)
[ -z "$unexpected" ] || fail "unexpected entries in the package:
$unexpected"
if grep -Eq '_tests$|/usr/local/' "$tmp/contents"; then
  fail "the package holds test programs or /usr/local paths"
fi

# Control fields, with the dependencies dpkg-shlibdeps found.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = dotmold ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
maintainer="dotmold maintainers <maintainers@dotmold.invalid>"
[ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer is '$(field Maintainer)'"
[ -n "$(field Description)" ] || fail "the package has no description"
depends=$(field Depends)
required=(libc6 libstdc++6 libfreetype6 libfontconfig1)
[ "$has_window" = 1 ] && required+=(libqt6widgets6 libqt6gui6 fonts-arphic-uming fonts-arphic-ukai qt6-translations-l10n)
for package in "${required[@]}"; do
  if ! tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }' | grep -qxF "$package"; then
    fail "Depends lacks $package: $depends"
  fi
done

# The unpacked command line runs and finds its font data files.
dpkg-deb -x "$deb" "$tmp/root"
status=0
"$tmp/root/usr/bin/dotmold-cli" single 中 >"$tmp/single.out" 2>"$tmp/single.err" || status=$?
if [ "$status" -ne 0 ]; then
  fail "dotmold-cli single 中 from the unpacked package: exit $status, $(cat "$tmp/single.err")"
elif ! "$build/bin/dotmold-cli" single 中 2>/dev/null | cmp -s - "$tmp/single.out"; then
  fail "the packaged dotmold-cli prints another glyph of 中 than the build tree's"
fi

# apt can install it here: every dependency is known and satisfiable.
if command -v apt-get >/dev/null; then
  if ! apt-get install --simulate --no-download "$deb" >"$tmp/apt.log" 2>&1; then
    cat "$tmp/apt.log"
    fail "apt-get install --simulate refuses the package"
  fi
fi

# The copyright file is machine-readable and covers the font data's licences;
# the changelog names this version.
copyright=$tmp/root/usr/share/doc/dotmold/copyright
for needed in "Upstream-Name: dotmold" "License: Expat" "Files: usr/libexec/dotmold/Hzk16.fnb" \
  "License: GPL-2-with-font-embedding-exception" "Files: usr/libexec/dotmold/ascii_8x12.fnb"; do
  grep -qxF "$needed" "$copyright" || fail "the copyright file lacks the line '$needed'"
done
changelog_head=$(gzip -dc "$tmp/root/usr/share/doc/dotmold/changelog.gz" | head -n 1)
[ "$changelog_head" = "dotmold ($version) unstable; urgency=medium" ] ||
  fail "the changelog begins '$changelog_head', not with version $version"

if [ "$sanitized" = 1 ]; then
  echo "note: a sanitizer build has no hardening flags; lintian and the real install run in the plain build"
else
  # lintian: no error and no warning (the informational tags are shown).
  if command -v lintian >/dev/null; then
    lintian_status=0
    lintian -i -I --pedantic "$deb" >"$tmp/lintian.log" 2>&1 || lintian_status=$?
    if grep -Eq '^[EW]: ' "$tmp/lintian.log"; then
      fail "lintian reports errors or warnings:
$(grep -E '^[EW]: ' "$tmp/lintian.log")"
    fi
    # Beyond its tags, lintian fails when it cannot read the package or one of
    # its checks breaks: that is no clean bill of health either.
    [ "$lintian_status" -eq 0 ] ||
      fail "lintian ended with status $lintian_status:
$(tail -n 20 "$tmp/lintian.log")"
    grep -E '^[IPX]: ' "$tmp/lintian.log" | sed 's/^/lintian: /' || true
  else
    fail "lintian is not installed (scripts/install-deps.sh installs it)"
  fi
fi

# The real install: only as root with a usable apt, one test at a time on this
# machine (other build trees run this test too), and never over a dotmold that
# was installed before.
install_skipped=""
if [ "$sanitized" = 1 ]; then
  install_skipped="a sanitizer build"
elif [ "$(id -u)" -ne 0 ]; then
  install_skipped="not running as root"
elif ! apt-get --version >/dev/null 2>&1 || ! dpkg-query -W dpkg >/dev/null 2>&1; then
  install_skipped="apt or dpkg is not usable here"
fi

# Runs the installed dotmold-cli as user $1 (root: the test's own user) with
# the home directory $2 and no XDG_DATA_HOME, so the per-user directory is
# $2/.local/share/dotmold.
run_installed() {
  local user=$1 home=$2
  shift 2
  mkdir -p "$home"
  local as=()
  if [ "$user" != root ]; then
    chown "$user" "$home"
    as=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups)
  fi
  env -u XDG_DATA_HOME HOME="$home" "${as[@]}" /usr/bin/dotmold-cli "$@"
}

check_installed_run() {
  local user=$1 home=$tmp/home-$1 status=0
  run_installed "$user" "$home" single 中 >"$tmp/run.out" 2>"$tmp/run.err" || status=$?
  if [ "$status" -ne 0 ] || ! cmp -s "$tmp/run.out" "$tmp/single.out"; then
    fail "the installed dotmold-cli single 中 run by $user: exit $status, $(cat "$tmp/run.err")"
  fi
  status=0
  run_installed "$user" "$home" --bin ascii16 >"$tmp/run.out" 2>"$tmp/run.err" || status=$?
  local image=$home/.local/share/dotmold/ASCII_8x16横向取模.bin
  if [ "$status" -ne 0 ] || [ ! -f "$image" ] || [ "$(stat -c %s "$image")" -ne 1536 ]; then
    fail "the installed dotmold-cli --bin ascii16 run by $user wrote no image $image: exit $status, $(cat "$tmp/run.err")"
  fi
}

if [ -z "$install_skipped" ]; then
  exec 9>/run/lock/dotmold-package-test.lock
  flock -w 900 9
  if dpkg-query -W -f='${Status}' dotmold 2>/dev/null | grep -q "ok installed" ||
    [ -e /usr/libexec/dotmold ] || [ -e /usr/share/doc/dotmold ]; then
    install_skipped="dotmold is installed on this machine already; the test leaves it alone"
  fi
fi
if [ -z "$install_skipped" ]; then
  # Only the package itself: its dependencies are on the machine already, so
  # the purge leaves the machine as it was.
  apt-get install --simulate --no-install-recommends "$deb" >"$tmp/apt-simulate.log" 2>&1 || true
  if ! grep -q "^0 upgraded, 1 newly installed, 0 to remove" "$tmp/apt-simulate.log"; then
    cat "$tmp/apt-simulate.log"
    fail "installing $deb would change other packages (missing dependencies: run scripts/install-deps.sh)"
  else
    installed_here=1  # from here on, the exit purges it whatever happens
    if ! DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
      -o DPkg::Lock::Timeout=300 "$deb" >"$tmp/apt-install.log" 2>&1; then
      cat "$tmp/apt-install.log"
      fail "apt-get install $deb failed"
    fi
  fi
  if [ "$installed_here" = 1 ] && dpkg-query -W -f='${Status}' dotmold 2>/dev/null |
    grep -q "ok installed"; then
    dpkg-query -L dotmold >"$tmp/owned"
    check_installed_run root
    if command -v setpriv >/dev/null && getent passwd nobody >/dev/null; then
      check_installed_run nobody
    else
      fail "no setpriv or no user nobody to run the installed dotmold-cli unprivileged"
    fi
    # fonts, run by root, rebuilds root's own fonts, never the package's.
    status=0
    run_installed root "$tmp/home-root" fonts >"$tmp/run.out" 2>"$tmp/run.err" || status=$?
    [ "$status" -eq 0 ] || fail "the installed dotmold-cli fonts run by root: exit $status, $(cat "$tmp/run.err")"
    if ! dpkg -V dotmold >"$tmp/verify" 2>&1 || [ -s "$tmp/verify" ]; then
      fail "dpkg -V dotmold reports changed files:
$(cat "$tmp/verify")"
    fi
    if ! DEBIAN_FRONTEND=noninteractive apt-get purge -y -o DPkg::Lock::Timeout=300 dotmold \
      >"$tmp/apt-purge.log" 2>&1; then
      cat "$tmp/apt-purge.log"
      fail "apt-get purge dotmold failed"
    else
      installed_here=0
      if dpkg-query -W -f='${Status}' dotmold 2>/dev/null | grep -q "ok installed"; then
        fail "dotmold is still installed after the purge"
      fi
      for directory in /usr/libexec/dotmold /usr/share/doc/dotmold; do
        if [ -e "$directory" ]; then
          fail "the purge left $directory behind: $(ls -A "$directory")"
        fi
      done
      while read -r path; do
        if [ -e "$path" ] && [ ! -d "$path" ]; then fail "the purge left $path behind"; fi
      done <"$tmp/owned"
    fi
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "$(basename "$deb"): contents and control fields as expected, lintian clean"
echo "Depends: $depends"
if [ -n "$install_skipped" ]; then
  echo "SKIP: the package was not installed for real: $install_skipped"
  exit 77
fi
echo "installed with apt, run by root and nobody, verified with dpkg -V and purged"
