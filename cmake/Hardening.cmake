# Debian's hardening flags, as dpkg-buildflags gives them with every hardening
# feature (stack protector and clash protection, _FORTIFY_SOURCE, format
# checks, RELRO with immediate binding), for every build but the sanitizer and
# fuzzing ones. The build type keeps choosing optimisation and debug information.
option(DOTMOLD_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)

function(dotmold_debian_buildflags name result)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${DOTMOLD_DPKG_BUILDFLAGS} --get ${name}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${name} failed")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  if(CMAKE_BUILD_TYPE AND NOT CMAKE_BUILD_TYPE STREQUAL "None")
    list(FILTER flags EXCLUDE REGEX "^-O|^-g$|^-ffile-prefix-map=|^-fdebug-prefix-map=")
  endif()
  set(${result} ${flags} PARENT_SCOPE)
endfunction()

if(DOTMOLD_HARDENING AND NOT DOTMOLD_SANITIZE AND NOT DOTMOLD_FUZZ)
  find_program(DOTMOLD_DPKG_BUILDFLAGS dpkg-buildflags)
  if(DOTMOLD_DPKG_BUILDFLAGS)
    dotmold_debian_buildflags(CXXFLAGS dotmold_hardening_cxx)
    dotmold_debian_buildflags(CPPFLAGS dotmold_hardening_cpp)
    dotmold_debian_buildflags(LDFLAGS dotmold_hardening_ld)
    add_compile_options(${dotmold_hardening_cxx})
    # _FORTIFY_SOURCE works only with optimisation: a Debug build (-O0) would warn.
    foreach(flag IN LISTS dotmold_hardening_cpp)
      add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
    endforeach()
    add_link_options(${dotmold_hardening_ld})
  else()
    message(STATUS "dpkg-buildflags not found (dpkg-dev): building without Debian's hardening flags")
  endif()
endif()
