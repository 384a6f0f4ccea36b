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
# The same images for Linux desktops' icon theme.
for s in 16 24 32 64 128; do
  cp "$tmp/icon$s.png" "$out/icon/pinewick-$s.png"
done

# Skins and the sparkle drawn over them: at the drawings' own size, and
# again from the drawing for each display scale the program picks from
# (name@1.25x.png and so on), so no scaled picture is a resampled one.
# The size is given in pixels, round(size * scale) per axis: -z alone rounds
# a fractional size up (star at 1.25: 27, not 26).
scales=(1.25:125 1.5:150 2:200)  # file suffix : percent
svg_size() {
  sed -n '0,/<svg /{s/.*<svg [^>]*width="\([0-9]*\)" height="\([0-9]*\)".*/\1 \2/p}' "$1"
}
render_scaled() {
  local svg=$1 png=$2 w h pair suffix percent
  read -r w h < <(svg_size "$svg")
  [[ -n $w && -n $h ]] || { echo "no width and height in $svg" >&2; exit 1; }
  rsvg-convert "$svg" -o "$png.png"
  for pair in "${scales[@]}"; do
    suffix=${pair%%:*} percent=${pair#*:}
    # round(size * percent / 100), halves up
    rsvg-convert -w $(((w * percent + 50) / 100)) -h $(((h * percent + 50) / 100)) "$svg" -o "$png@${suffix}x.png"
  done
}
mkdir -p "$out/skins"
for skin in snow white nightlights ornament; do
  render_scaled "$src/$skin.svg" "$out/skins/$skin"
done
render_scaled "$src/star.svg" "$out/star"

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
