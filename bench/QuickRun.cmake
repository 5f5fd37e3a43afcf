# cmake -DFIGURES=<count> -P QuickRun.cmake <benchmark command...>
# Runs a benchmark in its quick mode and passes if it ends well and prints as many figures as it should, each a
# number. Its output is shown either way.

set(command "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(index RANGE 4 ${last})
    list(APPEND command "${CMAKE_ARGV${index}}")
endforeach()
list(APPEND command --quick)

execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE output)
message("${output}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The benchmark ended with ${result}")
endif()

string(REGEX REPLACE "\n$" "" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
list(LENGTH lines count)
if(output STREQUAL "")
    set(count 0)
endif()
if(NOT count EQUAL FIGURES)
    message(FATAL_ERROR "The benchmark printed ${count} figures instead of ${FIGURES}")
endif()
foreach(line IN LISTS lines)
    if(line MATCHES "(^|[ (])-?(nan|inf)[ )]")
        message(FATAL_ERROR "A figure is no number: ${line}")
    endif()
endforeach()
