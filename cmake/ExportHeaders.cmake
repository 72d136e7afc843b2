# Each library sees only the folders it exports and those of the libraries it
# links. The include root of a target is a folder in the build tree that holds
# a link to each of its own source folders, so `#include "platform/render/x.h"`
# resolves only for a target that links mj_render: an include that crosses a
# layer the CMake files do not allow fails to compile.
function(mojitoss_export_headers target)
  set(_root ${CMAKE_BINARY_DIR}/exported_headers/${target})
  foreach(_folder ${ARGN})
    set(_link ${_root}/${_folder})
    get_filename_component(_parent ${_link} DIRECTORY)
    file(MAKE_DIRECTORY ${_parent})
    if(NOT IS_SYMLINK ${_link})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${_folder} ${_link} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${_root})
endfunction()
