#!/usr/bin/env bash
# Fills the real-music benchmark's folder with free game music from Debian's packages, decoded
# to WAV files: one subfolder per source. Run it by hand before dravolin_music_bench; nothing
# here is committed and CI never runs it.
#   bash bench/fetch-music.sh [FOLDER]     # default build/bench-music
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
dest=${1:-$root/build/bench-music}
mkdir -p "$dest/debs" "$dest/unpacked"
dest=$(cd "$dest" && pwd)

# oggdec decodes the music; apt-get reaches what the machine's configuration names.
if ! command -v oggdec >/dev/null; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends vorbis-tools
fi

# source name, package, folder of its music inside the package
sources=(
  "wesnoth wesnoth-1.16-music usr/share/games/wesnoth"
  "etr extremetuxracer-data usr/share/games/etr/music"
)

for entry in "${sources[@]}"; do
  read -r name package folder <<<"$entry"
  if [ -z "$(find "$dest/debs" -name "${package}_*.deb" -print -quit)" ]; then
    (cd "$dest/debs" && apt-get download "$package")
  fi
  dpkg-deb -x "$(find "$dest/debs" -name "${package}_*.deb" -print -quit)" "$dest/unpacked"
  mkdir -p "$dest/$name"
  while IFS= read -r -d '' ogg; do
    wav="$dest/$name/$(basename "${ogg%.ogg}").wav"
    [ -s "$wav" ] || oggdec --quiet --output "$wav" "$ogg"
  done < <(find "$dest/unpacked/$folder" -name '*.ogg' -print0 | sort -z)
  echo "$name: $(find "$dest/$name" -name '*.wav' | wc -l) pieces in $dest/$name"
done
