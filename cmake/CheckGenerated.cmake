# Fails unless OUTPUT is a file that is not empty.
if(NOT EXISTS "${OUTPUT}" OR IS_DIRECTORY "${OUTPUT}")
    message(FATAL_ERROR "The build step did not write ${OUTPUT}")
endif()
file(SIZE "${OUTPUT}" size)
if(size EQUAL 0)
    message(FATAL_ERROR "The build step wrote ${OUTPUT} empty")
endif()
