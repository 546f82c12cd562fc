# voxmira_pkg(PREFIX "DEBIAN PACKAGES" MODULE...): pkg_check_modules with an
# imported target PkgConfig::PREFIX. A module that is missing stops the
# configure with the Debian packages that bring it, since pkg-config's own
# word names only the module.
macro(voxmira_pkg prefix debian)
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${ARGN})
  if(NOT ${prefix}_FOUND)
    message(FATAL_ERROR "pkg-config finds no ${ARGN}: install the Debian package(s) ${debian} "
      "(sudo apt-get install ${debian}; tools/install-deps.sh lists what each purpose needs)")
  endif()
endmacro()
