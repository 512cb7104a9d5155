# Helpers that turn each source folder into one static library and each
# test folder into one test binary, by globbing their files.

# The warnings of the project's own code (its libraries, the program, the
# tests, tools and benchmarks; never the system's Qt, GoogleTest or Google
# Benchmark, whose headers come in as system headers): a new one fails the
# build. The sanitizer build keeps them as warnings, since instrumented code
# draws false ones from GCC's analyses.
option(BIRLOVA_WERROR "Fail the build on a warning of the project's own code" ON)
set(BIRLOVA_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(BIRLOVA_WERROR AND NOT BIRLOVA_SANITIZE)
  list(APPEND BIRLOVA_WARNINGS -Werror)
endif()

# birlova_library(<name> DIR <dir> [EXCLUDE <subdir>...] DEPS <targets...>)
# The file list of a target is globbed at configure time; a header added
# since the last build is not in automoc's dependency file, so automoc would
# skip it. Each configure drops the target's automoc stamp to make it scan
# again (it regenerates only what changed).
function(birlova_rescan_moc name)
  file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
endfunction()

function(birlova_library name)
  cmake_parse_arguments(A "" "DIR" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${A_DIR}/*.cpp ${A_DIR}/*.h ${A_DIR}/*.ui)
  foreach(ex ${A_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${A_DIR}/${ex}/")
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  set(has_cpp ${srcs})
  list(FILTER has_cpp INCLUDE REGEX "\\.cpp$")
  if(NOT has_cpp)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// no sources yet\n")
    list(APPEND srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  birlova_rescan_moc(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${BIRLOVA_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS ${A_DIR})
endfunction()

# birlova_tests(<name> DIR <dir> [EXCLUDE <subdir>...] DEPS <targets...>)
# One test binary for the folder; each test runs headless with its own
# program folder and configuration folder.
function(birlova_tests name)
  cmake_parse_arguments(A "" "DIR" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp ${A_DIR}/*.h)
  foreach(ex ${A_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${A_DIR}/${ex}/")
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "/fixtures/")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  birlova_rescan_moc(${name})
  target_link_libraries(${name} PRIVATE birlova_testsupport ${A_DEPS})
  target_compile_options(${name} PRIVATE ${BIRLOVA_WARNINGS})
  target_compile_definitions(${name} PRIVATE
    TEST_SOURCE_DIR="${A_DIR}"
    BIRLOVA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    BIRLOVA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # A sanitizer build lists its tests when CTest runs them, not at link time,
  # and runs them several times slower: the power-cut tests need the time.
  set(discovery POST_BUILD)
  set(timeout 300)
  if(BIRLOVA_SANITIZE)
    set(discovery PRE_TEST)
    set(timeout 1500)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE ${discovery}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               TIMEOUT ${timeout})
endfunction()
