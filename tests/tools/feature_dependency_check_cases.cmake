# Runs the feature dependency check on small trees written here, each with one fault planted, and
# on a copy of the real tree with a wrong include planted: every fault must fail the check with its
# reason, and the clean trees must pass.
#   cmake -DCHECK=<check script> -DREAL_SOURCE_DIR=<src> -DREAL_DEPS_FILE=<deps> -DWORK_DIR=<tmp> -P this
cmake_minimum_required(VERSION 3.25)
set(failures "")

# A clean tree: beta uses alpha and declares it; the shell uses core.
function(write_clean_tree root)
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/src/core/a.h "#pragma once\n#include \"core/b.h\"\n#include <QString>\n")
  file(WRITE ${root}/src/core/b.h "#pragma once\n")
  file(WRITE ${root}/src/shell/s.h "#pragma once\n#include \"core/a.h\"\n")
  file(WRITE ${root}/src/features/alpha/data/x.h "#pragma once\n#include \"shell/s.h\"\n")
  file(WRITE ${root}/src/features/beta/y.cpp "#include \"features/beta/y.h\"\n#include \"features/alpha/data/x.h\"\n")
  file(WRITE ${root}/src/features/beta/y.h "#pragma once\n")
  file(WRITE ${root}/src/features/features.cpp "#include \"features/alpha/data/x.h\"\n#include \"features/beta/y.h\"\n")
  file(WRITE ${root}/deps.cmake "set(VELTRA_FEATURES alpha beta)\nset(VELTRA_FEATURE_DEPS_alpha)\nset(VELTRA_FEATURE_DEPS_beta alpha)\n")
endfunction()

# Runs the check on `root` and records a failure unless it ends as `expect` (PASS or FAIL) with
# output matching `pattern`.
function(expect_check case root deps expect pattern)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root} -DDEPS_FILE=${deps} -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(text "${out}${err}")
  if(result EQUAL 0)
    set(got PASS)
  else()
    set(got FAIL)
  endif()
  if(NOT got STREQUAL expect OR NOT text MATCHES "${pattern}")
    set(failures ${failures} "${case}: attendu ${expect} /${pattern}/, obtenu ${got} :\n${text}" PARENT_SCOPE)
  else()
    message(STATUS "${case}: ${got}")
  endif()
endfunction()

set(tree ${WORK_DIR}/tree)
set(src ${tree}/src)

write_clean_tree(${tree})
expect_check(clean ${src} ${tree}/deps.cmake PASS "respectées, sans cycle")

write_clean_tree(${tree})
file(WRITE ${src}/features/alpha/data/z.cpp "#include \"features/alpha/data/x.h\"\n#include \"features/beta/y.h\"\n")
expect_check(undeclared_include ${src} ${tree}/deps.cmake FAIL
             "features/alpha/data/z.cpp inclut features/beta/y.h : veltra_feature_alpha ne déclare pas beta")

write_clean_tree(${tree})
file(WRITE ${src}/features/alpha/data/z.cpp "#  include \"features/beta/y.h\"\n")
file(WRITE ${tree}/deps.cmake "set(VELTRA_FEATURES alpha beta)\nset(VELTRA_FEATURE_DEPS_alpha beta)\nset(VELTRA_FEATURE_DEPS_beta alpha)\n")
expect_check(declared_cycle ${src} ${tree}/deps.cmake FAIL "cycle entre fonctionnalités : alpha -> beta -> alpha")

write_clean_tree(${tree})
file(WRITE ${tree}/deps.cmake
     "set(VELTRA_FEATURES alpha beta gamma)\nset(VELTRA_FEATURE_DEPS_alpha gamma)\nset(VELTRA_FEATURE_DEPS_beta alpha)\nset(VELTRA_FEATURE_DEPS_gamma beta)\n")
file(MAKE_DIRECTORY ${src}/features/gamma)
expect_check(longer_cycle ${src} ${tree}/deps.cmake FAIL "cycle entre fonctionnalités : alpha -> gamma -> beta -> alpha")

write_clean_tree(${tree})
file(APPEND ${src}/core/b.h "#include \"features/alpha/data/x.h\"\n")
expect_check(core_includes_feature ${src} ${tree}/deps.cmake FAIL "core/b.h inclut features/alpha/data/x.h")

write_clean_tree(${tree})
file(APPEND ${src}/core/b.h "#include \"shell/s.h\"\n")
expect_check(core_includes_shell ${src} ${tree}/deps.cmake FAIL "core/b.h inclut shell/s.h")

write_clean_tree(${tree})
file(APPEND ${src}/shell/s.h "#include \"features/beta/y.h\"\n")
expect_check(shell_includes_feature ${src} ${tree}/deps.cmake FAIL "shell/s.h inclut features/beta/y.h")

write_clean_tree(${tree})
file(WRITE ${src}/features/delta/w.h "#pragma once\n")
expect_check(folder_without_library ${src} ${tree}/deps.cmake FAIL "features/delta n'a pas de bibliothèque")

# The real tree with its real links, once as it is and once with a feature including home.
set(real ${WORK_DIR}/real)
file(REMOVE_RECURSE ${real})
file(COPY ${REAL_SOURCE_DIR}/ DESTINATION ${real}/src FILES_MATCHING PATTERN "*.h" PATTERN "*.cpp")
expect_check(real_tree ${real}/src ${REAL_DEPS_FILE} PASS "respectées, sans cycle")
file(WRITE ${real}/src/features/timetable_rules/planted.cpp "#include \"features/home/presentation/pages/home_page.h\"\n")
expect_check(real_tree_planted_home_include ${real}/src ${REAL_DEPS_FILE} FAIL
             "features/timetable_rules/planted.cpp inclut features/home/presentation/pages/home_page.h : veltra_feature_timetable_rules ne déclare pas home")

file(REMOVE_RECURSE ${WORK_DIR})
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
