# The CCP master station: link engine, comms thread, port handling and the station adapter.
add_library(ccp_engine STATIC
    ${CMAKE_CURRENT_LIST_DIR}/PCCPStatistics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PCCPTiming.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PCCPSlot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PCCPEngine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PCCPCommsThread.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PCCPPortFactory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PCCPPort.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PCCPMasterStation.cpp)
target_include_directories(ccp_engine PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(ccp_engine PUBLIC ccp_frames platform_serial platform_events platform_registry fmt::fmt
                      Threads::Threads)
