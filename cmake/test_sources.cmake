# Every test source below a test folder is built, and every test script run. A *.cpp that no
# target compiles, or a script (*.sh, *.java, *.cmake) that no test names, would otherwise
# never run, and nothing would say so: a folder without a CMakeLists.txt, or one whose
# parent does not add it, is passed over by the build.
#
# ho_check_test_sources(ROOT) is called at the end of ROOT's CMakeLists.txt, once every folder
# below it has been added. A source in a folder the build never read fails the configure
# step, naming the file and the folder to wire up. A source in a folder that was read but left
# out of every target (a folder whose tests need a library this configuration lacks) is named
# in a warning. A script counts as run when a CMakeLists.txt that was read, or another script
# that counts, names it (its file name without the extension, as a word).
function(ho_check_test_sources root)
  # The folders the build read, ROOT and every one added below it.
  set(read_folders "")
  set(pending ${root})
  while(pending)
    list(POP_FRONT pending folder)
    list(APPEND read_folders ${folder})
    get_property(added DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${added})
  endwhile()

  # What their targets compile, and what their CMakeLists.txt files say.
  set(built "")
  set(naming_text "")
  foreach(folder ${read_folders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(sources ${target} SOURCES)
      get_target_property(target_folder ${target} SOURCE_DIR)
      foreach(source ${sources})
        if(NOT IS_ABSOLUTE "${source}")
          set(source "${target_folder}/${source}")
        endif()
        cmake_path(NORMAL_PATH source)
        list(APPEND built "${source}")
      endforeach()
    endforeach()
    file(READ ${folder}/CMakeLists.txt text)
    string(APPEND naming_text "${text}\n")
  endforeach()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS LIST_DIRECTORIES false ${root}/*.cpp)
  file(GLOB_RECURSE scripts CONFIGURE_DEPENDS LIST_DIRECTORIES false ${root}/*.sh
       ${root}/*.java ${root}/*.cmake)

  set(unread "")
  set(left_out "")
  foreach(source ${sources})
    if(NOT source IN_LIST built)
      get_filename_component(folder ${source} DIRECTORY)
      if(folder IN_LIST read_folders)
        list(APPEND left_out ${source})
      else()
        list(APPEND unread ${source})
      endif()
    endif()
  endforeach()

  # Scripts named by what runs, and then by the scripts so named, until no more are found.
  set(unnamed ${scripts})
  set(found TRUE)
  while(found)
    set(found FALSE)
    foreach(script ${unnamed})
      get_filename_component(stem ${script} NAME_WE)
      string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" stem_pattern "${stem}")
      if(naming_text MATCHES "(^|[^A-Za-z0-9_])${stem_pattern}([^A-Za-z0-9_]|$)")
        list(REMOVE_ITEM unnamed ${script})
        file(READ ${script} text)
        string(APPEND naming_text "${text}\n")
        set(found TRUE)
      endif()
    endforeach()
  endwhile()
  list(APPEND unread ${unnamed})

  if(left_out)
    list(TRANSFORM left_out REPLACE "^${CMAKE_SOURCE_DIR}/" "")
    list(JOIN left_out "\n  " shown)
    message(WARNING "Test sources not built in this configuration (their folders leave them "
                    "out):\n  ${shown}")
  endif()
  if(unread)
    list(TRANSFORM unread REPLACE "^${CMAKE_SOURCE_DIR}/" "")
    list(JOIN unread "\n  " shown)
    message(FATAL_ERROR "Test sources that no target builds and no test runs:\n  ${shown}\n"
                        "A test folder needs a CMakeLists.txt (ho_add_tests for its *.cpp) that "
                        "its parent folder adds, and a test script needs an add_test that runs it.")
  endif()
endfunction()
