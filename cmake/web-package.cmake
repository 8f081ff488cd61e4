# `make package-web`: tessarine-VERSION-web.zip, the static site in one folder, for any web
# server that sends .wasm as application/wasm; it needs nothing of tools/serve.
set(TESSARINE_PACKAGE_FOLDER ${PROJECT_BINARY_DIR}/package CACHE PATH "Where the packages are made")
set(name tessarine-${PROJECT_VERSION}-web)
set(staging ${PROJECT_BINARY_DIR}/package-staging)
set(archive ${TESSARINE_PACKAGE_FOLDER}/${name}.zip)
file(MAKE_DIRECTORY ${staging})
add_custom_target(package-web
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${staging}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_BINARY_DIR}/site ${staging}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TESSARINE_PACKAGE_FOLDER}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${archive}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${archive} --format=zip ${name}
    WORKING_DIRECTORY ${staging}
    DEPENDS tessarine
    COMMENT "Making ${archive}" VERBATIM)
