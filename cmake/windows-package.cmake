# `make package-windows`: tessarine-VERSION-win32.zip, one folder holding both programs, stripped,
# a README.txt and the licence as LICENSE.txt, with the line ends Windows' own editors expect.
set(TESSARINE_PACKAGE_FOLDER ${PROJECT_BINARY_DIR}/package CACHE PATH "Where the packages are made")
set(name tessarine-${PROJECT_VERSION}-win32)
set(staged ${PROJECT_BINARY_DIR}/package-staging/${name})
configure_file(${PROJECT_SOURCE_DIR}/dist/windows/README.txt ${staged}/README.txt @ONLY
               NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${staged}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)

set(archive ${TESSARINE_PACKAGE_FOLDER}/${name}.zip)
add_custom_target(package-windows
    COMMAND ${CMAKE_STRIP} -o ${staged}/tessarine.exe $<TARGET_FILE:tessarine>
    COMMAND ${CMAKE_STRIP} -o ${staged}/tessarine-trace.exe $<TARGET_FILE:tessarine-trace>
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TESSARINE_PACKAGE_FOLDER}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${archive}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${archive} --format=zip ${name}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/package-staging
    DEPENDS tessarine tessarine-trace
    COMMENT "Making ${archive}" VERBATIM)
