# Builds the Windows-only passages of the host with the MinGW cross compiler: the Qt-free unit,
# the names of the libraries the host loads from data/, the resource script (icon, version block,
# manifest) and a small check program, then runs the check under wine64 when it is there.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DCXX=... -DWINDRES=... [-DWINE=...]
#         -DVERSION_NAME=1.0.1 -DBUILD_NUMBER=20 -P mingw_host_check.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# The resource script filled in as the Windows build of the host fills it.
string(REPLACE "." "," VELTRA_VERSION_COMMAS "${VERSION_NAME}")
set(VELTRA_VERSION_COMMAS "${VELTRA_VERSION_COMMAS},${BUILD_NUMBER}")
set(VELTRA_VERSION_TEXT "${VERSION_NAME}+${BUILD_NUMBER}")
set(VELTRA_WINDOWS_ICON "${SOURCE_DIR}/assets/icons/app/veltra-school.ico")
set(CMAKE_CURRENT_SOURCE_DIR "${SOURCE_DIR}/host")
configure_file("${SOURCE_DIR}/host/windows/veltra-school.rc.in" "${WORK_DIR}/veltra-school.rc" @ONLY)

function(run_step)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE code OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "échec de : ${ARGN}\n${out}\n${err}")
  endif()
endfunction()

run_step("${WINDRES}" -O coff -i "${WORK_DIR}/veltra-school.rc" -o "${WORK_DIR}/veltra-school.res.o")
run_step("${CXX}" -std=c++20 -Wall -Wextra -Werror -O1 -static -DUNICODE -D_UNICODE
         -I "${SOURCE_DIR}/host" -I "${SOURCE_DIR}/src" "${SOURCE_DIR}/host/windows/win_host_support.cpp"
         "${SOURCE_DIR}/tests/windows/win_host_support_check.cpp" "${WORK_DIR}/veltra-school.res.o"
         -o "${WORK_DIR}/win_host_support_check.exe" -ldwmapi -lversion -lshell32 -ladvapi32)
message(STATUS "Parties Windows de l'hôte compilées : ${WORK_DIR}/win_host_support_check.exe")

if(NOT WINE)
  message(STATUS "wine64 absent : la vérification est compilée, pas lancée")
  return()
endif()
# A prefix of its own, made offline on first use.
set(ENV{WINEPREFIX} "${WORK_DIR}/wineprefix")
set(ENV{WINEDEBUG} "-all")
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
execute_process(COMMAND "${WINE}" "${WORK_DIR}/win_host_support_check.exe" WORKING_DIRECTORY "${WORK_DIR}"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
execute_process(COMMAND "${WINE}server" -k ERROR_QUIET OUTPUT_QUIET)
message("${out}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "la vérification sous wine64 a échoué (code ${code})\n${err}")
endif()
