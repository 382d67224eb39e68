#!/bin/sh
# Compiler launcher of the header check: the compiler reads and checks the source but generates no
# code (the check wants only its diagnostics and its dependency file), and the object the build tool
# expects is left empty behind it. No compiler cache stands in between: it would store the empty object.
# A precompiled header (an output ending in .gch or .pch) is made for real, by the same compiler
# as the checks that load it, since a compiler reads only the precompiled headers it wrote itself.
# With --parser=PATH first, that compiler parses in place of the one the build names. Clang then
# makes its precompiled header with the templates it uses already instantiated: otherwise each check
# that loads it instantiates them again at its end (most of a check's time for the JSON anchor).
parser=
case "$1" in
  --parser=*) parser=${1#--parser=}; shift ;;
esac
if [ -n "$parser" ]; then
  shift
  set -- "$parser" "$@"
fi
out=
prev=
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
case "$out" in
  *.gch|*.pch)
    case "$parser" in
      *clang*) exec "$@" -fpch-instantiate-templates ;;
    esac
    exec "$@" ;;
esac
"$@" -fsyntax-only && : > "$out"
