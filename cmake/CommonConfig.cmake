# Shared compile settings for every target of the project: link qrt_common.
add_library(qrt_common INTERFACE)
target_compile_features(qrt_common INTERFACE cxx_std_20)
target_compile_options(qrt_common INTERFACE -Wall -Wextra)
target_compile_definitions(qrt_common INTERFACE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
if(QRT_WERROR)
    target_compile_options(qrt_common INTERFACE -Werror)
endif()
if(QRT_FUZZ)
    target_compile_options(qrt_common INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(qrt_common INTERFACE -fsanitize=address,undefined)
endif()
if(QRT_SANITIZE)
    target_compile_options(qrt_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
    target_link_options(qrt_common INTERFACE -fsanitize=address,undefined)
endif()

# qrt_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [WRAPPER script] [NO_TEST])
# One test executable per library; GoogleTest with its own main unless the sources bring one.
# WRAPPER: a script that runs the test executable (its path is the script's first argument) inside an
# environment the test needs, such as a private session bus (QRT_WITH_SECRET_SERVICE).
# NO_TEST: only the executable; qrt_add_server_test runs it.
function(qrt_add_test)
    cmake_parse_arguments(T "NO_TEST" "NAME;WRAPPER" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${T_NAME} PRIVATE qrt_common ${T_LIBS} GTest::gtest GTest::gtest_main)
    if(T_NO_TEST)
        return()
    endif()
    if(T_WRAPPER)
        add_test(NAME ${T_NAME} COMMAND ${T_WRAPPER} $<TARGET_FILE:${T_NAME}>)
    else()
        add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    endif()
    set_tests_properties(${T_NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QRT_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        LABELS "${T_LABELS}" TIMEOUT 900)
endfunction()

# The test Firebird server on 127.0.0.1: tests/support/CMakeLists.txt starts it as the ctest fixture
# `fbserver` and stops it after the last test that needs it.
set(QRT_FB_SERVER_STATE ${PROJECT_BINARY_DIR}/tests/support/fbserver)
# The same for Debian 13's Firebird 4.0 server in the chroot of tools/make-fb4-chroot.sh: fixture `fbserver4`.
set(QRT_FB4_SERVER_STATE ${PROJECT_BINARY_DIR}/tests/support/fbserver4)
set(QRT_FB_SERVER_SCRIPTS ${PROJECT_SOURCE_DIR}/tests/support/firebird-server)
# Runs a test executable inside a private session bus with an unlocked keyring (pass as WRAPPER).
set(QRT_WITH_SECRET_SERVICE ${PROJECT_SOURCE_DIR}/tests/support/with-secret-service.sh)

# qrt_add_server_test(NAME name EXECUTABLE test-target [FILTER gtest-filter] [WRAPPER script] [LABELS ...])
# Runs a test executable's server cases against the test servers: as NAME against the 3.0 server (fixture
# `fbserver`) and as NAME_fb4 against the 4.0 server (fixture `fbserver4`), each under its fixture, one test
# at a time per server (some stop and restart it), with the server's state and scripts in the environment.
# FILTER: the executable also has cases without a server; its own test (qrt_add_test) then leaves the server
# cases out, and this one runs only them. Without FILTER the whole executable needs the server (made with
# qrt_add_test(... NO_TEST)).
function(qrt_add_server_test)
    cmake_parse_arguments(T "" "NAME;EXECUTABLE;FILTER;WRAPPER" "LABELS" ${ARGN})
    set(command $<TARGET_FILE:${T_EXECUTABLE}>)
    if(T_WRAPPER)
        set(command ${T_WRAPPER} ${command})
    endif()
    if(T_FILTER)
        list(APPEND command --gtest_filter=${T_FILTER})
        set_property(TEST ${T_EXECUTABLE} APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-${T_FILTER}")
    endif()
    foreach(server IN ITEMS fbserver fbserver4)
        if(server STREQUAL fbserver)
            set(name ${T_NAME})
            set(state ${QRT_FB_SERVER_STATE})
        else()
            set(name ${T_NAME}_fb4)
            set(state ${QRT_FB4_SERVER_STATE})
        endif()
        add_test(NAME ${name} COMMAND ${command})
        set(environment "QT_QPA_PLATFORM=offscreen;QRT_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                        "QRT_FB_SERVER_STATE=${state}" "QRT_FB_SERVER_SCRIPTS=${QRT_FB_SERVER_SCRIPTS}")
        if(QRT_SANITIZE)
            # LeakSanitizer's exit-time thread tracer crashes beside the Firebird client's threads.
            list(APPEND environment "ASAN_OPTIONS=detect_leaks=0")
        endif()
        set_tests_properties(${name} PROPERTIES
            FIXTURES_REQUIRED ${server} RESOURCE_LOCK ${server} LABELS "server;${server};${T_LABELS}" TIMEOUT 300
            ENVIRONMENT "${environment}")
    endforeach()
endfunction()

# qrt_add_man_page(FILE roff LANGUAGE en|de [DEPENDS target])
# Registers a manual page for installation: `roff` is the page as the build writes it, named <program>.1;
# DEPENDS is the target that writes it. packaging/CMakeLists.txt compresses every registered page and installs
# it (English: share/man/man1, German: share/man/de/man1); call this before packaging/ is added.
function(qrt_add_man_page)
    cmake_parse_arguments(M "" "FILE;LANGUAGE;DEPENDS" "" ${ARGN})
    if(NOT M_LANGUAGE MATCHES "^(en|de)$")
        message(FATAL_ERROR "qrt_add_man_page: LANGUAGE is en or de, not '${M_LANGUAGE}'")
    endif()
    set_property(GLOBAL APPEND PROPERTY QRT_MAN_PAGES "${M_FILE}|${M_LANGUAGE}|${M_DEPENDS}")
endfunction()
