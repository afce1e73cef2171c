# nlohmann-json (Debian's nlohmann-json3-dev), header-only, as the target
# rk_json. The native builds take the package as it is. The cross build must
# not see the host's /usr/include, whose headers are not the target's: it
# gets a folder of its own that holds the library's headers alone.
if(RK_WINDOWS)
  find_path(RK_NLOHMANN_JSON_DIR nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT RK_NLOHMANN_JSON_DIR)
    message(FATAL_ERROR "nlohmann/json.hpp not found (apt-get install nlohmann-json3-dev)")
  endif()
  set(rk_json_include "${CMAKE_BINARY_DIR}/nlohmann-json-include")
  file(MAKE_DIRECTORY "${rk_json_include}")
  file(CREATE_LINK "${RK_NLOHMANN_JSON_DIR}/nlohmann" "${rk_json_include}/nlohmann" SYMBOLIC)
  add_library(rk_json INTERFACE)
  target_include_directories(rk_json SYSTEM INTERFACE "${rk_json_include}")
else()
  find_package(nlohmann_json 3 REQUIRED)
  add_library(rk_json INTERFACE)
  target_link_libraries(rk_json INTERFACE nlohmann_json::nlohmann_json)
endif()
