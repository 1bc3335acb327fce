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

# Fakes of the far end for the tests and the fuzz run: a scripted port, a controller, a manual clock.
set(CCP_ENGINE_TEST_FAKES
    ${CMAKE_CURRENT_LIST_DIR}/tests/PCCPFakeSerialPort.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/PCCPFakeController.cpp)

cncsuite_add_test(PCCPEngineTest
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/tests/PCCPTimingTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/PCCPStatisticsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/PCCPEnginePollTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/PCCPEngineCdmTest.cpp
        ${CCP_ENGINE_TEST_FAKES}
    LIBS ccp_engine)
target_include_directories(PCCPEngineTest PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests)

cncsuite_add_test(PCCPPortTest
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/tests/PCCPPortTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/PCCPMasterStationTest.cpp
        ${CCP_ENGINE_TEST_FAKES}
    LIBS ccp_engine)
target_include_directories(PCCPPortTest PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests)

cncsuite_add_fuzz(PCCPReplyFuzz
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/fuzz/PCCPReplyFuzz.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PCCPEngine.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PCCPSlot.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PCCPStatistics.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PCCPTiming.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PCCPFrame.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/PCCPFakeSerialPort.cpp
    INCLUDES
        ${CMAKE_CURRENT_LIST_DIR}
        ${CMAKE_CURRENT_LIST_DIR}/tests
        ${CMAKE_CURRENT_LIST_DIR}/../../platform/serial
        ${CMAKE_CURRENT_LIST_DIR}/../../platform/events
    ARGS 20261214 400000)
