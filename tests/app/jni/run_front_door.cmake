# Compiles the Java stand-in for the application layer, runs it against the JNI module and
# checks that the game launched exactly once with the given surface size.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/classes)
execute_process(COMMAND ${JAVAC} -d ${WORK_DIR}/classes ${SOURCES}
  RESULT_VARIABLE compiled ERROR_VARIABLE compile_errors)
if(NOT compiled EQUAL 0)
  message(FATAL_ERROR "javac failed: ${compile_errors}")
endif()

set(launcher "")
if(PRELOAD)
  # The VM handles its own SIGSEGVs and keeps memory until exit: leave both to it.
  set(launcher ${CMAKE_COMMAND} -E env LD_PRELOAD=${PRELOAD}
    ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1)
endif()
execute_process(COMMAND ${launcher} ${JAVA} -cp ${WORK_DIR}/classes FrontDoor ${LIBRARY}
  RESULT_VARIABLE ran OUTPUT_VARIABLE out ERROR_VARIABLE log)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "java exited with ${ran}\n${out}\n${log}")
endif()
if(NOT out MATCHES "front door: started")
  message(FATAL_ERROR "the Java program did not finish:\n${out}\n${log}")
endif()

# The title's set-up logs the window size: once, for the first surface only.
string(REGEX MATCHALL "Width=800\\.000000" widths "${log}")
string(REGEX MATCHALL "Height=600\\.000000" heights "${log}")
list(LENGTH widths width_count)
list(LENGTH heights height_count)
if(NOT width_count EQUAL 1 OR NOT height_count EQUAL 1)
  message(FATAL_ERROR "expected one launch at 800x600, the module logged:\n${log}")
endif()
message(STATUS "jni front door: launched once at 800x600")
