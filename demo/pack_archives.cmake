# cmake -DARCHIVE_TOOL=... -DASSETS=... -DGAME=... -P pack_archives.cmake
# Packs every file of ASSETS/ga, ASSETS/fa and ASSETS/wa, in name order, into the
# archives GAME/ga, GAME/fa and GAME/wa.
foreach(archive ga fa wa)
  file(GLOB members LIST_DIRECTORIES false "${ASSETS}/${archive}/*")
  list(SORT members)
  if(NOT members)
    message(FATAL_ERROR "no files in ${ASSETS}/${archive}")
  endif()
  execute_process(COMMAND "${ARCHIVE_TOOL}" create "${GAME}/${archive}" ${members}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "harlo-archive could not make ${GAME}/${archive}")
  endif()
endforeach()
