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
if(TARGET platform_registry)
    add_library(ccp_linkconfig STATIC
        ${CMAKE_CURRENT_LIST_DIR}/PLinkConfiguration.cpp)
    target_include_directories(ccp_linkconfig PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(ccp_linkconfig PUBLIC platform_registry PRIVATE fmt::fmt)

    cncsuite_add_test(ccp_linkconfig_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/PLinkConfigurationTest.cpp
        LIBS ccp_linkconfig)
endif()
