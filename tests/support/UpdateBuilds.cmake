# Two builds of the app for the update tests, 0.2.0 and 0.2.1, that ask a feed on 127.0.0.1 over
# HTTPS and trust the test authority and the test signing key, made once per build folder.
set(update_keys ${CMAKE_CURRENT_BINARY_DIR}/update-keys)
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/make-update-keys.sh ${update_keys} COMMAND_ERROR_IS_FATAL ANY)
set(update_feed_port 8798)

# The app as built for `version`, linked from the same libraries: its own build settings object
# comes first, so the linker never takes the one in parlora_base.
function(parlora_add_update_build target version)
  set(PROJECT_VERSION ${version})
  set(PARLORA_UPDATE_ENDPOINT "https://127.0.0.1:${update_feed_port}/downloads/latest.json")
  file(READ ${update_keys}/minisign.pub.base64 PARLORA_UPDATE_PUBLIC_KEY)
  file(READ ${update_keys}/ca.pem PARLORA_UPDATE_TEST_AUTHORITY_PEM)
  set(settings ${CMAKE_CURRENT_BINARY_DIR}/${target}-BuildConfig.cpp)
  configure_file(${CMAKE_SOURCE_DIR}/base/BuildConfig.cpp.in ${settings} @ONLY)
  add_executable(${target} ${CMAKE_SOURCE_DIR}/app/main.cpp ${settings})
  target_link_libraries(${target} PRIVATE $<TARGET_PROPERTY:parlora,LINK_LIBRARIES>)
endfunction()
parlora_add_update_build(parlora-update-0.2.0 0.2.0)
parlora_add_update_build(parlora-update-0.2.1 0.2.1)
