#!/usr/bin/env bash
# Checks the Windows packages as a user meets them.
#   check_package.sh zip_layout       the zip holds exactly the program folder
#   check_package.sh exe_static       pinewick.exe and pinewick-countdown.exe need
#                                     no MinGW runtime DLL
#   check_package.sh setup_under_wine the installer (also over a running widget)
#                                     and the uninstaller, run
#                                     silently in a fresh Wine prefix
# Options (all required): --zip --setup --exe --countdown-exe --assets --font
#   --version --objdump --cxx
set -uo pipefail

mode=${1:-}
shift || true
while [ $# -gt 0 ]; do
  case $1 in
    --zip) zip=$2 ;;
    --setup) setup=$2 ;;
    --exe) built_exe=$2 ;;
    --countdown-exe) built_countdown=$2 ;;
    --assets) assets=$2 ;;
    --font) font=$2 ;;
    --version) version=$2 ;;
    --objdump) objdump=$2 ;;
    --cxx) cxx=$2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "ok"
  exit 0
}
need_file() {
  if [ ! -f "$1" ]; then
    echo "FAIL: $1 is missing; build the 'package' target first" >&2
    exit 1
  fi
}

work=$(mktemp -d "${TMPDIR:-/tmp}/pinewick-package.XXXXXX")
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

licences=(DSEG-font.txt zlib.txt mingw-w64.txt gcc-runtime.txt Pinewick.txt)
# The caption font's name in the program folder, as the program loads it.
font_name=DSEG14Classic-Bold.ttf

# What the program folder must hold, one relative path a line, sorted.
expected_layout() {
  {
    echo pinewick.exe
    echo pinewick-countdown.exe
    for f in "$assets"/star.png "$assets"/star@*.png; do [ -e "$f" ] && echo "${f##*/}"; done
    echo "$font_name"
    for f in "${licences[@]}"; do echo "LICENSES/$f"; done
    for f in "$assets"/skins/*.png; do [ -e "$f" ] && echo "skins/${f##*/}"; done
    for f in "$assets"/sounds/*.mp3; do [ -e "$f" ] && echo "sounds/${f##*/}"; done
  } | LC_ALL=C sort
}

# Lists the files (not folders) under a directory, relative, sorted.
list_files() {
  (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
}

check_zip_layout() {
  need_file "$zip"
  local entries
  entries=$(unzip -Z1 "$zip") || { fail "unzip cannot read $zip"; return; }
  local outside
  outside=$(grep -v '^Pinewick/' <<<"$entries")
  [ -z "$outside" ] || fail "entries outside the Pinewick/ folder: $outside"

  # The program's defaults must ship, not only whatever the assets hold.
  local layout
  layout=$(expected_layout)
  for required in skins/snow.png skins/white.png sounds/JingleBells.mp3 star.png; do
    grep -qx "$required" <<<"$layout" || fail "assets lack $required"
  done

  mkdir -p "$work/zip"
  unzip -q "$zip" -d "$work/zip" || { fail "unzip failed"; return; }
  local diffs
  if ! diffs=$(diff <(echo "$layout") <(list_files "$work/zip/Pinewick")); then
    fail "zip layout differs from the program folder (< expected, > in the zip):"
    echo "$diffs" >&2
  fi

  local dir=$work/zip/Pinewick
  cmp -s "$built_exe" "$dir/pinewick.exe" || fail "pinewick.exe differs from the built program"
  cmp -s "$built_countdown" "$dir/pinewick-countdown.exe" ||
    fail "pinewick-countdown.exe differs from the built program"
  cmp -s "$font" "$dir/$font_name" || fail "the font differs from $font"
  local rel
  while IFS= read -r rel; do
    [ -f "$dir/$rel" ] && { cmp -s "$assets/$rel" "$dir/$rel" || fail "$rel differs from assets/$rel"; }
  done < <(grep -E '^(skins|sounds)/|^star(@[0-9.]+x)?\.png$' <<<"$layout")

  # Each notice is its Debian package's copyright file, unchanged, and
  # carries the text it is there for.
  local -a notices=(
    "DSEG-font.txt|/usr/share/doc/fonts-dseg/copyright|Open Font License"
    "DSEG-font.txt||keshikan"
    "zlib.txt|/usr/share/doc/libz-mingw-w64/copyright|Jean-loup Gailly and Mark Adler"
    "mingw-w64.txt|/usr/share/doc/mingw-w64-x86-64-dev/copyright|mingw-w64-libraries/winpthreads"
    "gcc-runtime.txt|/usr/share/doc/gcc-mingw-w64-x86-64-posix/copyright|GCC RUNTIME LIBRARY EXCEPTION"
    "Pinewick.txt||Pinewick $version"
    "Pinewick.txt||$font_name, the caption font"
  )
  local entry file source phrase
  for entry in "${notices[@]}"; do
    IFS='|' read -r file source phrase <<<"$entry"
    file=$dir/LICENSES/$file
    if [ -n "$source" ] && ! cmp -s "$source" "$file"; then
      fail "LICENSES/${file##*/} is not a copy of $source"
    fi
    grep -qF "$phrase" "$file" 2>/dev/null || fail "LICENSES/${file##*/} does not contain \"$phrase\""
  done
}

# Prints the DLLs a PE file imports, one a line.
imported_dlls() {
  "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'
}
# The MinGW runtime and library DLLs a static build must not need.
mingw_dlls() {
  grep -Ei '^(lib[a-z0-9_+-]*|zlib[0-9]*)\.dll$' || true
}

check_exe_static() {
  need_file "$zip"
  local exe dlls bad
  for exe in pinewick.exe pinewick-countdown.exe; do
    unzip -p "$zip" "Pinewick/$exe" >"$work/$exe" || { fail "no Pinewick/$exe in the zip"; continue; }
    dlls=$(imported_dlls "$work/$exe")
    echo "$exe imports:" $dlls
    grep -qix 'kernel32.dll' <<<"$dlls" || fail "no import table read from $exe"
    bad=$(mingw_dlls <<<"$dlls")
    [ -z "$bad" ] || fail "$exe needs MinGW DLLs: $bad"
  done
  # A console program, so that a shell or a status bar waits for it and reads what it prints.
  local subsystem
  for exe in "pinewick.exe|Windows GUI" "pinewick-countdown.exe|Windows CUI"; do
    subsystem=$("$objdump" -p "$work/${exe%%|*}" | sed -n 's/^Subsystem.*(\(.*\))$/\1/p')
    [ "$subsystem" = "${exe#*|}" ] || fail "${exe%%|*} is for the subsystem \"$subsystem\", not ${exe#*|}"
  done

  # The same check on a DLL known to need the runtime must object.
  local control
  control=$("$cxx" -print-file-name=libstdc++-6.dll)
  if [ ! -f "$control" ]; then
    fail "control file libstdc++-6.dll not found beside the compiler"
  else
    bad=$(imported_dlls "$control" | mingw_dlls)
    grep -qix 'libgcc_s_seh-1.dll' <<<"$bad" && grep -qix 'libwinpthread-1.dll' <<<"$bad" ||
      fail "the DLL check misses libstdc++-6.dll's runtime imports (found: $bad)"
  fi
}

# --- the installer under Wine -------------------------------------------------

run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pinewick'
settings_key='HKCU\Software\Quillmark\Pinewick\MainForm'

# "name=data" for each value of a key; fails when the key does not exist.
reg_values() {
  local out
  out=$(wine reg query "$1" 2>/dev/null | tr -d '\r') || return 1
  sed -nE 's/^    (.+)    (REG_[A-Z_]+)    ?(.*)$/\1=\3/p' <<<"$out"
}
reg_value() {
  reg_values "$1" | sed -n "s/^$2=//p"
}
reg_set() {
  wine reg add "$1" /v "$2" /t REG_SZ /d "$3" /f >/dev/null 2>&1 || fail "cannot set $1\\$2"
}
# Runs a Windows program and waits for every process it left behind (the
# uninstaller hands over to a copy of itself in the temp folder).
run_and_wait() {
  wine "$@" >/dev/null 2>&1
  local rc=$?
  wineserver -w
  return $rc
}

check_setup_under_wine() {
  need_file "$setup"
  need_file "$zip"
  mkdir -p "$work/zip"
  unzip -q "$zip" -d "$work/zip" || { fail "unzip failed"; return; }
  local staged=$work/zip/Pinewick

  export WINEPREFIX=$work/prefix
  export WINEDEBUG=-all
  # No Mono or Gecko prompts, and no menu entries on the host desktop.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  # The widget makes windows, so Wine needs a display: a private Xvfb.
  local xvfb_pid display
  mkfifo "$work/display"
  Xvfb -displayfd 8 -screen 0 1280x1024x24 -nolisten tcp 8>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  trap 'wineserver -k 2>/dev/null; kill '"$xvfb_pid"' 2>/dev/null; cleanup' EXIT
  read -r display <"$work/display" || true
  if [ -z "${display:-}" ]; then
    fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    return
  fi
  export DISPLAY=:$display
  wineboot --init >/dev/null 2>&1
  wineserver -w

  local win_paths local_appdata appdata
  win_paths=$(wine cmd /c 'echo %LOCALAPPDATA%& echo %APPDATA%' 2>/dev/null | tr -d '\r')
  local_appdata=$(sed -n 1p <<<"$win_paths")
  appdata=$(sed -n 2p <<<"$win_paths")
  local win_dir="$local_appdata\\Programs\\Pinewick"
  local dir lnk
  dir=$(winepath -u "$win_dir" 2>/dev/null)
  lnk=$(winepath -u "$appdata\\Microsoft\\Windows\\Start Menu\\Programs\\Pinewick.lnk" 2>/dev/null)
  if [ -z "$local_appdata" ] || [ -z "$dir" ] || [ -z "$lnk" ]; then
    fail "cannot find the user's folders in the Wine prefix"
    return
  fi

  # Install, start the widget, and install again over the running widget,
  # which must be asked to close (it saves its settings as it does).
  run_and_wait "$setup" /S || fail "setup /S exited with an error"
  wine "$dir/pinewick.exe" >/dev/null 2>&1 &
  local widget_pid=$! waited=0
  # Its first show creates the settings key.
  until reg_values 'HKCU\Software\Quillmark\Pinewick' >/dev/null || [ $waited -ge 30 ]; do
    sleep 1
    waited=$((waited + 1))
  done
  [ $waited -lt 30 ] || fail "the installed widget did not come up"
  wine "$setup" /S >/dev/null 2>&1 || fail "setup /S over the running widget exited with an error"
  waited=0
  while kill -0 "$widget_pid" 2>/dev/null && [ $waited -lt 15 ]; do
    sleep 1
    waited=$((waited + 1))
  done
  if kill -0 "$widget_pid" 2>/dev/null; then
    fail "setup left the running widget running"
    kill "$widget_pid"
  fi
  wait "$widget_pid" 2>/dev/null
  wineserver -w
  reg_values "$settings_key" >/dev/null || fail "the widget was not closed politely: it saved no settings"
  local diffs
  if ! diffs=$(diff <( (list_files "$staged"; echo uninstall.exe) | LC_ALL=C sort) <(list_files "$dir" 2>/dev/null)); then
    fail "installed files differ from the program folder (< expected, > installed):"
    echo "$diffs" >&2
  fi
  cmp -s "$staged/pinewick.exe" "$dir/pinewick.exe" || fail "installed pinewick.exe differs from the zip's"
  # The installed countdown runs, on the settings the widget just saved: Christmas.
  local countdown
  countdown=$(wine "$dir/pinewick-countdown.exe" 2>&1 | tr -d '\r')
  grep -qxE '[0-9]+ days?, [0-9]{2}:[0-9]{2}:[0-9]{2}|Merry Christmas!' <<<"$countdown" ||
    fail "the installed pinewick-countdown.exe printed: $countdown"
  if [ ! -f "$lnk" ]; then
    fail "no Start-menu shortcut at $lnk"
  elif ! iconv -f UTF-16LE -t UTF-8 "$lnk" 2>/dev/null | grep -qaF 'pinewick.exe' && ! grep -qaF 'pinewick.exe' "$lnk"; then
    fail "the shortcut does not point at pinewick.exe"
  fi

  local values
  values=$(reg_values "$uninstall_key") || fail "no uninstall key $uninstall_key"
  local -a expect=(
    "DisplayName=Pinewick"
    "Publisher=Quillmark"
    "DisplayVersion=$version"
    "DisplayIcon=$win_dir\\pinewick.exe,0"
    "UninstallString=\"$win_dir\\uninstall.exe\""
    "InstallLocation=$win_dir"
    "NoModify=0x1"
    "NoRepair=0x1"
  )
  local e
  for e in "${expect[@]}"; do
    grep -qxF "$e" <<<"$values" || fail "uninstall key lacks $e (has: $(tr '\n' ' ' <<<"$values"))"
  done

  # What the program itself would have written by now.
  reg_set "$run_key" pinewick "$win_dir\\pinewick.exe"
  reg_set "$run_key" OtherTool 'C:\Tools\other.exe'
  reg_set "$settings_key" sSkinName white

  # Uninstall silently.
  run_and_wait "$dir/uninstall.exe" /S || fail "uninstall /S exited with an error"
  [ ! -e "$dir" ] || fail "install folder left behind: $(list_files "$dir" | tr '\n' ' ')"
  [ ! -e "$lnk" ] || fail "Start-menu shortcut left behind"
  reg_values "$uninstall_key" >/dev/null && fail "uninstall key left behind"
  [ -z "$(reg_value "$run_key" pinewick)" ] || fail "start-up value 'pinewick' left behind"
  [ "$(reg_value "$run_key" OtherTool)" = 'C:\Tools\other.exe' ] || fail "another program's start-up value was touched"
  [ "$(reg_value "$settings_key" sSkinName)" = white ] || fail "a silent uninstall removed the user's settings"

  # Second round: the user added a skin of their own, and the start-up value
  # belongs to another copy of the widget that still exists.
  run_and_wait "$setup" /S || fail "second setup /S exited with an error"
  [ -f "$dir/pinewick.exe" ] || fail "second install put no pinewick.exe down"
  printf 'not ours\n' >"$dir/skins/mine.png"
  local portable_win='C:\Portable\pinewick.exe'
  local portable
  portable=$(winepath -u "$portable_win" 2>/dev/null)
  mkdir -p "$(dirname "$portable")" && cp "$staged/pinewick.exe" "$portable"
  reg_set "$run_key" pinewick "$portable_win"

  run_and_wait "$dir/uninstall.exe" /S || fail "second uninstall /S exited with an error"
  [ "$(list_files "$dir" 2>/dev/null)" = "skins/mine.png" ] ||
    fail "uninstall should leave only the user's own skin, left: $(list_files "$dir" 2>/dev/null | tr '\n' ' ')"
  [ "$(reg_value "$run_key" pinewick)" = "$portable_win" ] ||
    fail "uninstall removed the start-up value of another copy"
}

case $mode in
  zip_layout) check_zip_layout ;;
  exe_static) check_exe_static ;;
  setup_under_wine) check_setup_under_wine ;;
  *) echo "usage: $0 zip_layout|exe_static|setup_under_wine --zip ... (see the header)" >&2; exit 2 ;;
esac
finish
