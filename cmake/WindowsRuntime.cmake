# Where a Windows build's programs find the DLLs they need beside Windows' own: Qt's DLLs and plugins, and the
# MinGW run-time (the C++, GCC and thread libraries). Under Wine, tests reach them through the folders named in
# QUILLMAR_WINE_DLL_PATH (which scripts/wine-run passes to Wine as WINEPATH) and QT_PLUGIN_PATH instead of
# copies beside each program; the package copies them beside the programs.
#   quillmar_windows_runtime_environment(VAR)
# sets VAR to a list of environment settings (NAME=VALUE) for set_tests_properties(... ENVIRONMENT ...).
function(quillmar_windows_runtime_environment var)
  set(dirs)
  if(TARGET Qt6::Core)
    get_target_property(core Qt6::Core IMPORTED_LOCATION_RELEASE)
    get_filename_component(qtBin ${core} DIRECTORY)
    get_filename_component(qtPrefix ${qtBin} DIRECTORY)
    list(APPEND dirs ${qtBin})
  endif()
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE path
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(path ${path} REALPATH)
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "${dll} not found by ${CMAKE_CXX_COMPILER}: the Windows programs cannot run")
    endif()
    get_filename_component(dir ${path} DIRECTORY)
    list(APPEND dirs ${dir})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  list(JOIN dirs ":" dllPath)
  set(environment "QUILLMAR_WINE_DLL_PATH=${dllPath}")
  if(qtPrefix)
    # Wine maps drive Z: to the host's root folder.
    string(REPLACE "/" "\\" plugins "Z:${qtPrefix}/${QT6_INSTALL_PLUGINS}")
    list(APPEND environment "QT_PLUGIN_PATH=${plugins}")
  endif()
  set(${var} ${environment} PARENT_SCOPE)
endfunction()
