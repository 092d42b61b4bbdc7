# Copies the pic and sound folders that exist under SRC into DST.
foreach(folder pic sound)
  if(IS_DIRECTORY "${SRC}/${folder}")
    file(COPY "${SRC}/${folder}" DESTINATION "${DST}")
  endif()
endforeach()
