# Fails when a text of the game lacks its English: lupdate brings a copy of
# the translation file up to date with the sources, then lrelease must find
# every text finished and ignore none.
#   cmake -DLUPDATE=... -DLRELEASE=... -DTS=duvora_en.ts -DSOURCES="dir;dir" -DWORK=dir -P translations.cmake
file(MAKE_DIRECTORY ${WORK})
get_filename_component(name ${TS} NAME)
set(copy ${WORK}/${name})
file(COPY_FILE ${TS} ${copy})
execute_process(COMMAND ${LUPDATE} ${SOURCES} -locations none -no-ui-lines -ts ${copy}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${code}):\n${out}${err}")
endif()
execute_process(COMMAND ${LRELEASE} ${copy} -qm ${WORK}/check.qm
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "lrelease failed (${code})")
endif()
if(NOT "${out}${err}" MATCHES "finished and 0 unfinished")
  message(FATAL_ERROR "texts without their English; run: cmake --build <build> --target update_translations, "
                      "then translate the unfinished texts in ${TS}")
endif()
if("${out}${err}" MATCHES "Ignored")
  message(FATAL_ERROR "lrelease ignored untranslated texts")
endif()
