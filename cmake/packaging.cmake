# Installation below <prefix> (bin, share/fyndra, the desktop files) and the Debian package built
# from it with CPack: scripts/package.
include(GNUInstallDirs)

# The maker's page about the program: the package's and the AppStream data's home page; the
# AppStream screenshots are expected below it, copies of those in docs/.
set(FYNDRA_HOMEPAGE "https://www.ostwerk.de/fyndra")
set(FYNDRA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/fyndra)
set(FYNDRA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/fyndra)
string(TIMESTAMP FYNDRA_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP FYNDRA_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(FYNDRA_METAINFO_ID "de.ostwerk.fyndra")

install(TARGETS fyndra fyndra-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The program finds its styles and help beside itself or in share/fyndra.
file(GLOB FYNDRA_PACKAGE_STYLES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/styles/*.vsf)
install(FILES ${FYNDRA_PACKAGE_STYLES} DESTINATION ${FYNDRA_DATA_DIR}/Styles)
if(EXISTS ${PROJECT_SOURCE_DIR}/docs/help)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/help/ DESTINATION ${FYNDRA_DATA_DIR}/help)
endif()

set(FYNDRA_DATA_OUT ${PROJECT_BINARY_DIR}/data)
configure_file(${PROJECT_SOURCE_DIR}/data/fyndra.desktop.in ${FYNDRA_DATA_OUT}/fyndra.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/fyndra.metainfo.xml.in
  ${FYNDRA_DATA_OUT}/${FYNDRA_METAINFO_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/copyright.in ${FYNDRA_DATA_OUT}/copyright @ONLY)
install(FILES ${FYNDRA_DATA_OUT}/fyndra.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${FYNDRA_DATA_OUT}/${FYNDRA_METAINFO_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/fyndra.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${FYNDRA_DATA_OUT}/copyright DESTINATION ${FYNDRA_DOC_DIR})

# Debian wants manual pages and the changelog compressed, without a time stamp inside.
find_program(GZIP gzip REQUIRED)
set(FYNDRA_CHANGELOG ${FYNDRA_DATA_OUT}/changelog)
configure_file(${PROJECT_SOURCE_DIR}/data/changelog.in ${FYNDRA_CHANGELOG} @ONLY)
set(FYNDRA_COMPRESSED)
foreach(source IN ITEMS ${PROJECT_SOURCE_DIR}/data/fyndra.1 ${PROJECT_SOURCE_DIR}/data/fyndra-cli.1
                        ${FYNDRA_CHANGELOG})
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${FYNDRA_DATA_OUT}/${name}.gz
    COMMAND ${GZIP} -9nc ${source} > ${FYNDRA_DATA_OUT}/${name}.gz
    DEPENDS ${source} VERBATIM)
  list(APPEND FYNDRA_COMPRESSED ${FYNDRA_DATA_OUT}/${name}.gz)
endforeach()
add_custom_target(fyndra_compressed_docs ALL DEPENDS ${FYNDRA_COMPRESSED})
install(FILES ${FYNDRA_DATA_OUT}/fyndra.1.gz ${FYNDRA_DATA_OUT}/fyndra-cli.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${FYNDRA_DATA_OUT}/changelog.gz DESTINATION ${FYNDRA_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fyndra)
set(CPACK_PACKAGE_VENDOR ${FYNDRA_COMPANY})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE "")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FYNDRA_COMPANY} <fyndra@ostwerk.de>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${FYNDRA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# Qt's German translations give the standard dialogs and buttons their German texts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "file search and replace with a German user interface")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Fyndra searches folders for files by name masks, attributes, dates, sizes and
content, and replaces text in the files it finds. Every search runs in its own
window with live counters per filter stage and exports its result as text,
CSV, XML, JSON, HTML or RTF.

The package holds the window program fyndra and the command-line program
fyndra-cli.")
include(CPack)
