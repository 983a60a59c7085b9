# Install rules. The programs resolve /proc/self/exe and find their four font
# data files beside their executables; bin/ only holds links that start them.
include(GNUInstallDirs)

set(DOTMOLD_INSTALL_APPDIR "${CMAKE_INSTALL_LIBEXECDIR}/dotmold"
    CACHE STRING "The installed programs' application directory (relative to the prefix)")

# Every folder the install rules below put files in. mkdir applies the umask,
# and so does CMake to CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS: under a
# umask of 077 the folders it makes would be 0700, which no other user can
# enter. The first rule notes which of these folders (and of their parents)
# are missing; the last one gives those it made 0755, and fails on a file the
# rules put in a folder this list lacks. Files get their modes from the rules
# (0644 data, 0755 programs) whatever the umask.
set(dotmold_icon_sizes 16 22 24 32 48 64 128 256)
set(dotmold_install_dirs ${CMAKE_INSTALL_BINDIR} ${DOTMOLD_INSTALL_APPDIR}
    ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DOCDIR})
if(TARGET dotmold)
  list(APPEND dotmold_install_dirs ${CMAKE_INSTALL_DATADIR}/applications
       ${CMAKE_INSTALL_DATADIR}/metainfo ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size IN LISTS dotmold_icon_sizes)
    list(APPEND dotmold_install_dirs ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()
install(CODE "set(dotmold_install_dirs)
foreach(dir IN ITEMS ${dotmold_install_dirs})
  if(NOT IS_ABSOLUTE \"\${dir}\")
    set(dir \"\${CMAKE_INSTALL_PREFIX}/\${dir}\")
  endif()
  cmake_path(SET dir NORMALIZE \"\${dir}\")
  list(APPEND dotmold_install_dirs \"\${dir}\")
endforeach()
set(dotmold_made_dirs)
foreach(dir IN LISTS dotmold_install_dirs)
  set(dir \"\$ENV{DESTDIR}\${dir}\")
  while(dir AND NOT IS_DIRECTORY \"\${dir}\")
    list(APPEND dotmold_made_dirs \"\${dir}\")
    get_filename_component(dir \"\${dir}\" DIRECTORY)
  endwhile()
endforeach()")

set(dotmold_programs dotmold-cli)
if(TARGET dotmold)
  list(APPEND dotmold_programs dotmold)
endif()
install(TARGETS ${dotmold_programs} RUNTIME DESTINATION ${DOTMOLD_INSTALL_APPDIR})
# dotmold-cli hands the picture commands to its twin dotmold-cli-pictures
# beside it; no bin/ entry for that.
install(TARGETS dotmold-cli-pictures RUNTIME DESTINATION ${DOTMOLD_INSTALL_APPDIR})

# The build writes the font data files beside the executables. Without the
# font builder the user places them there, and the install takes what it finds.
set(dotmold_font_files Hzk16.fnb My_asc.fnb ascii_8x12.fnb GBASCII_8x16.fnb)
list(TRANSFORM dotmold_font_files PREPEND ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/)
if(DOTMOLD_BUILD_FONTS)
  install(FILES ${dotmold_font_files} DESTINATION ${DOTMOLD_INSTALL_APPDIR})
else()
  install(FILES ${dotmold_font_files} DESTINATION ${DOTMOLD_INSTALL_APPDIR} OPTIONAL)
endif()

# The installation marker: programs that find it beside their executable are
# installed ones (src/core/application_directory.h). They read and write in the
# per-user directory, whoever runs them, and never write into the package's
# files. A build tree or a copy of one has no marker and uses its own directory.
set(dotmold_marker ${CMAKE_BINARY_DIR}/packaging/dotmold-installation)
file(WRITE ${dotmold_marker}
  "This file marks an installed dotmold. Its programs read their font data and write\n"
  "their images in the per-user directory ($XDG_DATA_HOME/dotmold, by default\n"
  "~/.local/share/dotmold), never in this directory.\n")
install(FILES ${dotmold_marker} DESTINATION ${DOTMOLD_INSTALL_APPDIR})

# A stripped install (cpack, cmake --install --strip) also loses the .comment
# and .note sections that no program needs, as Debian's dh_strip does it.
if(CMAKE_OBJCOPY)
  foreach(program IN LISTS dotmold_programs ITEMS dotmold-cli-pictures)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${DOTMOLD_INSTALL_APPDIR}/${program}\"
    COMMAND_ERROR_IS_FATAL ANY)
endif()")
  endforeach()
endif()

# bin/ entries: symbolic links made here and installed as links, relative
# when both directories lie under the prefix so the tree can be moved.
function(dotmold_link_target program result)
  set(target "${DOTMOLD_INSTALL_APPDIR}/${program}")
  if(IS_ABSOLUTE "${DOTMOLD_INSTALL_APPDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    if(NOT IS_ABSOLUTE "${target}")
      set(target "${CMAKE_INSTALL_PREFIX}/${target}")
    endif()
  else()
    file(RELATIVE_PATH target "/${CMAKE_INSTALL_BINDIR}" "/${target}")
  endif()
  set(${result} "${target}" PARENT_SCOPE)
endfunction()

set(dotmold_link_dir ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${dotmold_link_dir})
foreach(program IN LISTS dotmold_programs)
  dotmold_link_target(${program} link_target)
  file(REMOVE ${dotmold_link_dir}/${program})
  file(CREATE_LINK ${link_target} ${dotmold_link_dir}/${program} SYMBOLIC)
  install(FILES ${dotmold_link_dir}/${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

# Manual pages, compressed as Debian installs them.
set(dotmold_manual_pages dotmold-cli.1)
if(TARGET dotmold)
  list(APPEND dotmold_manual_pages dotmold.1)
endif()
find_program(DOTMOLD_GZIP gzip)
foreach(page IN LISTS dotmold_manual_pages)
  set(source ${PROJECT_SOURCE_DIR}/packaging/${page})
  if(DOTMOLD_GZIP)
    set(copy ${CMAKE_BINARY_DIR}/packaging/${page})
    add_custom_command(
      OUTPUT ${copy}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
      COMMAND ${DOTMOLD_GZIP} -9nf ${copy}
      DEPENDS ${source}
      COMMENT "Compressing the manual page ${page}"
      VERBATIM)
    list(APPEND dotmold_compressed_pages ${copy}.gz)
    install(FILES ${copy}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${source} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
if(dotmold_compressed_pages)
  add_custom_target(dotmold_manual_pages ALL DEPENDS ${dotmold_compressed_pages})
endif()

# The desktop entry, its icon and the AppStream metainfo belong to the window.
if(TARGET dotmold)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/dotmold.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/io.github.dotmold.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size IN LISTS dotmold_icon_sizes)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/dotmold-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME dotmold.png)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/dotmold.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

if(EXISTS ${PROJECT_SOURCE_DIR}/README.md)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The copyright file (machine-readable, with the font data's licences) and the
# package's changelog, where Debian keeps them.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(DOTMOLD_GZIP)
  # The package is native (its version has no Debian revision): the changelog
  # is changelog.gz, as lintian wants it.
  set(dotmold_changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
  add_custom_command(
    OUTPUT ${dotmold_changelog}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog ${dotmold_changelog}
    COMMAND ${DOTMOLD_GZIP} -9nf ${dotmold_changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
    COMMENT "Compressing the changelog"
    VERBATIM)
  add_custom_target(dotmold_changelog ALL DEPENDS ${dotmold_changelog}.gz)
  install(FILES ${dotmold_changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The last rule: the folders the install made get 0755 (see the first rule).
install(CODE [[
foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  cmake_path(GET file PARENT_PATH dir)
  cmake_path(NORMAL_PATH dir)
  list(FIND dotmold_install_dirs "${dir}" listed)
  if(listed EQUAL -1)
    message(FATAL_ERROR "the install put ${file} in a folder that cmake/Install.cmake does not "
                        "list in dotmold_install_dirs: add it there, so it gets mode 0755")
  endif()
endforeach()
foreach(dir IN LISTS dotmold_made_dirs)
  file(CHMOD "${dir}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
]])

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
