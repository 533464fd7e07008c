# The logo: our SVG rendered at build time into Logo.png, shipped inside the
# module as the resource bundle ":/Rezavodi_CorvaneUI.bundle/Logo.png". A copy of
# the bundle folder beside the executable takes precedence at run time.
set(logo_svg ${CMAKE_CURRENT_LIST_DIR}/Logo.svg)
set(logo_bundle ${CMAKE_CURRENT_BINARY_DIR}/Rezavodi_CorvaneUI.bundle)
set(logo_png ${logo_bundle}/Logo.png)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/render_logo.cxx PROPERTIES LANGUAGE CXX)
add_executable(corvane_render_logo ${CMAKE_CURRENT_LIST_DIR}/render_logo.cxx)
target_compile_options(corvane_render_logo PRIVATE ${REZAVODI_WARNINGS})
target_link_libraries(corvane_render_logo PRIVATE Qt6::Gui Qt6::Svg)
add_custom_command(
  OUTPUT ${logo_png}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:corvane_render_logo> ${logo_svg} ${logo_png} 256
  DEPENDS corvane_render_logo ${logo_svg}
  COMMENT "Rendering the logo"
  VERBATIM)
qt_add_resources(corvane_Design corvane_logo
  PREFIX /Rezavodi_CorvaneUI.bundle
  BASE ${logo_bundle}
  FILES ${logo_png})
