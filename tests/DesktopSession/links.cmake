# The desktop-session tier: these tests need the real desktop that
# scripts/desktop-session.sh starts (Xvfb, openbox, a private bus, the
# accessibility bus, dunst) and skip without it. scripts/test.sh runs them as
#   scripts/desktop-session.sh ctest -L DesktopSession
# and leaves them out of the offscreen run.
#
# Every *Test.cpp here joins DesktopSessionTests; every *Test.sh and *Test.py
# here becomes a test of its own under the same label, run inside the session with
# the build directory in CORVANE_BUILD_DIR (exit status 77 = skipped).
# Each script's own bounded polls say which fact failed to come; the timeout only
# ends one that hangs, and leaves room for a loaded machine, where a script that
# takes a quarter of a minute on a quiet one takes a minute or more.
target_link_libraries(${target} PRIVATE corvane_Design Qt6::Widgets Qt6::DBus)
if(TARGET corvane_Desktop)
  target_link_libraries(${target} PRIVATE corvane_Desktop)
endif()
file(GLOB session_scripts CONFIGURE_DEPENDS ${dir}/*Test.sh ${dir}/*Test.py)
foreach(script IN LISTS session_scripts)
  get_filename_component(script_name ${script} NAME_WE)
  get_filename_component(script_ext ${script} EXT)
  if(script_ext STREQUAL ".py")
    set(runner /usr/bin/python3)
  else()
    set(runner bash)
  endif()
  add_test(NAME DesktopSession.${script_name} COMMAND ${runner} ${script})
  set_tests_properties(DesktopSession.${script_name} PROPERTIES
    LABELS DesktopSession SKIP_RETURN_CODE 77 TIMEOUT 300
    ENVIRONMENT "CORVANE_BUILD_DIR=${PROJECT_BINARY_DIR};CORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endforeach()
# The application's own session tests start the real executable.
if(TARGET Rezavodi AND REZAVODI_BUILD_UI)
  add_dependencies(${target} Rezavodi)
  target_compile_definitions(${target} PRIVATE REZAVODI_EXECUTABLE="$<TARGET_FILE:Rezavodi>")
endif()
# Another client that holds a key combination first, for the hot-key refusal.
add_executable(hot_key_holder ${dir}/helpers/hot_key_holder.cpp)
target_link_libraries(hot_key_holder PRIVATE X11::X11)
add_dependencies(${target} hot_key_holder)
# The input and bounding regions of a window, as the X server holds them.
add_executable(window_shape ${dir}/helpers/window_shape.cpp)
target_link_libraries(window_shape PRIVATE X11::X11 X11::Xext)
add_dependencies(${target} window_shape)
# The text another application would paste from an X selection.
add_executable(selection_text ${dir}/helpers/selection_text.cpp)
target_link_libraries(selection_text PRIVATE X11::X11)
add_dependencies(${target} selection_text)
# The application built to trust the update test's own certificate and key: it
# lives only in the test tree and is never installed.
if(TARGET corvane_App)
  add_executable(RezavodiUpdateTrustHost ${dir}/UpdateTrustHost/main.cpp)
  target_include_directories(RezavodiUpdateTrustHost PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(RezavodiUpdateTrustHost PRIVATE ${REZAVODI_WARNINGS})
  target_link_libraries(RezavodiUpdateTrustHost PRIVATE corvane_App)
  add_dependencies(${target} RezavodiUpdateTrustHost)
endif()
