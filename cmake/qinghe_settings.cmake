# What a build of 青禾 is made with beyond its sources: the version, and the
# discussion group of whoever hands the exe out. Included before project(), so
# it uses nothing but plain CMake commands.

# The one place of the version: the version block's texts, its fixed version
# (1.00 -> 1,0,0,0, as the program has always numbered it) and the release zip's name.
set(QINGHE_VERSION "1.00")
if(NOT QINGHE_VERSION MATCHES "^([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "QINGHE_VERSION must be MAJOR.MINOR, such as 1.00, not '${QINGHE_VERSION}'")
endif()
math(EXPR QINGHE_VERSION_MAJOR "${CMAKE_MATCH_1}")
math(EXPR QINGHE_VERSION_MINOR "${CMAKE_MATCH_2}")

# The group the introduction window shows and opens. The defaults are the
# original program's; a distributor passes their own group's number and the
# idkey of its join link (-DQINGHE_GROUP_NUMBER=... -DQINGHE_GROUP_KEY=...).
set(QINGHE_GROUP_NUMBER "58316027" CACHE STRING
    "QQ group number shown in the introduction window (5 to 11 digits)")
set(QINGHE_GROUP_KEY "cbbd8e84ba3271104f7dad8011ebb0f95c721c5c6d016ba1a658ef56b73f48b1" CACHE STRING
    "idkey of the group's join link (64 lowercase hexadecimal digits)")

string(LENGTH "${QINGHE_GROUP_NUMBER}" _qinghe_length)
if(NOT QINGHE_GROUP_NUMBER MATCHES "^[1-9][0-9]*$" OR _qinghe_length LESS 5 OR _qinghe_length GREATER 11)
  message(FATAL_ERROR "QINGHE_GROUP_NUMBER must be a QQ group number: 5 to 11 digits, the first not 0; "
                      "not '${QINGHE_GROUP_NUMBER}'")
endif()
string(LENGTH "${QINGHE_GROUP_KEY}" _qinghe_length)
if(NOT QINGHE_GROUP_KEY MATCHES "^[0-9a-f]+$" OR NOT _qinghe_length EQUAL 64)
  message(FATAL_ERROR "QINGHE_GROUP_KEY must be the idkey of the group's join link, "
                      "64 lowercase hexadecimal digits, not '${QINGHE_GROUP_KEY}'")
endif()
unset(_qinghe_length)

# For every C++ file of the tree (the program, the unit tests, the e2e driver),
# read by intro_window/group_settings.h.
add_compile_definitions(QINGHE_GROUP_NUMBER="${QINGHE_GROUP_NUMBER}" QINGHE_GROUP_KEY="${QINGHE_GROUP_KEY}")
