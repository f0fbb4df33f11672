# Shared compile settings for every target of the project: link qrt_common.
add_library(qrt_common INTERFACE)
target_compile_features(qrt_common INTERFACE cxx_std_20)
target_compile_options(qrt_common INTERFACE -Wall -Wextra)
target_compile_definitions(qrt_common INTERFACE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
if(QRT_WERROR)
    target_compile_options(qrt_common INTERFACE -Werror)
endif()
if(QRT_SANITIZE)
    target_compile_options(qrt_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
    target_link_options(qrt_common INTERFACE -fsanitize=address,undefined)
endif()

# qrt_add_test(NAME name SOURCES ... LIBS ... [LABELS ...])
# One test executable per library; GoogleTest with its own main unless the sources bring one.
function(qrt_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE qrt_common ${T_LIBS} GTest::gtest GTest::gtest_main)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QRT_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        LABELS "${T_LABELS}" TIMEOUT 900)
endfunction()
