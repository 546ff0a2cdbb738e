# The Debian package, made by `cpack -G DEB` in the build folder from what the
# install rules put under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorlan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "beam forces, moment and shear curves from structural analysis listings")
set(CPACK_PACKAGE_DESCRIPTION [=[
quorlan reads the printed results listing of a structural analysis run,
however long, and writes plain text files: a summary of every beam force
line with the end grid's coordinates, curves of the bending moments and
shears against x, two files per beam element, echoes of the grid and
element tables, and the envelope of the moment and the shear at every grid.

quorlan-diagrams turns those files into one self-contained web page with
the moment and shear diagrams of every load case and their envelope.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The quorlan authors <quorlan@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are those that dpkg-shlibdeps finds in the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Debian wants the manual pages and the changelog compressed; a plain install
# keeps them as they are.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/compress_docs.cmake)
set(CPACK_QUORLAN_MANDIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_QUORLAN_DOCDIR ${CMAKE_INSTALL_DOCDIR})
include(CPack)
