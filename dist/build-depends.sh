#!/bin/sh
# The packages of Build-Depends in debian/control, one a line, without versions: what the
# Makefile installs for playing, so that it and the package's build never need different ones.
#   build-depends.sh [CONTROL]
awk '
    /^Build-Depends:/ { inside = 1; sub(/^Build-Depends:/, "") }
    inside && /^[A-Za-z-]+:/ && !/^Build-Depends:/ { inside = 0 }
    inside { print }
' "${1:-debian/control}" | tr ',' '\n' | sed -e 's/([^)]*)//g' -e 's/\[[^]]*\]//g' -e 's/ //g' |
    grep -v '^$'
