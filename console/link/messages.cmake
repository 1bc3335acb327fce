# Controller messages, transactions, controllers and the status cache: core code, no wx.
set(CCP_MESSAGES_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/NCCPMessage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NCCPMessageChunk.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NCCPMessageField.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NCCPMessagePayload.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NRealKelvane.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NTransactionException.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PStatusCache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PStatusItem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PStatusRequest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PStatusRequestElement.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PStatusRequestList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PTransaction.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PTransactionTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PTransactionWaiter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StatusItemTypeTable.cpp)
add_library(ccp_messages STATIC ${CCP_MESSAGES_SOURCES})
target_include_directories(ccp_messages PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(ccp_messages PUBLIC ccp_config ccp_units platform_events fmt::fmt Threads::Threads)

cncsuite_add_test(ccp_messages_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/tests/NCCPMessageTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/NRealKelvaneTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/NRealKelvaneTestFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/PStatusCacheTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/PTransactionTableTest.cpp
    LIBS ccp_messages)

# Bytes from the controller, mutated, through every reader of the message layer.
cncsuite_add_fuzz(ccp_messages_fuzz
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/fuzz/NCCPMessageFuzz.cpp
        ${CCP_MESSAGES_SOURCES}
    INCLUDES ${CMAKE_CURRENT_LIST_DIR}
    LIBS ccp_config ccp_units platform_events fmt::fmt)
