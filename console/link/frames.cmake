add_library(ccp_frames STATIC
    ${CMAKE_CURRENT_LIST_DIR}/PCCPFrame.cpp)
target_include_directories(ccp_frames PUBLIC ${CMAKE_CURRENT_LIST_DIR})

cncsuite_add_test(PCCPFrameTest
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/PCCPFrameTest.cpp
    LIBS ccp_frames)
