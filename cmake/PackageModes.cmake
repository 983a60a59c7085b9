# Run by cpack on the staging tree before it packs it. cpack makes the tree's
# top folders itself (usr/), with mkdir under the builder's umask: under a
# umask of 077 they would be 0700 in the package. Every folder gets 0755; the
# files have their modes from the install rules already.
cmake_policy(VERSION 3.25)
if(NOT IS_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}")
  message(FATAL_ERROR "no staging tree at '${CPACK_TEMPORARY_DIRECTORY}' to set the modes of")
endif()
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
    file(CHMOD "${entry}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
