#!/usr/bin/env bash
# Instructions per composed frame (inclusive in ComposeFrame) under
# callgrind, with the test platform's text drawing and measuring taken out.
# Usage: bench/imaging/frame_instructions.sh BUILD_DIR [FRAMES]
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [FRAMES]}
frames=${2:-20}
exe="$build/bench/imaging/frame_once"
[ -x "$exe" ] || { echo "no $exe: configure with -DPINEWICK_BENCH=ON and build frame_once" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# glibc copies and clears large blocks with "rep movsb/stosb", which callgrind
# counts once per byte; the vector loops it uses otherwise count like the
# work they do.
GLIBC_TUNABLES=glibc.cpu.x86_rep_movsb_threshold=2147483647:glibc.cpu.x86_rep_stosb_threshold=2147483647 \
valgrind --tool=callgrind --callgrind-out-file="$out/cg" \
  --toggle-collect='*MeasuredFrames*' "$exe" "$frames" >/dev/null 2>"$out/log"
callgrind_annotate --inclusive=yes --threshold=100 "$out/cg" >"$out/annotate"

total=$(awk '/bench::ComposeFrame/ { gsub(",", "", $1); print $1; exit }' "$out/annotate")
# Inclusive count of a function, 0 when it never ran.
inclusive() {
  awk -v name="$1" 'index($0, name) { gsub(",", "", $1); print $1; exit }' "$out/annotate" | grep . || echo 0
}
text=$(( $(inclusive 'TestTextRasteriser::DrawText') + $(inclusive 'TestTextRasteriser::MeasureText') ))

echo "frames:                          $frames"
echo "instructions per frame, all:     $(( total / frames ))"
echo "  of which text drawing:         $(( text / frames ))"
echo "instructions per frame, no text: $(( (total - text) / frames ))"
echo "per frame, inclusive:"
for f in 'pinewick::RenderCaptionSprite' 'pinewick::GaussianBlur' 'ColourByCoverage' 'pinewick::AlphaBlend' \
         'pinewick::Surface::Fill'; do
  printf '  %-31s %s\n' "$f" "$(( $(inclusive "$f") / frames ))"
done
