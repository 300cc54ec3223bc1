# hxfkit's Windows icon, made from the SVG at build time: ${HXFKIT_ICON_FILE}
# (build/windows/hxfkit.ico) by the target hxfkit_icon, 16, 32 and 48 pixels as bitmaps and
# 256 as PNG, as Explorer wants them. The installer installs it for the .hxf association; a
# program that embeds it as a resource depends on hxfkit_icon (its HXFKIT_ICON_FILE property names
# the file too).
find_program(RSVG_CONVERT rsvg-convert)
find_program(ICOTOOL icotool)
if(NOT RSVG_CONVERT OR NOT ICOTOOL)
    message(FATAL_ERROR "The Windows icon needs rsvg-convert (librsvg2-bin) and icotool "
                        "(icoutils): tools/install-deps windows installs them")
endif()

set(HXFKIT_ICON_FILE ${CMAKE_BINARY_DIR}/hxfkit.ico)
set(icon_svg ${PROJECT_SOURCE_DIR}/hxfkit/share/hxfkit.svg)
set(icon_folder ${CMAKE_BINARY_DIR}/icon)
set(icon_renders)
set(icon_pngs)
foreach(size 16 32 48 256)
    list(APPEND icon_renders COMMAND ${RSVG_CONVERT} --width ${size} --height ${size}
         --output ${icon_folder}/${size}.png ${icon_svg})
endforeach()
add_custom_command(OUTPUT ${HXFKIT_ICON_FILE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_folder}
    ${icon_renders}
    COMMAND ${ICOTOOL} --create --output ${HXFKIT_ICON_FILE} ${icon_folder}/16.png
            ${icon_folder}/32.png ${icon_folder}/48.png --raw=${icon_folder}/256.png
    DEPENDS ${icon_svg}
    COMMENT "hxfkit's Windows icon ${HXFKIT_ICON_FILE}"
    VERBATIM)
add_custom_target(hxfkit_icon ALL DEPENDS ${HXFKIT_ICON_FILE})
set_target_properties(hxfkit_icon PROPERTIES HXFKIT_ICON_FILE ${HXFKIT_ICON_FILE})
