# The render command's tests run the real executable, which exists only where its folder is built.
if(TARGET Rezavodi)
  add_dependencies(${target} Rezavodi)
  target_compile_definitions(${target} PRIVATE REZAVODI_EXECUTABLE="$<TARGET_FILE:Rezavodi>")
endif()
