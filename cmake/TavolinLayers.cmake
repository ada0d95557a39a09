# tavolin_export_headers(target folder)
# A library exports its own folder's headers and nothing else: its users see
# "folder/header.h" through a folder in the build tree that holds only a link
# to it, so a header of a library a target does not link cannot be included.
function(tavolin_export_headers target folder)
  set(root "${CMAKE_BINARY_DIR}/exports/${folder}")
  file(MAKE_DIRECTORY "${root}")
  if(NOT EXISTS "${root}/${folder}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()
