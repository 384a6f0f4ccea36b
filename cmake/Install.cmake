# The Windows distribution: the program folder, a staged copy of it for tests
# and the run script, and the two packages (a zip and a per-user installer).
#
# The program finds everything beside its executable, so the folder is flat:
#   pinewick.exe  pinewick-countdown.exe (the countdown for consoles and status bars)
#   star*.png  DSEG14Classic-Bold.ttf  skins\*.png  sounds\*.mp3
#   LICENSES\     notices of the font and the libraries linked in
# The font and the third-party licence texts come from this machine's Debian
# packages at build time; none of them is committed.

# LICENSES\ file name, then its source: the copyright file of the Debian
# package whose code or data ships.
set(_pinewick_licences
  "DSEG-font.txt" "/usr/share/doc/fonts-dseg/copyright"
  "zlib.txt" "/usr/share/doc/libz-mingw-w64/copyright"
  "mingw-w64.txt" "/usr/share/doc/mingw-w64-x86-64-dev/copyright"
  "gcc-runtime.txt" "/usr/share/doc/gcc-mingw-w64-x86-64-posix/copyright")

set(_pinewick_licence_sources "")
set(_pinewick_licence_list "${_pinewick_licences}")
while(_pinewick_licence_list)
  list(POP_FRONT _pinewick_licence_list _name _source)
  if(NOT EXISTS "${_source}")
    message(FATAL_ERROR
      "The licence text ${_source} (shipped as LICENSES/${_name}) is missing; "
      "run bash scripts/install-deps.sh.")
  endif()
  install(FILES "${_source}" DESTINATION LICENSES RENAME "${_name}")
  list(APPEND _pinewick_licence_sources "${_source}")
endwhile()

set(PINEWICK_VERSION "${PROJECT_VERSION}")
configure_file("${PROJECT_SOURCE_DIR}/packaging/Pinewick-notice.txt.in"
  "${CMAKE_BINARY_DIR}/packaging/Pinewick.txt" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/Pinewick.txt" DESTINATION LICENSES)
install(FILES "${PINEWICK_CAPTION_FONT_FILE}" DESTINATION . RENAME "DSEG14Classic-Bold.ttf")

set(_assets "${PROJECT_SOURCE_DIR}/assets")
file(GLOB _pinewick_skins CONFIGURE_DEPENDS "${_assets}/skins/*.png")
file(GLOB _pinewick_sounds CONFIGURE_DEPENDS "${_assets}/sounds/*.mp3")
install(FILES ${_pinewick_skins} DESTINATION skins)
install(FILES ${_pinewick_sounds} DESTINATION sounds)
set(_pinewick_assets ${_pinewick_skins} ${_pinewick_sounds})
# star.png and its copies drawn for each display scale (star@2x.png, ...).
file(GLOB _pinewick_stars CONFIGURE_DEPENDS "${_assets}/star.png" "${_assets}/star@*.png")
install(FILES ${_pinewick_stars} DESTINATION .)
list(APPEND _pinewick_assets ${_pinewick_stars})

# Stage and package only once the program itself is part of the build.
if(NOT TARGET pinewick)
  message(STATUS "No pinewick target yet: no install of the program, no stage or package targets")
  return()
endif()
install(TARGETS pinewick pinewick-countdown RUNTIME DESTINATION .)

# The installed program folder for the end-to-end tests and the run script.
# Rebuilt from scratch whenever an input changes, so it never holds a file the
# install would not.
set(PINEWICK_STAGE_DIR "${CMAKE_BINARY_DIR}/stage/Pinewick"
  CACHE INTERNAL "The installed program folder, staged by the target 'stage'")
set(_stage_stamp "${CMAKE_BINARY_DIR}/stage/stage.stamp")
add_custom_command(OUTPUT "${_stage_stamp}"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${PINEWICK_STAGE_DIR}"
  COMMAND "${CMAKE_COMMAND}" --install "${CMAKE_BINARY_DIR}" --prefix "${PINEWICK_STAGE_DIR}"
  COMMAND "${CMAKE_COMMAND}" -E touch "${_stage_stamp}"
  # cmake_install.cmake changes with the install rules themselves.
  DEPENDS pinewick pinewick-countdown ${_pinewick_assets} "${PINEWICK_CAPTION_FONT_FILE}" ${_pinewick_licence_sources}
    "${CMAKE_BINARY_DIR}/packaging/Pinewick.txt" "${CMAKE_BINARY_DIR}/cmake_install.cmake"
  COMMENT "Staging the program folder in ${PINEWICK_STAGE_DIR}"
  VERBATIM)
add_custom_target(stage ALL DEPENDS "${_stage_stamp}")

# Packages. "package" is free to use as a target name because CPack is not
# included: its NSIS generator cannot express a per-user install.
find_program(PINEWICK_MAKENSIS makensis)
if(NOT PINEWICK_MAKENSIS)
  message(FATAL_ERROR "makensis is missing. Install the Debian package nsis "
    "(bash scripts/install-deps.sh does it).")
endif()

set(_package_base "Pinewick-${PROJECT_VERSION}-win64")
set(PINEWICK_PACKAGE_ZIP "${CMAKE_BINARY_DIR}/${_package_base}.zip"
  CACHE INTERNAL "The zip of the program folder, made by the target 'package'")
set(PINEWICK_PACKAGE_SETUP "${CMAKE_BINARY_DIR}/${_package_base}-setup.exe"
  CACHE INTERNAL "The per-user installer, made by the target 'package'")

add_custom_command(OUTPUT "${PINEWICK_PACKAGE_ZIP}"
  COMMAND "${CMAKE_COMMAND}" -E rm -f "${PINEWICK_PACKAGE_ZIP}"
  COMMAND "${CMAKE_COMMAND}" -E chdir "${CMAKE_BINARY_DIR}/stage"
    "${CMAKE_COMMAND}" -E tar cf "${PINEWICK_PACKAGE_ZIP}" --format=zip Pinewick
  DEPENDS "${_stage_stamp}"
  COMMENT "Zipping ${_package_base}.zip"
  VERBATIM)

set(_nsis_dir "${CMAKE_BINARY_DIR}/packaging")
set(_nsis_icon "")
set(_nsis_icon_file "")
if(EXISTS "${_assets}/icon/pinewick.ico")
  set(_nsis_icon_file "${_assets}/icon/pinewick.ico")
  set(_nsis_icon "-DICON=${_nsis_icon_file}")
endif()
add_custom_command(OUTPUT "${PINEWICK_PACKAGE_SETUP}"
  COMMAND "${CMAKE_COMMAND}" -DSTAGE_DIR=${PINEWICK_STAGE_DIR}
    -DINSTALL_LIST=${_nsis_dir}/install-files.nsh
    -DUNINSTALL_LIST=${_nsis_dir}/uninstall-files.nsh
    -P "${PROJECT_SOURCE_DIR}/packaging/nsis-file-lists.cmake"
  COMMAND "${PINEWICK_MAKENSIS}" -V2 -WX
    -DVERSION=${PROJECT_VERSION}
    -DOUT_FILE=${PINEWICK_PACKAGE_SETUP}
    -DINSTALL_LIST=${_nsis_dir}/install-files.nsh
    -DUNINSTALL_LIST=${_nsis_dir}/uninstall-files.nsh
    ${_nsis_icon}
    "${PROJECT_SOURCE_DIR}/packaging/pinewick.nsi"
  DEPENDS "${_stage_stamp}"
    "${PROJECT_SOURCE_DIR}/packaging/pinewick.nsi"
    "${PROJECT_SOURCE_DIR}/packaging/nsis-file-lists.cmake"
    ${_nsis_icon_file}
  COMMENT "Building ${_package_base}-setup.exe"
  VERBATIM)

add_custom_target(package DEPENDS "${PINEWICK_PACKAGE_ZIP}" "${PINEWICK_PACKAGE_SETUP}")
