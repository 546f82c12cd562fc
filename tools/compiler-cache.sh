# Sourced by the build scripts: sets "launcher" to the CMake options that
# compile through ccache, where it is installed (VOXMIRA_CCACHE=0: never).
# Paths are hashed relative to the clone, so another clone of the same
# sources on the machine (a CI run after the last) finds its objects.
launcher=()
if [ "${VOXMIRA_CCACHE:-1}" != 0 ] && command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  # so that it caches files built with the precompiled headers too
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
fi
