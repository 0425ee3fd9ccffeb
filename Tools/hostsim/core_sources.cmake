# The sources of hostsim's library: its codec, cryptography and host logic. Read
# by this folder's CMakeLists.txt and by the fuzz build (which has no Tools).
set(HOSTSIM_CORE_SOURCES)
foreach(f iso_codec host_crypto iran_system host host_script host_verify host_decide host_misbehave host_frame)
  list(APPEND HOSTSIM_CORE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${f}.cpp)
endforeach()
