# Units and unit conversions: no dependencies beyond the standard library.
add_library(ccp_units STATIC
    ${CMAKE_CURRENT_LIST_DIR}/NUnitException.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NUnitTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PUnitConversion.cpp)
target_include_directories(ccp_units PUBLIC ${CMAKE_CURRENT_LIST_DIR})

cncsuite_add_test(ccp_units_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/tests/PUnitConversionTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/NUnitTableTest.cpp
    LIBS ccp_units)

# The link configuration in the registry store.
add_library(ccp_linkconfig STATIC
    ${CMAKE_CURRENT_LIST_DIR}/PLinkConfiguration.cpp)
target_include_directories(ccp_linkconfig PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(ccp_linkconfig PUBLIC platform_registry PRIVATE fmt::fmt)

cncsuite_add_test(ccp_linkconfig_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/PLinkConfigurationTest.cpp
    LIBS ccp_linkconfig)

# A controller's axis and channel tables and the unit transforms of its status items. The query itself
# runs over a real Kelvane's transactions and is built with the controllers (ccp_messages).
add_library(ccp_config STATIC
    ${CMAKE_CURRENT_LIST_DIR}/PControllerConfig.cpp)
target_include_directories(ccp_config PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(ccp_config PUBLIC ccp_units)

cncsuite_add_test(ccp_config_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/PControllerConfigTest.cpp
    LIBS ccp_config ccp_messages)

# The controller directory: stations and controllers built from the link configuration.
add_library(ccp_directory STATIC
    ${CMAKE_CURRENT_LIST_DIR}/PStationList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NControllerDirectory.cpp)
target_include_directories(ccp_directory PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(ccp_directory PUBLIC ccp_engine ccp_messages ccp_config ccp_linkconfig fmt::fmt)

cncsuite_add_test(ccp_directory_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/NControllerDirectoryTest.cpp
    LIBS ccp_directory)

# Against simulated controllers on pseudo-terminals (the simulator's targets are defined later in the
# folder order; CMake resolves them when it generates).
cncsuite_add_test(ccp_directory_link_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/NControllerDirectoryLinkTest.cpp
    LIBS ccp_directory kelvane_msg_sim
    LABELS e2e)
