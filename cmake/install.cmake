# What `make install` puts under its prefix, and the .deb carries under /usr: the program and both
# tools, their manual pages, the desktop entry, the icons, the licence and the changelog. Nothing
# installed refers back to the source or build tree.
set(CMAKE_INSTALL_DOCDIR share/doc/tessarine CACHE PATH "Documentation folder")
include(GNUInstallDirs)
# Folders as Debian wants them whatever the umask of the one who builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(dist ${PROJECT_SOURCE_DIR}/dist)
set(staged ${PROJECT_BINARY_DIR}/dist)

install(TARGETS tessarine tessarine-trace tessarine-capture RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Compressed as Debian ships them, without a time stamp (-n), so that a build is reproducible.
function(tessarine_gzipped source target)
    add_custom_command(OUTPUT ${target}
        COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" gzip ${source} ${target}
        DEPENDS ${source} VERBATIM)
    list(APPEND gzipped ${target})
    set(gzipped ${gzipped} PARENT_SCOPE)
endfunction()

set(gzipped "")
foreach(page tessarine.6 tessarine-trace.1 tessarine-capture.1)
    set(VERSION ${PROJECT_VERSION})
    configure_file(${dist}/man/${page} ${staged}/${page} @ONLY)
    tessarine_gzipped(${staged}/${page} ${staged}/${page}.gz)
    string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${page})
    install(FILES ${staged}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

# The changelog names the version it releases: a new version needs its entry first.
file(STRINGS ${dist}/changelog first_entry LIMIT_COUNT 1)
if(NOT first_entry MATCHES "^tessarine \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "dist/changelog has no entry for ${PROJECT_VERSION}: ${first_entry}")
endif()
tessarine_gzipped(${dist}/changelog ${staged}/changelog.gz)

# Debian's machine-readable form of the licence: its text indented, blank lines as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "\n$" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence " ${licence}")
file(WRITE ${staged}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: Tessarine\n\nFiles: *\nCopyright: 2026 the Tessarine developers\n"
     "License: Expat\n${licence}\n")
install(FILES ${staged}/copyright ${staged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

add_custom_target(tessarine_dist ALL DEPENDS ${gzipped})

install(FILES ${dist}/tessarine.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 256 48)
    install(FILES ${dist}/icons/tessarine-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME tessarine.png)
endforeach()
