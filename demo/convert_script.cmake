# cmake -DSCRIPT_TOOL=... -DSOURCE=script.txt -DWORK=... -DGAME=... -P convert_script.cmake
# The script is written in UTF-8; the player reads Shift-JIS. iconv converts it
# (CP932, the Windows form of Shift-JIS the games were written in) and refuses
# characters that Shift-JIS cannot hold; harlo-script then complements it into "ta".
find_program(ICONV iconv REQUIRED)
execute_process(COMMAND "${ICONV}" -f UTF-8 -t CP932 "${SOURCE}"
                OUTPUT_FILE "${WORK}/text" ERROR_VARIABLE problem RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SOURCE} cannot be converted to Shift-JIS: ${problem}")
endif()
execute_process(COMMAND "${SCRIPT_TOOL}" encode "${WORK}/text" "${GAME}/ta" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "harlo-script could not write ${GAME}/ta")
endif()
