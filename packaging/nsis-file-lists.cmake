# Writes the installer's two file lists from the staged program folder, so
# the uninstaller removes exactly what the installer put down and nothing a
# user added (their own skins and sounds stay, and so do their folders).
# Usage: cmake -DSTAGE_DIR=... -DINSTALL_LIST=... -DUNINSTALL_LIST=... -P nsis-file-lists.cmake
foreach(var STAGE_DIR INSTALL_LIST UNINSTALL_LIST)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "nsis-file-lists.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT EXISTS "${STAGE_DIR}/pinewick.exe")
  message(FATAL_ERROR "No staged program in ${STAGE_DIR}: build the 'stage' target first")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${STAGE_DIR}" "${STAGE_DIR}/*")
list(SORT files)

# NSIS expands $ in every string.
function(nsis_escape out text)
  string(REPLACE "$" "$$" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(install "")
set(uninstall "")
set(dirs "")
set(current_dir "-")
foreach(rel IN LISTS files)
  get_filename_component(dir "${rel}" DIRECTORY)
  string(REPLACE "/" "\\" win_rel "${rel}")
  nsis_escape(win_rel "${win_rel}")
  nsis_escape(src "${STAGE_DIR}/${rel}")
  if(NOT dir STREQUAL current_dir)
    set(current_dir "${dir}")
    if(dir STREQUAL "")
      string(APPEND install "SetOutPath \"$INSTDIR\"\n")
    else()
      string(REPLACE "/" "\\" win_dir "${dir}")
      nsis_escape(win_dir "${win_dir}")
      string(APPEND install "SetOutPath \"$INSTDIR\\${win_dir}\"\n")
      set(parent "${dir}")
      while(NOT parent STREQUAL "")
        string(REPLACE "/" "\\" win_parent "${parent}")
        nsis_escape(win_parent "${win_parent}")
        list(APPEND dirs "${win_parent}")
        get_filename_component(parent "${parent}" DIRECTORY)
      endwhile()
    endif()
  endif()
  string(APPEND install "File \"${src}\"\n")
  string(APPEND uninstall "Delete \"$INSTDIR\\${win_rel}\"\n")
endforeach()

# Deepest folders first; RMDir without /r leaves a folder that still holds
# something of the user's.
list(REMOVE_DUPLICATES dirs)
list(SORT dirs)
list(REVERSE dirs)
foreach(dir IN LISTS dirs)
  string(APPEND uninstall "RMDir \"$INSTDIR\\${dir}\"\n")
endforeach()
string(APPEND install "SetOutPath \"$INSTDIR\"\n")

file(WRITE "${INSTALL_LIST}" "${install}")
file(WRITE "${UNINSTALL_LIST}" "${uninstall}")
