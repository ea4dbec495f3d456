# Installing Zentil as a desktop application, and its Debian package.
#
# `cmake --install` puts the program and its tools in bin/ and the tree under
# share/ as it stands in the source (the about text and manual in
# share/zentil/, the desktop entry, the metainfo, the icons in the hicolor
# theme, the man pages). The program finds those files beside its bin folder,
# and, run from a build tree, in the source's share/ (runtime/shipped_files).
include(GNUInstallDirs)

target_compile_definitions(zentil_runtime PRIVATE ZENTIL_SOURCE_SHARE="${CMAKE_SOURCE_DIR}/share")
target_compile_definitions(zentil PRIVATE ZENTIL_VERSION="${PROJECT_VERSION}")

install(TARGETS zentil faxmng zentil-datagen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Man pages and the changelog go compressed (gzip -9n: no time stamp), as
# Debian has them.
set(ZENTIL_COMPRESSED man/man1/zentil.1 man/man1/faxmng.1 man/man1/zentil-datagen.1 doc/zentil/changelog)
install(DIRECTORY share/ DESTINATION ${CMAKE_INSTALL_DATADIR}
        PATTERN "*.1" EXCLUDE PATTERN "changelog" EXCLUDE)
foreach(file IN LISTS ZENTIL_COMPRESSED)
  set(source ${CMAKE_SOURCE_DIR}/share/${file})
  set(packed ${CMAKE_BINARY_DIR}/share/${file}.gz)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  get_filename_component(folder ${file} DIRECTORY)
  get_filename_component(name ${file} NAME)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/share/${folder})
  execute_process(COMMAND gzip -9nc ${source} OUTPUT_FILE ${packed} COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_DATADIR}/${folder})
endforeach()

# The package: its libraries' packages come from the built binaries
# (dpkg-shlibdeps); the session bus and the CUPS client run beside them, and
# the HylaFAX client is what faxing needs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zentil)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zentil authors")
set(CPACK_PACKAGE_CONTACT "The Zentil authors <zentil@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "price list office: customers, products, report and fax")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Zentil keeps a sales office's customers and products, prints the products
report after an on-screen preview and faxes it to the customers picked from
the list through a HylaFAX server.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "dbus-user-session | dbus-x11 | dbus-session-bus, cups-client")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "hylafax-client")
include(CPack)
