# cmake --install: the program with its data and library under lib/quorvik, a link in bin/,
# the desktop file, AppStream metainfo and hicolor icons.
include(GNUInstallDirs)
set(QV_INSTALL_ROOT ${CMAKE_INSTALL_LIBDIR}/quorvik)
configure_file(${CMAKE_SOURCE_DIR}/data/quorvik.desktop.in ${CMAKE_BINARY_DIR}/${QV_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/quorvik.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${QV_APP_ID}.metainfo.xml @ONLY)
install(TARGETS quorvik RUNTIME DESTINATION ${QV_INSTALL_ROOT}/bin)
install(TARGETS appcore LIBRARY DESTINATION ${QV_INSTALL_ROOT}/lib)
install(DIRECTORY ${QV_DATA_DIR}/ DESTINATION ${QV_INSTALL_ROOT}/bin/data)
install(CODE "file(MAKE_DIRECTORY \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR})
execute_process(COMMAND ${CMAKE_COMMAND} -E create_symlink ../${QV_INSTALL_ROOT}/bin/quorvik
    \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quorvik)")
install(FILES ${CMAKE_BINARY_DIR}/${QV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/${QV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 128 256 512)
    install(FILES ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/${QV_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps OPTIONAL)
endforeach()
