#!/usr/bin/env bash
# Instructions per redraw under callgrind, with and without the test
# platform's text drawing and measuring (on Windows that work is the
# system's), for two ways of composing: "kept" is the widget's own redraw
# (SteadyRedraws::Next: one every 220 ms, the caption changing every second),
# "straightforward" a fresh picture every time (ComposeFrame). Each is
# counted with glibc's string tunables set as below, and in the default
# environment.
# Usage: bench/imaging/frame_instructions.sh BUILD_DIR [FRAMES]
# FRAMES is best a multiple of 25 (5.5 s of redraws), so that the kept
# redraws average over whole seconds.
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [FRAMES]}
frames=${2:-50}
exe="$build/bench/imaging/frame_once"
[ -x "$exe" ] || { echo "no $exe: configure with -DPINEWICK_BENCH=ON and build frame_once" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The text rasteriser's entry points, the cost taken out as the system's.
text_functions=('pinewick::TestTextRasteriser::MeasureText' 'pinewick::TestTextRasteriser::PaintText')
parts=('pinewick::RenderCaptionSprite' 'pinewick::GaussianBlur' 'ColourByCoverage' 'pinewick::AlphaBlend'
       'pinewick::Surface::Fill')

# glibc copies and clears large blocks with "rep movsb/stosb", which callgrind
# counts once per byte; the vector loops it uses otherwise count like the
# work they do.
tunables=glibc.cpu.x86_rep_movsb_threshold=2147483647:glibc.cpu.x86_rep_stosb_threshold=2147483647

# Inclusive count of a function in an annotation. callgrind_annotate splits a
# function over the files its inlined code comes from; the line of its own
# file carries the whole inclusive count, so the largest line is taken. A name
# that is not in the profile stops the script: a renamed function would
# otherwise count as 0 and silently change what the figures mean.
inclusive() {
  local count
  count=$(awk -v needle="$2(" '
    !/=>/ { at = index($0, needle)
            if (at > 1 && substr($0, at - 1, 1) == ":") { gsub(",", "", $1); if ($1 + 0 > best) best = $1 + 0 } }
    END { if (best > 0) print best }' "$1")
  [ -n "$count" ] || { echo "$0: $2 is not in the profile ($exe); was it renamed?" >&2; exit 3; }
  echo "$count"
}

# The same count, or 0 when the function never ran (the kept redraws may
# never fill a whole surface, for one).
inclusive_or_zero() {
  if grep -qF ":$2(" "$1"; then inclusive "$1" "$2"; else echo 0; fi
}

# Runs the frames under callgrind; $1 is "tunables" or "default", $2 the way
# of composing.
profile() {
  local env=(env -u GLIBC_TUNABLES) collect='*MeasuredFrames*'
  [ "$1" = tunables ] && env=(env "GLIBC_TUNABLES=$tunables")
  [ "$2" = kept ] && collect='*MeasuredRedraws*'
  "${env[@]}" valgrind --tool=callgrind --callgrind-out-file="$out/$1-$2.cg" \
    --toggle-collect="$collect" "$exe" "$frames" "$2" >/dev/null 2>"$out/$1-$2.log" ||
    { cat "$out/$1-$2.log" >&2; exit 4; }
  callgrind_annotate --inclusive=yes --threshold=100 --auto=no "$out/$1-$2.cg" >"$out/$1-$2.txt"
}

# Plain assignments throughout, so that a failed look-up stops the script.
declare -A total text part
declare -A entry=([straightforward]='pinewick::bench::ComposeFrame' [kept]='pinewick::bench::SteadyRedraws::Next')
for way in kept straightforward; do
  for mode in tunables default; do
    profile "$mode" "$way"
    file="$out/$mode-$way.txt"
    count=$(inclusive "$file" "${entry[$way]}")
    total[$mode,$way]=$count
    text[$mode,$way]=0
    for f in "${text_functions[@]}"; do
      count=$(inclusive "$file" "$f")
      text[$mode,$way]=$(( text[$mode,$way] + count ))
    done
    for f in "${parts[@]}"; do
      count=$(inclusive_or_zero "$file" "$f")
      part[$mode,$way,$f]=$count
    done
  done
done

row() { printf '%-34s %14s %14s\n' "$1" $(( $2 / frames )) $(( $3 / frames )); }
echo "redraws: $frames"
for way in kept straightforward; do
  echo
  echo "$way (${entry[$way]})"
  printf '%-34s %14s %14s\n' 'per redraw' 'tunables set' 'default env'
  row 'instructions, all' "${total[tunables,$way]}" "${total[default,$way]}"
  row '  of which text drawing' "${text[tunables,$way]}" "${text[default,$way]}"
  row 'instructions, no text' $(( total[tunables,$way] - text[tunables,$way] )) \
    $(( total[default,$way] - text[default,$way] ))
  echo "inclusive:"
  for f in "${parts[@]}"; do row "  $f" "${part[tunables,$way,$f]}" "${part[default,$way,$f]}"; done
done
