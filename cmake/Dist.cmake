# dist/: the Windows programs and their data laid out as the installer expects to find them, the
# same layout as the release archive.
set(PIKORA_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
add_custom_target(dist ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PIKORA_DIST_DIR}/PikoraData
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:installer>
          ${PIKORA_DIST_DIR}/installer.exe
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:vu> ${PIKORA_DIST_DIR}/vu.scr
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PIKORA_ASSETS_DIR}/ReadMe.txt
          ${PIKORA_DIST_DIR}/ReadMe.txt
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PIKORA_ASSETS_DIR}/Pikora.qda
          ${PIKORA_DIST_DIR}/PikoraData/Pikora.qda
  COMMENT "Laying out dist/"
  VERBATIM)
add_dependencies(dist installer vu pikora_assets)

# The release a user downloads: `cmake --build --preset windows --target package` makes
# Pikora-<version>.zip in the build folder, holding a folder Pikora-<version> with the same four
# files as dist/.
install(TARGETS installer vu RUNTIME DESTINATION .)
install(FILES ${PIKORA_ASSETS_DIR}/ReadMe.txt DESTINATION .)
install(FILES ${PIKORA_ASSETS_DIR}/Pikora.qda DESTINATION PikoraData)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Pikora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Pikora-${PROJECT_VERSION})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
