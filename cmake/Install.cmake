# Install rules. The programs resolve /proc/self/exe and find their four font
# data files beside their executables; bin/ only holds links that start them.
include(GNUInstallDirs)

set(DOTMOLD_INSTALL_APPDIR "${CMAKE_INSTALL_LIBEXECDIR}/dotmold"
    CACHE STRING "The installed programs' application directory (relative to the prefix)")

set(dotmold_programs dotmold-cli)
if(TARGET dotmold)
  list(APPEND dotmold_programs dotmold)
endif()
install(TARGETS ${dotmold_programs} RUNTIME DESTINATION ${DOTMOLD_INSTALL_APPDIR})
# dotmold-cli hands fonts, show and decode to its twin beside it, and the
# picture commands to dotmold-cli-pictures; no bin/ entry for either.
install(TARGETS dotmold-cli-tools dotmold-cli-pictures RUNTIME DESTINATION ${DOTMOLD_INSTALL_APPDIR})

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
  foreach(program IN LISTS dotmold_programs ITEMS dotmold-cli-tools dotmold-cli-pictures)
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
  foreach(size 16 22 24 32 48 64 128 256)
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

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
