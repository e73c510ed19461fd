# GoogleTest for the test suites: the installed package (libgtest-dev, libgmock-dev) when it
# is there, else built here from its sources (the googletest package puts them in
# /usr/src/googletest; ZOR_GOOGLETEST_SOURCE names another folder).  Sets ZOR_HAVE_GTEST.
# The targets are GTest::gtest, GTest::gmock and GTest::gtest_main either way.

set(ZOR_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources, used when the package is not installed")

find_package(GTest QUIET)
if(TARGET GTest::gmock AND TARGET GTest::gtest_main)
    set(ZOR_HAVE_GTEST ON)
elseif(EXISTS ${ZOR_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(STATUS "GoogleTest: built from ${ZOR_GOOGLETEST_SOURCE}")
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(${ZOR_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    set(ZOR_HAVE_GTEST ON)
else()
    set(ZOR_HAVE_GTEST OFF)
endif()
