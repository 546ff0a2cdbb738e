# Run by CPack on the staged files before it makes the package: compresses
# the manual pages and the changelog as Debian's policy asks (gzip -9n, so
# that the bytes do not depend on when the package was made).
set(staged ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
file(GLOB pages ${staged}/${CPACK_QUORLAN_MANDIR}/man*/*)
foreach(file IN LISTS pages ITEMS ${staged}/${CPACK_QUORLAN_DOCDIR}/changelog)
  execute_process(COMMAND gzip -9n ${file} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot compress ${file}")
  endif()
endforeach()
