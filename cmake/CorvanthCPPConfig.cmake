# The installed CorvanthCPP package: the target CorvanthCPP::CorvanthCPP and
# the function corvanth_enable_stack_traces. The stand-in back end, the
# symboliser and the console runner are installed beside it (see README.md).
include(${CMAKE_CURRENT_LIST_DIR}/CorvanthCPPTargets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CorvanthStackTraces.cmake)
