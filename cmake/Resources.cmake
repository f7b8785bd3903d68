# The program resources (bitmap glyphs, particle pictures) are drawn by our own generator at
# build time and compiled into the engine as a table.
add_executable(ixa-resgen ${CMAKE_SOURCE_DIR}/tools/resgen/ResGen.cpp ${CMAKE_SOURCE_DIR}/tools/lib/ResourceArt.cpp
  ${CMAKE_SOURCE_DIR}/tools/lib/ImageEncode.cpp)
target_include_directories(ixa-resgen PRIVATE ${CMAKE_SOURCE_DIR}/tools/lib)
set(IXA_RESOURCE_TABLE ${CMAKE_BINARY_DIR}/generated/ProgramResourceData.cpp)
add_custom_command(OUTPUT ${IXA_RESOURCE_TABLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ixa-resgen ${IXA_RESOURCE_TABLE}
  DEPENDS ixa-resgen
  COMMENT "Drawing the program resources")
target_sources(ixa_graphics PRIVATE ${IXA_RESOURCE_TABLE})
