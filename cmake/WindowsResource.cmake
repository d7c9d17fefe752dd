# SPDX-License-Identifier: GPL-2.0-or-later
# Windows version information and icons for the programs.
#
# Windows resources for a program: version information (what Explorer shows in the file's properties) and,
# with ICON, the program's icon. Nothing on other systems.
#   quillmar_windows_resource(TARGET DESCRIPTION "text" [ICON file.ico])
function(quillmar_windows_resource target)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "DESCRIPTION;ICON" "")
  set(QUILLMAR_RC_INTERNAL_NAME ${target})
  set(QUILLMAR_RC_FILE_NAME ${target}.exe)
  set(QUILLMAR_RC_DESCRIPTION "${ARG_DESCRIPTION}")
  set(QUILLMAR_RC_ICON "")
  if(ARG_ICON)
    get_filename_component(icon ${ARG_ICON} ABSOLUTE)
    set(QUILLMAR_RC_ICON "IDI_ICON1 ICON \"${icon}\"")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/WindowsResource.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
endfunction()
