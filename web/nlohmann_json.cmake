# nlohmann/json for the web build, where marks/rules asks find_package for it. emscripten
# compiles against a sysroot of its own, and the packaged headers (nlohmann-json3-dev) lie in
# /usr/include among glibc's and libstdc++'s: that folder on the include path would let the
# host's headers shadow emscripten's. So the header-only library's folder is copied into the
# build tree at configure time (file(COPY) keeps the files' times, so a reconfigure rebuilds
# nothing), and a package config written beside the copy gives find_package an INTERFACE target
# pointing at it. The web module is built without exceptions: JSON_NOEXCEPTION turns the
# library's throws, which marks/rules never reaches by design, into aborts.
set(nlohmann_json_source /usr/include/nlohmann)
if(NOT EXISTS ${nlohmann_json_source}/json.hpp)
  message(FATAL_ERROR "${nlohmann_json_source}/json.hpp is missing: install nlohmann-json3-dev")
endif()
set(nlohmann_json_copy ${CMAKE_BINARY_DIR}/nlohmann_json)
file(COPY ${nlohmann_json_source} DESTINATION ${nlohmann_json_copy}/include)

file(STRINGS ${nlohmann_json_source}/detail/abi_macros.hpp nlohmann_json_version_lines
     REGEX "^#define NLOHMANN_JSON_VERSION_(MAJOR|MINOR|PATCH) ")
set(nlohmann_json_parts)
foreach(line IN LISTS nlohmann_json_version_lines)
  string(REGEX MATCH "VERSION_[A-Z]+ +([0-9]+)" matched "${line}")
  list(APPEND nlohmann_json_parts ${CMAKE_MATCH_1})
endforeach()
list(JOIN nlohmann_json_parts "." nlohmann_json_copy_version)
if(NOT nlohmann_json_copy_version MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "No version found in ${nlohmann_json_source}/detail/abi_macros.hpp")
endif()

file(WRITE ${nlohmann_json_copy}/nlohmann_jsonConfig.cmake
"# Written by web/nlohmann_json.cmake: the headers copied beside this file, for emscripten.
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES \"${nlohmann_json_copy}/include\"
    INTERFACE_COMPILE_DEFINITIONS JSON_NOEXCEPTION)
endif()
")
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${nlohmann_json_copy}/nlohmann_jsonConfigVersion.cmake
                                 VERSION ${nlohmann_json_copy_version}
                                 COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
set(nlohmann_json_DIR ${nlohmann_json_copy} CACHE PATH "nlohmann/json's copy for the web build"
    FORCE)
