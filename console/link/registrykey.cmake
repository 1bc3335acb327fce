# NRegistryKey: the console's registry key wrapper, on the registry stand-in.
add_library(ccp_registrykey STATIC
    ${CMAKE_CURRENT_LIST_DIR}/NRegistryKey.cpp)
target_include_directories(ccp_registrykey PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(ccp_registrykey PUBLIC platform_registry)

cncsuite_add_test(ccp_registrykey_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/NRegistryKeyTest.cpp
    LIBS ccp_registrykey)
