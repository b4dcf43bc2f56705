# Runs inside cpack on the staged tree just before it is packed: adds the package's copyright
# file and changelog, and compresses the changelog and every man page with gzip -9n (no name, no
# time stamp, so the same sources give the same package).
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${usr}/bin")
  message(FATAL_ERROR "stage.cmake: no staged programs in ${usr}")
endif()

function(gzip_to input output)
  execute_process(COMMAND gzip -9nc "${input}" OUTPUT_FILE "${output}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "stage.cmake: gzip ${input} failed")
  endif()
  file(CHMOD "${output}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

set(doc "${usr}/share/doc/corvane-editor")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${CPACK_CORVANE_COPYRIGHT}" "${doc}/copyright")
file(CHMOD "${doc}/copyright" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
gzip_to("${CPACK_CORVANE_CHANGELOG}" "${doc}/changelog.Debian.gz")

file(GLOB_RECURSE pages "${usr}/share/man/*")
foreach(page IN LISTS pages)
  if(NOT page MATCHES "\\.gz$")
    gzip_to("${page}" "${page}.gz")
    file(REMOVE "${page}")
  endif()
endforeach()
