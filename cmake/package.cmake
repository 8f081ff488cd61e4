# `make package`: the install tree as a Debian package, tessarine_VERSION_ARCH.deb, by CPack.
# Its Depends come from dpkg-shlibdeps, which reads the libraries the programs really link.
set(TESSARINE_PACKAGE_FOLDER ${PROJECT_BINARY_DIR}/package CACHE PATH "Where the packages are made")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessarine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${TESSARINE_PACKAGE_FOLDER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "swarm of a hundred particles, drawn with OpenGL")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A small, exact, interactive OpenGL demo: a hundred particles in a plane,
each pulled toward every other one and sprung back to the centre, drawn every
frame as small additive points on black. The simulation is exact to the last
bit, and every run is the same, frame for frame.
.
Besides the program, tessarine-trace prints the simulation bit for bit without
a window, and tessarine-capture draws its frames offscreen as PNG files or an
animated GIF.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
    "Tessarine maintainers <maintainers@users.noreply.c-seed-7db4f32d.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# On Wayland SDL shows the program's boxes through zenity; on X11 it draws them itself.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS zenity)
include(CPack)
