# Include roots that enforce the layers. Every library (and every program or test binary
# with headers of its own) gets a folder of its own in the build tree that holds only links
# to its own sources, laid out as in the repository, and exports that folder instead of the
# repository root. "screens/level/level_scene.h" is then found by a target that links
# `screens` and by no other, while the #include lines keep their repository spelling.
#
# ho_include_root(TARGET [PUBLIC|PRIVATE] [FOLDERS dir...] [FILES file...])
#   FOLDERS  repository-relative folders linked whole (with their subfolders)
#   FILES    repository-relative files linked one by one, for a folder that holds other
#            libraries' subfolders (engine/ holds the backends)
function(ho_include_root target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "PUBLIC;PRIVATE" "" "FOLDERS;FILES")
  set(scope PUBLIC)
  if(arg_PRIVATE)
    set(scope PRIVATE)
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  # Laid anew by the first call for a target in each configure run, so a root whose layout
  # changed (a folder link become file links) never writes through an old link into the
  # sources. Removing a tree of links removes the links, not what they point to.
  get_property(laid GLOBAL PROPERTY HO_INCLUDE_ROOT_LAID_${target})
  if(NOT laid)
    file(REMOVE_RECURSE ${root})
    set_property(GLOBAL PROPERTY HO_INCLUDE_ROOT_LAID_${target} TRUE)
  endif()
  foreach(path IN LISTS arg_FOLDERS arg_FILES)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${path})
      message(FATAL_ERROR "ho_include_root(${target}): no ${path} in the repository")
    endif()
    # A link inside another link of the same root would be made in the source tree.
    get_filename_component(parent ${path} DIRECTORY)
    while(parent)
      if(IS_SYMLINK ${root}/${parent})
        message(FATAL_ERROR "ho_include_root(${target}): ${path} lies inside ${parent}, "
                            "which the root already links whole")
      endif()
      get_filename_component(parent ${parent} DIRECTORY)
    endwhile()
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()
