# Turns data/school-holidays/schulferien.csv (state,start,end,name) into the C++ rows of the built-in
# school-holiday table. Run as: cmake -DINPUT=<csv> -DOUTPUT=<cpp> -P generate_school_holidays.cmake
# The CSV stays the only copy of the data; a malformed line stops the build.

file(STRINGS "${INPUT}" lines ENCODING UTF-8)
list(LENGTH lines count)
if(count LESS 2)
  message(FATAL_ERROR "${INPUT}: no rows")
endif()
list(POP_FRONT lines header)
string(REGEX REPLACE "\r$" "" header "${header}")
if(NOT header STREQUAL "state,start,end,name")
  message(FATAL_ERROR "${INPUT}: unexpected header '${header}'")
endif()

set(date "[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]")
set(body "")
set(line_no 1)
foreach(line IN LISTS lines)
  math(EXPR line_no "${line_no} + 1")
  string(REGEX REPLACE "\r$" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  # Names may hold letters (umlauts too), digits, blanks, dots and hyphens; nothing that needs quoting.
  if(NOT line MATCHES "^([a-zA-Z]+),(${date}),(${date}),([^,;\"\\\\]+)$")
    message(FATAL_ERROR "${INPUT}:${line_no}: malformed row '${line}'")
  endif()
  string(APPEND body "    {Bundesland::${CMAKE_MATCH_1}, \"${CMAKE_MATCH_2}\", \"${CMAKE_MATCH_3}\", u8\"${CMAKE_MATCH_4}\"},\n")
endforeach()

set(content "// Generated from schulferien.csv by cmake/generate_school_holidays.cmake: edit the CSV, not this file.
#include \"domain/school_holiday_data.h\"

namespace {

const SchoolHolidayDataRow kRows[] = {
${body}};

}  // namespace

std::span<const SchoolHolidayDataRow> schoolHolidayData() { return kRows; }
")

file(WRITE "${OUTPUT}" "${content}")
