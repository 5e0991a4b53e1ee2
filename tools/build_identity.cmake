# Writes the identity of a build (src/frontends/native/build_identity.hpp) into OUTPUT, a C++
# source: the SHA-256 of how the build compiles (the file CONFIGURATION, written when CMake
# configures) and of every source under SOURCE_DIR/src with the CMake files that say how it is
# built, each by its path and its content. Run by the build whenever one of them changes:
#   cmake -DSOURCE_DIR=... -DCONFIGURATION=... -DOUTPUT=... -P build_identity.cmake
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*)
list(APPEND sources CMakeLists.txt)
list(SORT sources)
file(READ ${CONFIGURATION} everything)
foreach(source ${sources})
    file(SHA256 ${SOURCE_DIR}/${source} hash)
    string(APPEND everything "${source} ${hash}\n")
endforeach()
string(SHA256 identity "${everything}")
file(WRITE ${OUTPUT} "// Written by the build (tools/build_identity.cmake); not to be edited.
#include \"frontends/native/build_identity.hpp\"

extern \"C\" __attribute__((used, section(\"tovek_build\"))) const char tovek_build_identity[] =
    \"${identity}\";
")
