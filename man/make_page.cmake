# cmake -DSCDOC=... -DSOURCE=page.1.scd -DPAGE=page.1 -DVERSION=... -P make_page.cmake
# Puts the project's version into the page's source and turns it into roff.
file(READ "${SOURCE}" text)
string(REPLACE "@PROJECT_VERSION@" "${VERSION}" text "${text}")
file(WRITE "${PAGE}.scd" "${text}")
execute_process(COMMAND "${SCDOC}" INPUT_FILE "${PAGE}.scd" OUTPUT_FILE "${PAGE}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${PAGE}")
  message(FATAL_ERROR "scdoc could not make ${PAGE} from ${SOURCE}")
endif()
