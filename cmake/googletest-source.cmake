# GoogleTest built from the sources Debian's libgtest-dev ships in
# /usr/src/googletest, for a target with no GoogleTest package of its own
# (Windows). Sets GTest_FOUND and the GTest:: targets find_package would.
set(KELVARA_GTEST_SOURCE /usr/src/googletest)
if(EXISTS ${KELVARA_GTEST_SOURCE}/CMakeLists.txt)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${KELVARA_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Its code is not held to the program's warnings.
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
  set(GTest_FOUND TRUE)
endif()
