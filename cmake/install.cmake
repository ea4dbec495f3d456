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
install(DIRECTORY share/ DESTINATION ${CMAKE_INSTALL_DATADIR})

# The package: its libraries' packages come from the built binaries
# (dpkg-shlibdeps); the session bus and the CUPS client run beside them, and
# the HylaFAX client is what faxing needs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zentil)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zentil authors")
set(CPACK_PACKAGE_CONTACT "The Zentil authors <zentil@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "price list office: customers, products, report and fax")
set(CPACK_PACKAGE_DESCRIPTION
    "Zentil keeps a sales office's customers and products, prints the products report after an on-screen preview and faxes it to the customers picked from the list through a HylaFAX server.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION office)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "dbus-session-bus | default-dbus-session-bus, cups-client")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "hylafax-client")
include(CPack)
