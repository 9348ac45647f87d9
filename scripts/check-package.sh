#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh made (in the given folder, default
# build-release/): lintian finds no error in it, its desktop entry and AppStream metadata
# validate, and installed on this machine (and removed after) the program starts without Qt,
# starts the window's program when given no arguments, writes a WAV file byte for byte, and
# its manual page and bash completion are found.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-release}
shopt -s nullglob
debs=("$build_dir"/dravolin_*_amd64.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "check-package: expected one package in $build_dir (scripts/package.sh makes it)" >&2
  exit 1
fi
deb=$(realpath "${debs[0]}")

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
apt_get() {
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=600 "$@" >/dev/null
}
work=$(mktemp -d)
installed=false
cleanup() {
  if $installed; then apt_get purge dravolin; fi
  rm -rf "$work"
}
trap cleanup EXIT

lintian --fail-on error "$deb"
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/dravolin.desktop"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/"*.metainfo.xml

if dpkg-query -W -f='${Status}' dravolin 2>/dev/null | grep -q 'install ok installed'; then
  echo "check-package: dravolin is installed already; remove it before checking the package" >&2
  exit 1
fi
installed=true
apt_get install "$deb"

help=$(/usr/bin/dravolin --help)
grep -q '^Subcommands:' <<<"$help"
if ldd /usr/bin/dravolin | grep libQt6; then
  echo "check-package: the command line loads Qt" >&2
  exit 1
fi

# Without arguments the command line starts the window's program, which here finds no display.
status=0
env -i PATH="$PATH" LANG=en_US.UTF-8 /usr/bin/dravolin 2>"$work/window.txt" || status=$?
if [ "$status" -ne 2 ] || ! grep -q '^dravolin: there is no display to open the window on' "$work/window.txt"; then
  echo "check-package: dravolin without arguments did not start the window's program (status $status):" >&2
  cat "$work/window.txt" >&2
  exit 1
fi

# 16 bytes of 8-bit mono: the intro is bytes 2 to 10, the loop bytes 6 to 10, played twice.
printf 'ABCDEFGHIJKLMNOP' >"$work/in.bin"
printf 'RIFF\x34\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x40\x1f\x00\x00' >"$work/expected.wav"
printf '\x01\x00\x08\x00data\x10\x00\x00\x00CDEFGHIJGHIJGHIJ' >>"$work/expected.wav"
/usr/bin/dravolin extract "$work/in.bin" "$work/out.wav" --start 2 --end 10 --loop-start 6 --loop-end 10 \
  --loops 2 --no-fade --rate 8000 --bits 8 --mono
cmp "$work/expected.wav" "$work/out.wav"

[ "$(man -w dravolin)" = /usr/share/man/man1/dravolin.1.gz ]
bash -c 'source /usr/share/bash-completion/bash_completion && __load_completion dravolin && complete -p dravolin' |
  grep -q ' _dravolin dravolin$'
echo "check-package: $(basename "$deb") is fine"
