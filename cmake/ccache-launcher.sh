#!/bin/sh
# Compiler launcher: ccache with paths taken relative to the source tree, so
# that a second clone on the same machine compiles from the same cache.
# The cache itself lives outside the clone (ccache's default, or CCACHE_DIR).
root=$(CDPATH= cd -- "$(dirname -- "$0")/.." && pwd)
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"
exec ccache "$@"
