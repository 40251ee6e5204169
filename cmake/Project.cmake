# Shared helpers for the folder CMakeLists.
#
# Sources are collected by glob so that a new file needs no CMake edit: every *.cpp of a
# folder tree belongs to its library, every *_test.cpp to its test program, every
# *_fuzz.cpp to a fuzz target.

function(reefshot_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  if(REEFSHOT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12 at -O3 reports inlined std::string and vector copies as overlapping or out of
    # bounds (known false alarms); they stay warnings there.
    target_compile_options(${target} PRIVATE
      $<$<CXX_COMPILER_ID:GNU>:-Wno-error=restrict -Wno-error=array-bounds -Wno-error=stringop-overflow>)
  endif()
endfunction()

# reefshot_collect(<out_sources> <out_tests> <dir> [EXCLUDE file...])
function(reefshot_collect out_src out_tests dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(src)
  set(tests)
  foreach(f IN LISTS all)
    get_filename_component(name "${f}" NAME)
    if(name MATCHES "_test\\.cpp$")
      list(APPEND tests "${f}")
    elseif(name MATCHES "_fuzz\\.cpp$")
      # fuzz targets are built by reefshot_fuzz_targets only
    else()
      set(skip FALSE)
      foreach(ex IN LISTS ARG_EXCLUDE)
        if(f STREQUAL ex)
          set(skip TRUE)
        endif()
      endforeach()
      if(NOT skip)
        list(APPEND src "${f}")
      endif()
    endif()
  endforeach()
  set(${out_src} ${src} PARENT_SCOPE)
  set(${out_tests} ${tests} PARENT_SCOPE)
endfunction()

# reefshot_test_program(<name> <sources> LIBS ...): one gtest program, cases found at test time.
function(reefshot_test_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  reefshot_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "REEFSHOT_BUILD=${CMAKE_BINARY_DIR};REEFSHOT_SOURCE=${CMAKE_SOURCE_DIR}")
endfunction()

# Fuzz targets need clang's libFuzzer; they are built in a separate clang build
# (cmake -DREEFSHOT_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14).
function(reefshot_fuzz_targets dir)
  if(NOT REEFSHOT_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE fuzzers CONFIGURE_DEPENDS "${dir}/*_fuzz.cpp")
  foreach(f IN LISTS fuzzers)
    get_filename_component(stem "${f}" NAME_WE)
    add_executable(${stem} "${f}")
    target_compile_options(${stem} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${stem} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${stem} PRIVATE ${ARG_LIBS})
  endforeach()
endfunction()

# reefshot_module(<name> DIRS <dir>... DEPS <target>... [ROOT <dir>] [EXCLUDE <file>...])
# One static library of every *.cpp under the folders, and <name>_tests of every *_test.cpp
# there. Modules keep their own libraries so that a half-written file in one folder does
# not stop the others from building their tests.
#
# Each module has an include root of its own that holds only its folders (links under
# build/include/<name>, named by their path below ROOT, the source tree by default), and
# sees the roots of what it depends on: an include of a folder it does not depend on
# does not build.
function(reefshot_module name)
  cmake_parse_arguments(ARG "" "ROOT" "DIRS;DEPS;EXCLUDE" ${ARGN})
  if(NOT ARG_ROOT)
    set(ARG_ROOT ${CMAKE_SOURCE_DIR})
  endif()
  set(src)
  set(tests)
  set(inc ${CMAKE_BINARY_DIR}/include/${name})
  foreach(d IN LISTS ARG_DIRS)
    reefshot_collect(s t ${d} EXCLUDE ${ARG_EXCLUDE})
    list(APPEND src ${s})
    list(APPEND tests ${t})
    file(RELATIVE_PATH rel ${ARG_ROOT} ${d})
    get_filename_component(parent ${inc}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${d} ${inc}/${rel} SYMBOLIC)
  endforeach()
  if(src)
    add_library(${name} STATIC ${src})
  else()
    # An empty module still exists so that others can link it.
    add_library(${name} STATIC ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  reefshot_warnings(${name})
  target_include_directories(${name} PUBLIC ${inc})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  reefshot_test_program(${name}_tests SOURCES ${tests} LIBS ${name})
  foreach(d IN LISTS ARG_DIRS)
    reefshot_fuzz_targets(${d} LIBS ${name})
  endforeach()
endfunction()
