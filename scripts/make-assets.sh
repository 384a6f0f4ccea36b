#!/usr/bin/env bash
# Regenerates every file under assets/ (except assets/src and the README)
# from the sources in assets/src and tools/assetgen. The results are
# committed, so neither the program nor its tests need these tools.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
src="$root/assets/src"
out="$root/assets"

need=()
command -v rsvg-convert >/dev/null || need+=(librsvg2-bin)
command -v icotool >/dev/null || need+=(icoutils)
command -v lame >/dev/null || need+=(lame)
command -v g++ >/dev/null || need+=(g++)
if ((${#need[@]})); then
  sudo=""; [[ $(id -u) -ne 0 ]] && sudo=sudo
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${need[@]}"
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Icon: 16, 24 and 32 are drawn pixel by pixel on their own grids so they
# stay sharp; 64 and 128 come from the detailed drawing. The small images are
# 32-bit BMP entries (what older shells expect); 64 and 128 are stored as PNG.
mkdir -p "$out/icon"
for s in 16 24 32; do
  rsvg-convert "$src/icon$s.svg" -o "$tmp/icon$s.png"
done
for s in 64 128; do
  rsvg-convert -w $s -h $s "$src/icon.svg" -o "$tmp/icon$s.png"
done
icotool -c -o "$out/icon/pinewick.ico" \
  -b 32 "$tmp/icon16.png" -b 32 "$tmp/icon24.png" -b 32 "$tmp/icon32.png" \
  --raw="$tmp/icon64.png" --raw="$tmp/icon128.png"

# Skins and the sparkle drawn over them: rendered at the drawings' own size.
mkdir -p "$out/skins"
for skin in snow white nightlights ornament; do
  rsvg-convert "$src/$skin.svg" -o "$out/skins/$skin.png"
done
rsvg-convert "$src/star.svg" -o "$out/star.png"

# Sounds: synthesised to WAV, then MP3 at fixed settings (mono, 96 kbit/s
# CBR, no ReplayGain scan, no ID3 tag) so the bytes depend only on the
# samples and the LAME version. -ffp-contract=off keeps the maths the same
# whatever the compiler decides to fuse.
mkdir -p "$out/sounds"
g++ -std=c++20 -O2 -ffp-contract=off "$root/tools/assetgen/chimesynth.cpp" -o "$tmp/chimesynth"
for pair in jingle:JingleBells westminster:Westminster softbell:SoftBell; do
  "$tmp/chimesynth" "${pair%%:*}" "$tmp/${pair#*:}.wav"
  lame --quiet -m m -b 96 --cbr -q 2 --noreplaygain "$tmp/${pair#*:}.wav" "$out/sounds/${pair#*:}.mp3"
done

echo "assets regenerated in $out"
