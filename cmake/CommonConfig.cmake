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

# qrt_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [WRAPPER script])
# One test executable per library; GoogleTest with its own main unless the sources bring one.
# WRAPPER: a script that runs the test executable (its path is the script's first argument) inside an
# environment the test needs, such as a private session bus.
function(qrt_add_test)
    cmake_parse_arguments(T "" "NAME;WRAPPER" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${T_NAME} PRIVATE qrt_common ${T_LIBS} GTest::gtest GTest::gtest_main)
    if(T_WRAPPER)
        add_test(NAME ${T_NAME} COMMAND ${T_WRAPPER} $<TARGET_FILE:${T_NAME}>)
    else()
        add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    endif()
    set_tests_properties(${T_NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QRT_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        LABELS "${T_LABELS}" TIMEOUT 900)
endfunction()
