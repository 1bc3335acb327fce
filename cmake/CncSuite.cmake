# Shared build helpers of the suite.

find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(fmt REQUIRED)
find_package(benchmark QUIET)
include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/VersionInfo.cmake)

# mold links the suite's many test programs several times faster than ld; scripts/deps installs it.
find_program(CNCSUITE_MOLD mold)
if(CNCSUITE_MOLD)
    add_link_options(-fuse-ld=mold)
endif()

# Test programs compile without optimisation in the default build: their code is mostly GoogleTest's macros,
# which -O1 takes a third longer to compile for nothing a test notices; the code under test keeps its own
# level. The fuzz drivers' sanitized parsers keep -O1, at which the sanitizers are meant to run.
# Every test program also compiles with -pthread: wxWidgets' flags add it to the folders that find wx, and a
# precompiled header is only used by sources compiled with the same definitions (_REENTRANT), so without it
# the headless tests of those folders would parse GoogleTest's headers again.
set(CNCSUITE_TEST_COMPILE_OPTIONS $<$<CONFIG:Release>:-O0> -pthread)
set(CNCSUITE_FUZZ_COMPILE_OPTIONS $<$<CONFIG:Release>:-O1> -pthread)

# Tests run with a private home so that nothing touches the user's registry store; every test program makes a
# folder of its own below it (platform/files/tests/PrivateHomeTestMain.cpp).
set(CNCSUITE_TEST_ENV "CNCSUITE_HOME=${CMAKE_BINARY_DIR}/testhome")

# Libraries and test programs compile in batches of sources (unity build): the headers are parsed, and
# GoogleTest's, wxWidgets' and the standard library's templates instantiated, once a batch instead of once a
# file, which takes about a third off the build. The helpers a source keeps to itself (anonymous namespace)
# therefore need names of their own within the target. -DCNCSUITE_UNITY=OFF compiles file by file.
# -DCNCSUITE_UNITY_BATCH=0 puts each target's sources in one batch: a build that way shows every pair of names
# that some batching would join.
option(CNCSUITE_UNITY "Compile libraries and test programs in batches of sources" ON)
set(CNCSUITE_UNITY_BATCH 8 CACHE STRING "Sources in a unity batch (0: a target's sources all in one)")
set(CMAKE_UNITY_BUILD ${CNCSUITE_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${CNCSUITE_UNITY_BATCH})

# How tests share the machine: ./test lets ctest run twice as many tests at once as there are cores, and ctest
# counts each test's PROCESSORS against that. A test that computes takes two places, so that no more of them run
# than there are cores; a test that mostly waits (label "waits": on simulated machines, other programs, time-outs
# or a lock another process holds) takes one, so that waiting tests fill the time the cores would stand idle.
set(CNCSUITE_COMPUTING_TEST_PLACES 2)
set(CNCSUITE_WAITING_TEST_PLACES 1)
# GUI tests take the tests' one X screen in turn, though they run beside every other test: windows of two of
# them would overlap, take each other's focus and keystrokes, or meet a window manager another one started.
# Their line is the longest of the run, so a cost puts them first where ctest has no times of its own yet (a
# fresh build folder, as CI's): the other tests fill the places beside them.
set(CNCSUITE_SCREEN_LOCK cncsuite_x_screen)
set(CNCSUITE_SCREEN_TEST_COST 10)

# cncsuite_test_places(OUT LABELS...): the PROCESSORS of a test with these labels.
function(cncsuite_test_places out)
    if("waits" IN_LIST ARGN)
        set(${out} ${CNCSUITE_WAITING_TEST_PLACES} PARENT_SCOPE)
    else()
        set(${out} ${CNCSUITE_COMPUTING_TEST_PLACES} PARENT_SCOPE)
    endif()
endfunction()

# cncsuite_set_discovered_test_properties(NAME LABELS label... PROPERTIES property value ...): the labels and
# properties of every test gtest_discover_tests found in NAME (its TEST_LIST NAME_TESTS), set by a file of their
# own that ctest reads after the list is made. Given to gtest_discover_tests, a list is split among its
# PROPERTIES: the labels "e2e;gui" became the label e2e and a property named gui, which swallowed the properties
# after it (the tests' settings home among them). A property's value here is one word or text, never a list.
function(cncsuite_set_discovered_test_properties name)
    cmake_parse_arguments(D "" "" "LABELS;PROPERTIES" ${ARGN})
    string(JOIN ";" labels ${D_LABELS})
    set(properties " LABELS [==[${labels}]==]")
    while(D_PROPERTIES)
        list(POP_FRONT D_PROPERTIES property value)
        string(APPEND properties " ${property} [==[${value}]==]")
    endwhile()
    set(file "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
    file(WRITE "${file}" "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES${properties})\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()

# cncsuite_add_test(NAME SOURCES ... LIBS ... [GUI] [LABELS ...])
# A GoogleTest binary. GUI tests are discovered at test time so that the build never needs a display.
function(cncsuite_add_test name)
    cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} platform_test_main GTest::gtest GTest::gmock Threads::Threads)
    # Waits on other threads and programs stretch their limits by the machine's load (MachineLoad.h).
    target_link_libraries(${name} PRIVATE platform_process)
    target_compile_options(${name} PRIVATE ${CNCSUITE_TEST_COMPILE_OPTIONS})
    cncsuite_share_test_headers(${name} ${T_GUI})
    set(labels ${T_LABELS})
    cncsuite_test_places(places ${labels})
    set(properties ENVIRONMENT "${CNCSUITE_TEST_ENV}" PROCESSORS ${places})
    if(T_GUI)
        list(APPEND labels gui)
        list(APPEND properties RESOURCE_LOCK ${CNCSUITE_SCREEN_LOCK} COST ${CNCSUITE_SCREEN_TEST_COST})
        # A wx assertion ends the test with its text instead of waiting on a dialog (platform/wx).
        if(TARGET platform_wx_test_asserts)
            target_link_libraries(${name} PRIVATE platform_wx_test_asserts)
        endif()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                             TEST_LIST ${name}_TESTS)
    else()
        if(NOT labels)
            set(labels unit)
        endif()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES TEST_LIST ${name}_TESTS)
    endif()
    cncsuite_set_discovered_test_properties(${name} LABELS ${labels} PROPERTIES ${properties})
endfunction()

# libFuzzer harnesses of the readers of outside input, built with clang (-DCMAKE_CXX_COMPILER=clang++,
# scripts/fuzz): each fuzz driver marked LIBFUZZER is built a second time as NAME_libfuzzer, its entry point
# LLVMFuzzerTestOneInput (under CNCSUITE_LIBFUZZER) in place of its main.
option(CNCSUITE_LIBFUZZER "Build the libFuzzer harnesses (clang only)" OFF)
if(CNCSUITE_LIBFUZZER AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "CNCSUITE_LIBFUZZER needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

# cncsuite_compile_alone(SOURCES...): these sources of the current folder's targets stay out of the unity
# batches, for headers that define macros (Xlib's None, Status, Bool) which would reach the sources batched
# after them.
function(cncsuite_compile_alone)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# A fuzz driver compiles sanitized copies of its parser's sources and also links the libraries that hold them.
# Each such source is compiled alone in its library as well: in a batch there, the batch's object, pulled in
# for another of its symbols, would define the parser a second time. The sources are noted here and marked
# once every folder is added (cncsuite_compile_fuzz_copies_alone), since a library may come after its driver.
function(cncsuite_note_fuzz_copies)
    foreach(source IN LISTS ARGN)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE path)
        cmake_path(GET path PARENT_PATH dir)
        if(NOT dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)   # not the driver's own source
            set_property(GLOBAL APPEND PROPERTY CNCSUITE_FUZZ_COPIES ${path})
        endif()
    endforeach()
endfunction()

function(cncsuite_added_folders dir out)
    set(folders ${dir})
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        cncsuite_added_folders(${subdir} below)
        list(APPEND folders ${below})
    endforeach()
    set(${out} ${folders} PARENT_SCOPE)
endfunction()

function(cncsuite_compile_fuzz_copies_alone)
    get_property(copies GLOBAL PROPERTY CNCSUITE_FUZZ_COPIES)
    list(REMOVE_DUPLICATES copies)
    cncsuite_added_folders(${PROJECT_SOURCE_DIR} added)
    foreach(path IN LISTS copies)
        # The library that lists the source is defined in its folder or in a folder above it.
        set(folders)
        cmake_path(GET path PARENT_PATH dir)
        while(dir MATCHES "^${PROJECT_SOURCE_DIR}")
            if(dir IN_LIST added)
                list(APPEND folders ${dir})
            endif()
            if(dir STREQUAL PROJECT_SOURCE_DIR)
                break()
            endif()
            cmake_path(GET dir PARENT_PATH dir)
        endwhile()
        if(folders)
            set_source_files_properties(${path} DIRECTORY ${folders} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
endfunction()

# cncsuite_add_fuzz(NAME SOURCES ... [LIBS ...] [ARGS ...] [SEED_COUNT N] [LIBFUZZER])
# A bounded fuzz run of a parser of outside input. The sources (the fuzz driver and the parser's own
# sources) are compiled with ASan and UBSan in this target alone, so the normal build stays fast; in batches
# like every target's, which takes a tenth or so off compiling them.
# Every driver takes --seed=N and --count=N (platform/fuzz/FuzzArguments.h); besides its bounded run with
# ARGS, NAME_seeds runs it over 50 seeds with SEED_COUNT inputs each (default 20), as its checks must hold
# for any seed.
function(cncsuite_add_fuzz name)
    cmake_parse_arguments(F "LIBFUZZER" "SEED_COUNT" "SOURCES;LIBS;ARGS;INCLUDES" ${ARGN})
    add_executable(${name} ${F_SOURCES})
    cncsuite_note_fuzz_copies(${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
                                           ${CNCSUITE_FUZZ_COMPILE_OPTIONS})
    target_link_options(${name} PRIVATE -fsanitize=address,undefined)
    target_include_directories(${name} PRIVATE ${F_INCLUDES} ${PROJECT_SOURCE_DIR}/platform/fuzz)
    target_link_libraries(${name} PRIVATE ${F_LIBS} Threads::Threads)
    add_test(NAME ${name} COMMAND ${name} ${F_ARGS})
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300 ENVIRONMENT "${CNCSUITE_TEST_ENV}"
                                            PROCESSORS ${CNCSUITE_COMPUTING_TEST_PLACES})
    if(NOT F_SEED_COUNT)
        set(F_SEED_COUNT 20)
    endif()
    list(FILTER F_ARGS EXCLUDE REGEX "^--count=")
    string(REPLACE ";" "|" seed_args "${F_ARGS}")
    add_test(NAME ${name}_seeds COMMAND ${CMAKE_COMMAND} -DDRIVER=$<TARGET_FILE:${name}> -DSEEDS=50
                                        -DCOUNT=${F_SEED_COUNT} "-DARGS=${seed_args}"
                                        -P ${PROJECT_SOURCE_DIR}/cmake/FuzzSeeds.cmake)
    set_tests_properties(${name}_seeds PROPERTIES LABELS "fuzz;fuzz-seeds" TIMEOUT 300
                                                  ENVIRONMENT "${CNCSUITE_TEST_ENV}"
                                                  PROCESSORS ${CNCSUITE_COMPUTING_TEST_PLACES})
    if(F_LIBFUZZER AND CNCSUITE_LIBFUZZER)
        add_executable(${name}_libfuzzer EXCLUDE_FROM_ALL ${F_SOURCES})
        set_target_properties(${name}_libfuzzer PROPERTIES UNITY_BUILD OFF)
        target_compile_definitions(${name}_libfuzzer PRIVATE CNCSUITE_LIBFUZZER)
        target_compile_options(${name}_libfuzzer PRIVATE -fsanitize=fuzzer,address,undefined
                               -fsanitize=float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer
                               -Wno-unused-function -Wno-unused-const-variable)  # for the main it replaces
        target_link_options(${name}_libfuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
        target_include_directories(${name}_libfuzzer PRIVATE ${F_INCLUDES} ${PROJECT_SOURCE_DIR}/platform/fuzz)
        target_link_libraries(${name}_libfuzzer PRIVATE ${F_LIBS} Threads::Threads)
        set_property(GLOBAL APPEND PROPERTY CNCSUITE_LIBFUZZER_TARGETS ${name}_libfuzzer)
    endif()
endfunction()

# cncsuite_add_benchmark(NAME SOURCES ... LIBS ...): built when Google Benchmark is there, never run by ./test.
function(cncsuite_add_benchmark name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    if(benchmark_FOUND)
        add_executable(${name} ${B_SOURCES})
        target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
    endif()
endfunction()

# The target that builds every benchmark: `scripts/build bench`.
add_custom_target(bench)

# cncsuite_exclude_benchmarks(DIR): every target below DIR with a source in a bench/ folder leaves the default
# build and joins `bench`. Called once all folders are added, so a new benchmark needs no registration.
function(cncsuite_exclude_benchmarks dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "UTILITY" OR type STREQUAL "INTERFACE_LIBRARY")
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        get_target_property(source_dir ${target} SOURCE_DIR)
        foreach(source IN LISTS sources)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
            if(source MATCHES "/bench/[^/]+$")
                set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL TRUE)
                add_dependencies(bench ${target})
                break()
            endif()
        endforeach()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        cncsuite_exclude_benchmarks(${subdir})
    endforeach()
endfunction()

# GoogleTest's and GoogleMock's headers are parsed once for all test programs: each test target reuses the
# precompiled headers of one small donor program (one for headless tests, one with wxWidgets for GUI tests),
# built with the flags test programs have. CNCSUITE_PCH=OFF turns this off (a compiler cache then hits more).
option(CNCSUITE_PCH "Precompiled GoogleTest and wxWidgets headers for the test programs" ON)
set(CNCSUITE_PCH_SOURCE ${CMAKE_CURRENT_LIST_DIR}/PchDonor.cpp)

function(cncsuite_pch_donor name)
    add_executable(${name} ${CNCSUITE_PCH_SOURCE})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock Threads::Threads ${ARGN})
    target_compile_options(${name} PRIVATE ${CNCSUITE_TEST_COMPILE_OPTIONS})
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <memory>
                                              <filesystem> <fstream> <sstream>)
endfunction()

function(cncsuite_share_test_headers name gui)
    if(NOT CNCSUITE_PCH)
        return()
    endif()
    # A target that precompiles headers of its own keeps them.
    get_target_property(own ${name} PRECOMPILE_HEADERS)
    if(own)
        return()
    endif()
    if(gui)
        if(NOT TARGET cncsuite_pch_gui_tests)
            cncsuite_find_wx()
            cncsuite_pch_donor(cncsuite_pch_gui_tests ${wxWidgets_LIBRARIES})
            target_precompile_headers(cncsuite_pch_gui_tests PRIVATE <wx/wx.h>)
        endif()
        target_precompile_headers(${name} REUSE_FROM cncsuite_pch_gui_tests)
    else()
        if(NOT TARGET cncsuite_pch_tests)
            cncsuite_pch_donor(cncsuite_pch_tests)
        endif()
        target_precompile_headers(${name} REUSE_FROM cncsuite_pch_tests)
    endif()
endfunction()

# wxWidgets for GUI targets only; core targets never call this.
macro(cncsuite_find_wx)
    if(NOT wxWidgets_FOUND)
        find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base adv aui html xml stc gl propgrid)
        include(${wxWidgets_USE_FILE})
    endif()
endmacro()

# cncsuite_hide_symbols(TARGET): a shared library exports only what its headers mark as exported
# (visibility "default"); everything else, the static helpers linked into it included, stays inside, so that
# two libraries in one program never bind each other's copies of a helper.
function(cncsuite_hide_symbols target)
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden
                                               VISIBILITY_INLINES_HIDDEN ON)
    target_link_options(${target} PRIVATE "LINKER:--exclude-libs,ALL")
endfunction()

# cncsuite_bind_locally(TARGET...): GCC compiles position-independent code as if any function the target
# defines could be replaced by another library's at load time, so it inlines none of them into their callers;
# the suite never replaces its own functions that way, and the hot geometry and ordering code needs its small
# helpers inlined.
function(cncsuite_bind_locally)
    foreach(target ${ARGN})
        target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-semantic-interposition>)
    endforeach()
endfunction()
