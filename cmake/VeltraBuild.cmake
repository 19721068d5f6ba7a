# House build settings: compiler cache, fast linker, warnings.
find_program(VELTRA_CCACHE ccache)
if(VELTRA_CCACHE)
  # The precompiled header is passed with -include; ccache can only reuse objects built against it when
  # it may ignore the header's timestamps and the compiler's __DATE__/__TIME__ (which we never use).
  # Paths under the source tree are hashed relative to it, so another clone or work tree reuses the cache.
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${VELTRA_CCACHE})
endif()

find_program(VELTRA_MOLD mold)
if(VELTRA_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)
# Debian's Qt 6.4 headers trip GCC 12's dangling-reference false positives in coroutine code.
add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-interference-size>)
# AddressSanitizer + UndefinedBehaviorSanitizer build of everything (scripts/test.sh --sanitize, own build folder).
# Undefined behaviour aborts so CTest sees it as a failure instead of a line in the log. Optimised at
# -O1 (placed after the build type's -O3, so it wins): the usual level for sanitizers, whose reports
# stay exact, and a third less compile time than -O3 for every suite in CI.
option(VELTRA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VELTRA_SANITIZE)
  add_compile_options(-O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=address,undefined)
endif()
# One section per function, so that the app library's link can lay out side by side the functions
# its first screen runs (src/CMakeLists.txt). Not under the sanitizers, whose build is for tests.
if(NOT WIN32 AND NOT VELTRA_SANITIZE)
  add_compile_options(-ffunction-sections)
endif()

# The app's libraries (core, shell, each feature, the app) are static, so the program's library
# holds one copy of everything and resolves it at link time. Instrumented, one copy of all of it is
# about 1 GB, and every test executable linked its own: 28 GB for the build, more than some CI
# machines have free. There the libraries are shared, so the tests share one copy.
option(VELTRA_SHARED_LIBS "Build the app's libraries as shared libraries" ${VELTRA_SANITIZE})
if(VELTRA_SHARED_LIBS)
  set(VELTRA_LIBRARY_KIND SHARED)
else()
  set(VELTRA_LIBRARY_KIND STATIC)
endif()
# Marks the app's libraries: no <target>_EXPORTS macro for the shared ones (every library compiles
# with the same definitions, so the precompiled header of veltra_core serves them all), and listed in
# VELTRA_APP_LIBRARIES, which the package installs beside the app library when they are shared.
function(veltra_library_properties)
  set_target_properties(${ARGN} PROPERTIES DEFINE_SYMBOL "")
  set_property(GLOBAL APPEND PROPERTY VELTRA_APP_LIBRARIES ${ARGN})
endfunction()

# Coverage of our own code only: no warnings from system headers.
set(CMAKE_NO_SYSTEM_FROM_IMPORTED OFF)

# veltra_add_test(<name> SOURCES ...): one GoogleTest executable run by CTest on the offscreen platform.
function(veltra_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE veltra_test_support)
  target_precompile_headers(${name} REUSE_FROM veltra_core)
  veltra_refresh_autogen(${name})
  add_test(NAME ${name} COMMAND ${name})
  # No test reaches the session bus of the desktop it runs on (its credential store would prompt):
  # a test that needs a bus starts one of its own configuration (tests/support/private_session_bus.h).
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false;DBUS_SESSION_BUS_ADDRESS=disabled:"
    TIMEOUT 600)
endfunction()

# With Ninja, AUTOMOC does not notice a header that appears after the first build: its timestamp
# only depends on the headers it already knew. Sources are globbed, so every configure (which
# reruns when the globs change) forgets the timestamps and moc looks at the whole list again.
function(veltra_refresh_autogen target)
  file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
endfunction()

# veltra_add_feature(<name> [DEPENDS <feature>...]): the static library veltra_feature_<name> of the
# calling folder (src/features/<name>), on the shell and on the features it names. Those links are
# the feature's declared dependencies: the dependency check reads them back from the target.
function(veltra_add_feature name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(target veltra_feature_${name})
  add_library(${target} ${VELTRA_LIBRARY_KIND} ${sources})
  veltra_library_properties(${target})
  set(links veltra_shell)
  foreach(dep ${ARG_DEPENDS})
    list(APPEND links veltra_feature_${dep})
  endforeach()
  target_link_libraries(${target} PUBLIC ${links})
  target_precompile_headers(${target} REUSE_FROM veltra_core)
  set_property(GLOBAL APPEND PROPERTY VELTRA_FEATURES ${name})
  veltra_refresh_autogen(${target})
endfunction()

# Writes, for the dependency check, each feature library's feature links as the targets hold them.
function(veltra_write_feature_dependencies file)
  get_property(features GLOBAL PROPERTY VELTRA_FEATURES)
  set(text "# Written at configure time from the feature libraries' links.\nset(VELTRA_FEATURES ${features})\n")
  foreach(name ${features})
    get_target_property(links veltra_feature_${name} LINK_LIBRARIES)
    set(deps "")
    foreach(link ${links})
      if(link MATCHES "^veltra_feature_(.+)$")
        list(APPEND deps ${CMAKE_MATCH_1})
      endif()
    endforeach()
    string(APPEND text "set(VELTRA_FEATURE_DEPS_${name} ${deps})\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}")
endfunction()
