# Shared build rules of the project.

set(KELVO_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(KELVO_WERROR)
  list(APPEND KELVO_WARNINGS -Werror)
endif()

if(KELVO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KELVO_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++-14")
  endif()
  # Everything is instrumented for the fuzzer's coverage; only the fuzz
  # targets link libFuzzer itself.
  set(KELVO_SANITIZE ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(KELVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

set(CMAKE_AUTOMOC ON)
set(KELVO_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# kelvo_glob(<var> <dir> [EXCLUDE name...]): the .cpp files of a folder,
# so that adding a file pair needs no edit of the folder's CMakeLists.
function(kelvo_glob var dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp")
  foreach(name IN LISTS ARG_EXCLUDE)
    list(FILTER found EXCLUDE REGEX "/${name}\\.cpp$")
  endforeach()
  file(GLOB headers CONFIGURE_DEPENDS "${dir}/*.h")
  set(${var} ${found} ${headers} PARENT_SCOPE)
endfunction()

# kelvo_module_version(<target> <version>): the version a module reports
# about itself (foundation/VersionInfo reads it). The module compiles
# ModuleVersion.cpp itself, so a shared library reports its own version.
function(kelvo_module_version target version)
  target_compile_definitions(${target} PRIVATE KELVO_MODULE_VERSION="${version}")
  target_sources(${target} PRIVATE ${KELVO_CMAKE_DIR}/ModuleVersion.cpp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# kelvo_autogen_rescan(<target>): when the target's globbed sources change
# (a file added to or taken from its folder), moc's step runs again in the
# same build. Its own record only lists the files it saw last time, so a new
# file that includes its ".moc" would otherwise fail to compile until the
# build folder is made afresh.
function(kelvo_autogen_rescan target)
  get_target_property(sources ${target} SOURCES)
  string(SHA1 hash "${sources}")
  if(NOT hash STREQUAL "${KELVO_AUTOGEN_SOURCES_${target}}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
    set(KELVO_AUTOGEN_SOURCES_${target} "${hash}" CACHE INTERNAL "")
  endif()
endfunction()

function(kelvo_target_warnings target)
  target_compile_options(${target} PRIVATE ${KELVO_WARNINGS})
endfunction()

# kelvo_add_library(<name> <dir> [EXCLUDE names...] [LINKS libs...]):
# a static library of the folder's sources; an interface library while the
# folder has none yet. Includes are rooted at the top of the tree.
function(kelvo_add_library name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;LINKS;EXTRA" ${ARGN})
  kelvo_glob(sources "${dir}" EXCLUDE ${ARG_EXCLUDE})
  list(APPEND sources ${ARG_EXTRA})
  list(FILTER sources INCLUDE REGEX "\\.cpp$|\\.h$")
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${name} STATIC ${sources})
    kelvo_autogen_rescan(${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    kelvo_target_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

# kelvo_add_test(<name> <dir> LINKS libs...): one GoogleTest program of the
# folder's tests, run by ctest; nothing while the folder has no tests.
function(kelvo_add_test name dir)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  kelvo_autogen_rescan(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
  kelvo_target_warnings(${name})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
