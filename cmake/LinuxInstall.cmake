# The Linux distribution: the usual tree under a prefix, a staged copy of it
# for tests and the run script, and a .deb.
#   bin/pinewick
#   share/pinewick/          skins/ sounds/ star*.png, the caption font, the icon
#   share/applications/pinewick.desktop
#   share/icons/hicolor/<size>/apps/pinewick.png
#   share/doc/pinewick/      copyright: ours, the font's
# The program finds share/pinewick from its own bin folder, so the tree works
# under any prefix.

if(NOT TARGET pinewick)
  return()
endif()
set(_assets "${PROJECT_SOURCE_DIR}/assets")
set(_data share/pinewick)

install(TARGETS pinewick RUNTIME DESTINATION bin)
file(GLOB _pinewick_skins CONFIGURE_DEPENDS "${_assets}/skins/*.png")
file(GLOB _pinewick_sounds CONFIGURE_DEPENDS "${_assets}/sounds/*.mp3")
file(GLOB _pinewick_stars CONFIGURE_DEPENDS "${_assets}/star.png" "${_assets}/star@*.png")
install(FILES ${_pinewick_skins} DESTINATION ${_data}/skins)
install(FILES ${_pinewick_sounds} DESTINATION ${_data}/sounds)
install(FILES ${_pinewick_stars} "${_assets}/icon/pinewick.ico" DESTINATION ${_data})
install(FILES "${PINEWICK_CAPTION_FONT_FILE}" DESTINATION ${_data} RENAME "DSEG14Classic-Bold.ttf")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/linux/pinewick.desktop" DESTINATION share/applications)
foreach(size 16 24 32 64 128)
  install(FILES "${_assets}/icon/pinewick-${size}.png"
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME pinewick.png)
endforeach()

set(PINEWICK_VERSION "${PROJECT_VERSION}")
configure_file("${PROJECT_SOURCE_DIR}/packaging/linux/copyright.in" "${CMAKE_BINARY_DIR}/packaging/copyright" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/copyright" DESTINATION share/doc/pinewick)
install(FILES /usr/share/doc/fonts-dseg/copyright DESTINATION share/doc/pinewick RENAME DSEG-font.txt)

# The installed tree for the end-to-end tests and the run script, rebuilt
# whenever an input changes.
set(PINEWICK_STAGE_DIR "${CMAKE_BINARY_DIR}/stage"
  CACHE INTERNAL "The installed tree, staged by the target 'stage'")
set(_stage_stamp "${CMAKE_BINARY_DIR}/stage.stamp")
add_custom_command(OUTPUT "${_stage_stamp}"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${PINEWICK_STAGE_DIR}"
  COMMAND "${CMAKE_COMMAND}" --install "${CMAKE_BINARY_DIR}" --prefix "${PINEWICK_STAGE_DIR}"
  COMMAND "${CMAKE_COMMAND}" -E touch "${_stage_stamp}"
  DEPENDS pinewick pinewick-countdown ${_pinewick_skins} ${_pinewick_sounds} ${_pinewick_stars} "${PINEWICK_CAPTION_FONT_FILE}"
    "${PROJECT_SOURCE_DIR}/packaging/linux/pinewick.desktop" "${CMAKE_BINARY_DIR}/packaging/copyright"
    "${CMAKE_BINARY_DIR}/cmake_install.cmake"
  COMMENT "Staging the installed tree in ${PINEWICK_STAGE_DIR}"
  VERBATIM)
add_custom_target(stage ALL DEPENDS "${_stage_stamp}")

# The .deb, made with `cpack` in the build folder (or the target 'deb').
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pinewick)
set(CPACK_PACKAGE_VENDOR "Quillmark")
set(CPACK_PACKAGE_CONTACT "Pinewick developers <pinewick@quillmark.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop countdown widget to Christmas, New Year or your own event")
set(CPACK_PACKAGE_DESCRIPTION "A picture floating on the desktop with a live caption counting down to a\n holiday or your own event, twinkling stars and optional hourly chimes.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so no library link names them: X, the media back end,
# and the MP3 decoder.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6gui6, libqt6multimedia6, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
add_custom_target(deb COMMAND "${CMAKE_CPACK_COMMAND}" --config "${CMAKE_BINARY_DIR}/CPackConfig.cmake" -B "${CMAKE_BINARY_DIR}"
  DEPENDS pinewick pinewick-countdown VERBATIM)
