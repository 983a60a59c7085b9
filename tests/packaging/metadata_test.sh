#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo pass their validators, and the
# metainfo's newest release is the project's version, and the manual page
# describes every command and option that dotmold-cli --help lists.
# Usage: metadata_test.sh SOURCE_DIR VERSION DOTMOLD_CLI
set -euo pipefail
source_dir=$1
version=$2
cli=$3
packaging=$source_dir/packaging

for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

desktop-file-validate "$packaging/dotmold.desktop"
appstreamcli validate --no-net --pedantic "$packaging/io.github.dotmold.metainfo.xml"

first_release=$(grep -o '<release version="[^"]*"' "$packaging/io.github.dotmold.metainfo.xml" |
  head -n 1 | sed 's/.*version="//; s/"$//')
if [ "$first_release" != "$version" ]; then
  echo "FAIL: the metainfo's newest release is '$first_release', the project's version $version"
  exit 1
fi
for page in dotmold-cli.1 dotmold.1; do
  if ! grep -q "^\.TH .* \"dotmold $version\"" "$packaging/$page"; then
    echo "FAIL: $page does not name dotmold $version in its title line"
    exit 1
  fi
done
help=$("$cli" --help)
names=$(sed -n '/^Commands:/,/^$/p' <<<"$help" | awk 'NR > 1 && NF { print $1 }'
  grep -Eo '^  --[a-z-]+' <<<"$help" | awk '{ print $1 }')
for name in $names; do
  # roff writes a hyphen as \-
  if ! grep -Eq "^\.(B|BI|BR) ${name//-/\\\\-}( |$)" "$packaging/dotmold-cli.1"; then
    echo "FAIL: dotmold-cli.1 does not describe '$name' of dotmold-cli --help"
    exit 1
  fi
done
echo "desktop entry, metainfo and manual pages are valid"
