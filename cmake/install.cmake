# What `cmake --install` puts under the prefix: the two programs, their manual
# pages, and the documentation with the licence and the example listing. The
# tests, the fuzzer and the benchmark are never installed.
include(GNUInstallDirs)

# Directories made by the install get the usual modes whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS quorlan quorlan-diagrams RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The pages carry the project's version.
foreach(page quorlan.1 quorlan-diagrams.1)
  configure_file(man/${page}.in man/${page} @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/man/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

install(FILES README.md LICENSE packaging/copyright packaging/changelog
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES examples/beam_line.lis examples/plane_frame.lis DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
