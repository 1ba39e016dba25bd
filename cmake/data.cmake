# Run-time data that is copied rather than generated: fonts and their licences.
set(QV_FONT_CACHE ${CMAKE_SOURCE_DIR}/.cache/fonts)
if(NOT EXISTS ${QV_FONT_CACHE}/.done)
    message(FATAL_ERROR "Fonts are missing: run scripts/setup first")
endif()
file(GLOB QV_FONT_FILES ${QV_FONT_CACHE}/*.ttf)
set(QV_DATA_OUTPUTS)
foreach(font ${QV_FONT_FILES})
    get_filename_component(name ${font} NAME)
    add_custom_command(OUTPUT ${QV_DATA_DIR}/fonts/${name}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${font} ${QV_DATA_DIR}/fonts/${name}
        DEPENDS ${font})
    list(APPEND QV_DATA_OUTPUTS ${QV_DATA_DIR}/fonts/${name})
endforeach()
foreach(family Fredoka Nunito)
    set(out ${QV_DATA_DIR}/assets/licences/OFL-${family}.txt)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QV_FONT_CACHE}/OFL-${family}.txt ${out}
        DEPENDS ${QV_FONT_CACHE}/OFL-${family}.txt)
    list(APPEND QV_DATA_OUTPUTS ${out})
endforeach()
# The emoji font is the system's; its licence ships with the pictures drawn from it.
set(out ${QV_DATA_DIR}/assets/licences/OFL-NotoColorEmoji.txt)
add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            ${CMAKE_SOURCE_DIR}/assets/licences/OFL-NotoColorEmoji.txt ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/licences/OFL-NotoColorEmoji.txt)
list(APPEND QV_DATA_OUTPUTS ${out})
add_custom_target(qv_data_files ALL DEPENDS ${QV_DATA_OUTPUTS})
