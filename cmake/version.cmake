# The version the tools and packages name: the project's own, followed by the commit unless the
# build is a tagged release. Run at build time (cmake -P), so that a new commit needs no new
# configure; it rewrites OUTPUT only when the text changes, so nothing rebuilds needlessly.
#   cmake -DSOURCE_DIR=... -DVERSION=x.y.z -DOUTPUT=.../tessarine_version.h -P cmake/version.cmake
#
# The commit is, first, what `git describe` says of the source tree (when the tree is the top of
# its own repository, not a folder unpacked inside another one): nothing for the release tag
# vVERSION at HEAD with no change, else the nearest tag's description or the short commit, with
# "-dirty" for changes not committed. Without git, it is the commit that `git archive` wrote into
# cmake/commit.txt (export-subst); failing both, "unknown commit".

function(describe_with_git result)
    set(${result} "" PARENT_SCOPE)
    find_program(git_program git)
    if(NOT git_program)
        return()
    endif()
    execute_process(COMMAND ${git_program} -C ${SOURCE_DIR} rev-parse --show-prefix
                    OUTPUT_VARIABLE prefix RESULT_VARIABLE status ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0 OR NOT prefix STREQUAL "")
        return()
    endif()
    execute_process(COMMAND ${git_program} -C ${SOURCE_DIR} describe --tags --match "v[0-9]*"
                            --always --dirty --abbrev=7
                    OUTPUT_VARIABLE described RESULT_VARIABLE status ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
        return()
    endif()
    if(described STREQUAL "v${VERSION}")
        set(${result} "release" PARENT_SCOPE)
    else()
        set(${result} "${described}" PARENT_SCOPE)
    endif()
endfunction()

function(commit_from_archive result)
    set(${result} "" PARENT_SCOPE)
    set(file ${SOURCE_DIR}/cmake/commit.txt)
    if(EXISTS ${file})
        file(STRINGS ${file} commit LIMIT_COUNT 1 REGEX "^[0-9a-f]+$")
        set(${result} "${commit}" PARENT_SCOPE)
    endif()
endfunction()

describe_with_git(commit)
if(commit STREQUAL "")
    commit_from_archive(commit)
endif()
if(commit STREQUAL "")
    set(commit "unknown commit")
endif()

if(commit STREQUAL "release")
    set(text "${VERSION}")
else()
    set(text "${VERSION} (${commit})")
endif()
set(header "// Written at build time by cmake/version.cmake.\n#define TESSARINE_VERSION \"${text}\"\n")
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} old)
endif()
if(NOT "${old}" STREQUAL "${header}")
    file(WRITE ${OUTPUT} "${header}")
endif()
