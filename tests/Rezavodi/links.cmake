# These tests run the real executable, which exists only where its folder is built.
if(TARGET Rezavodi)
  add_dependencies(${target} Rezavodi)
  if(TARGET rezavodi-interface)
    add_dependencies(${target} rezavodi-interface)
  endif()
  target_compile_definitions(${target} PRIVATE REZAVODI_EXECUTABLE="$<TARGET_FILE:Rezavodi>")
endif()
# Without the interface the executable has no application to start.
if(REZAVODI_BUILD_UI)
  target_compile_definitions(${target} PRIVATE REZAVODI_HAS_APPLICATION=1)
endif()
# The install rules, tried into prefixes of the test's own.
if(REZAVODI_BUILD_UI AND TARGET Rezavodi)
  add_test(NAME Rezavodi.Install COMMAND bash ${dir}/install_test.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(Rezavodi.Install PROPERTIES LABELS Rezavodi)
  # scripts/run.sh and the render command, started from a folder of the test's own.
  add_test(NAME Rezavodi.RunScript COMMAND bash ${dir}/run_script_test.sh ${PROJECT_SOURCE_DIR} $<TARGET_FILE:Rezavodi>)
  set_tests_properties(Rezavodi.RunScript PROPERTIES LABELS Rezavodi)
endif()
