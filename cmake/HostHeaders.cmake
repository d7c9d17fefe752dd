# SPDX-License-Identifier: GPL-2.0-or-later
# Header-only libraries of the host made usable in cross builds.
#
# Cross builds: a header-only library of the host (a folder under /usr/include, from a Debian package) made
# usable by the target compiler without the host's /usr/include, whose C library headers would be found before
# the target's, on the include path. The library's folder is reached from a folder of its own in the build tree.
#   quillmar_host_headers(TARGET CLI11::CLI11 HEADER CLI/CLI.hpp PACKAGE libcli11-dev [COPY])
# COPY copies the folder at configure time (for small libraries); without it the build tree links to it.
function(quillmar_host_headers)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "COPY" "TARGET;HEADER;PACKAGE" "")
  string(REGEX REPLACE "/.*" "" folder ${ARG_HEADER})
  string(MAKE_C_IDENTIFIER ${ARG_TARGET} id)
  set(dirVar QUILLMAR_HOST_HEADERS_${id})
  find_path(${dirVar} ${ARG_HEADER} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
    DOC "The host folder that holds ${ARG_HEADER}")
  if(NOT ${dirVar})
    message(FATAL_ERROR "${ARG_HEADER} not found on the host: install ${ARG_PACKAGE} or set ${dirVar}")
  endif()
  set(include ${CMAKE_BINARY_DIR}/host-headers/${id})
  if(ARG_COPY)
    file(COPY ${${dirVar}}/${folder} DESTINATION ${include})
  else()
    file(MAKE_DIRECTORY ${include})
    file(CREATE_LINK ${${dirVar}}/${folder} ${include}/${folder} SYMBOLIC)
  endif()
  add_library(${ARG_TARGET} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${ARG_TARGET} SYSTEM INTERFACE ${include})
endfunction()
