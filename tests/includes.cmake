# Fails on an include that climbs out of its folder ("../"), and on a core
# include not rooted at core/ ("room/name.h"): a room's headers are found
# only through its floor's include root, so every core include names its room.
#   cmake -DROOT=<source dir> -P includes.cmake
set(bad "")
foreach(tree core cli ui tests bench fuzz)
  file(GLOB_RECURSE files ${ROOT}/${tree}/*.h ${ROOT}/${tree}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    file(RELATIVE_PATH name ${ROOT} ${file})
    foreach(line IN LISTS lines)
      if(line MATCHES "\"\\.\\./")
        list(APPEND bad "${name}: ${line}")
      elseif(tree STREQUAL "core" AND NOT line MATCHES "\"[a-z0-9_]+/[^\"]+\"")
        list(APPEND bad "${name}: ${line} (not rooted at core/)")
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "includes out of place:\n  ${text}")
endif()
