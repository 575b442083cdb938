# One static library per source folder; sources are globbed so that adding a
# file needs no build edit. Headers are included as "folder/Name.h" from src/.
function(vmx_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;OCCT;LIBS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${ex}.cpp)
    list(REMOVE_ITEM hdrs ${CMAKE_CURRENT_SOURCE_DIR}/${ex}.h)
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs} ${hdrs})
    set(scope PUBLIC)
    vmx_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${CMAKE_SOURCE_DIR}/src)
  target_include_directories(${name} SYSTEM ${scope} ${OpenCASCADE_INCLUDE_DIR})
  target_link_libraries(${name} ${scope} ${ARG_DEPS} ${ARG_OCCT} ${ARG_LIBS})
endfunction()

function(vmx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VMX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# One test program per tests/<folder>/. Files named *_gl_test.cpp need an
# OpenGL context: they go to a second program labelled "gl", run under Xvfb.
function(vmx_add_tests folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB gl CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_gl_test.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  set(plain ${all})
  if(gl)
    list(REMOVE_ITEM plain ${gl})
  endif()
  if(plain)
    add_executable(${folder}_tests ${plain} ${support})
    target_link_libraries(${folder}_tests PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${folder}_tests PRIVATE VMX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_include_directories(${folder}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    vmx_warnings(${folder}_tests)
    gtest_discover_tests(${folder}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS ${folder} TIMEOUT 120)
  endif()
  if(gl)
    add_executable(${folder}_gl_tests ${gl} ${support})
    target_link_libraries(${folder}_gl_tests PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${folder}_gl_tests PRIVATE VMX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_include_directories(${folder}_gl_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    vmx_warnings(${folder}_gl_tests)
    gtest_discover_tests(${folder}_gl_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         # One label: test discovery cannot carry a list ("gl;app"
                         # splits the property list and loses the time-out and
                         # the environment). "ctest -L gl" and "-L app" both match it.
                         PROPERTIES LABELS ${folder}-gl TIMEOUT 120
                         ENVIRONMENT "QSG_RENDER_LOOP=basic")
  endif()
endfunction()
