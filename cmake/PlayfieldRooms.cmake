# playfield_publish_room(TARGET): TARGET's consumers may include the headers
# of the room it is built from, as "ROOM/NAME.h", and nothing else of the
# source tree. The room's include root is a directory of the build holding
# one link, ROOM, to the room's sources.
function(playfield_publish_room target)
  cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME room)
  set(root ${CMAKE_BINARY_DIR}/include_roots/${room})
  if(NOT EXISTS ${root}/${room})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${room} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
