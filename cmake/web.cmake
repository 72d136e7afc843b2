# The browser build's libraries, set up before any folder looks for them.
# SDL2, Bullet and SQLite are the wasm builds that scripts/build-web keeps in
# MOJITOSS_WEB_DEPS. The header-only libraries are the host's own, seen
# through a folder that holds only them: the host's /usr/include as a whole
# would shadow emscripten's C library. OpenAL and GL come with emscripten.
set(MOJITOSS_WEB_DEPS "" CACHE PATH "prefix of the wasm SDL2, Bullet and SQLite")
if(NOT IS_DIRECTORY "${MOJITOSS_WEB_DEPS}/lib")
  message(FATAL_ERROR "MOJITOSS_WEB_DEPS (${MOJITOSS_WEB_DEPS}) holds no wasm libraries; "
                      "scripts/build-web builds them")
endif()

set(_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${_headers})
foreach(_h nlohmann CLI glm stb tiny_gltf.h)
  if(NOT EXISTS /usr/include/${_h})
    message(FATAL_ERROR "/usr/include/${_h} is missing; scripts/setup installs it")
  endif()
  file(CREATE_LINK /usr/include/${_h} ${_headers}/${_h} SYMBOLIC)
endforeach()

# Natively these headers are found without asking, in /usr/include.
include_directories(SYSTEM ${_headers})

# Header-only packages: configs that name the folder above.
set(_configs ${CMAKE_BINARY_DIR}/web-packages)
foreach(_p nlohmann_json:nlohmann_json CLI11:CLI11 glm:glm)
  string(REPLACE ":" ";" _p ${_p})
  list(GET _p 0 _pkg)
  list(GET _p 1 _target)
  file(WRITE ${_configs}/${_pkg}/${_pkg}Config.cmake
    "if(NOT TARGET ${_pkg}::${_target})\n"
    "  add_library(${_pkg}::${_target} INTERFACE IMPORTED)\n"
    "  set_target_properties(${_pkg}::${_target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_headers})\n"
    "endif()\n")
  set(${_pkg}_DIR ${_configs}/${_pkg} CACHE PATH "" FORCE)
endforeach()
file(WRITE ${_configs}/pkgconfig/stb.pc
  "Name: stb\nDescription: stb headers\nVersion: 0\nCflags: -I${_headers}/stb\n"
  "Libs: -L${MOJITOSS_WEB_DEPS}/lib -lstb\n")
set(ENV{PKG_CONFIG_PATH} "${_configs}/pkgconfig:${MOJITOSS_WEB_DEPS}/lib/pkgconfig")

set(SDL2_DIR ${MOJITOSS_WEB_DEPS}/lib/cmake/SDL2 CACHE PATH "" FORCE)
list(APPEND CMAKE_FIND_ROOT_PATH ${MOJITOSS_WEB_DEPS})
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/web-modules)

# The same floating-point rules as the native build, so both give the same
# numbers; no exceptions are thrown across the frame loop, but the libraries'
# own are caught.
add_compile_options(-ffp-contract=off -sDISABLE_EXCEPTION_CATCHING=0)
add_link_options(-sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -sDISABLE_EXCEPTION_CATCHING=0)
