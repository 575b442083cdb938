# VMX_SANITIZE=ON builds every target with AddressSanitizer (and its leak
# checker) and UndefinedBehaviorSanitizer. Undefined behaviour stops the
# program, so a test that runs into it fails. Every executable gets the
# defaults in sanitize/SanitizerDefaults.cpp, so the suite needs no
# environment: see CONTRIBUTING.md, "Sanitizer build".
option(VMX_SANITIZE "Build everything with ASan and UBSan" OFF)

if(VMX_SANITIZE)
  # GCC's instrumented code gives false "may be used uninitialized"
  # warnings inside the standard library (std::regex's std::function).
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -g -Wno-maybe-uninitialized)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(VMX_SANITIZE=1)
endif()

# ctest's limit for one test case (vmx_add_tests). The sanitizers check every
# allocation and access: a case that walks a reader's whole budget (a million
# scene-graph visits) takes about two minutes under them, a second or two
# without. A child-process case that writes a large model and reads it under
# an address-space limit took 60 s at load 20 and passed 120 s at load 30.
if(VMX_SANITIZE)
  set(VMX_TEST_TIMEOUT 600)
else()
  set(VMX_TEST_TIMEOUT 300)
endif()
# A GL case starts windows or whole programs and reads models: on a shared
# machine (load 38 on 8 processors) such a case took 118 s and passed. Its
# own waits stretch with the load and end it first; this limit only catches
# a hang.
if(VMX_TEST_TIMEOUT LESS 600)
  set(VMX_GL_TEST_TIMEOUT 600)
else()
  set(VMX_GL_TEST_TIMEOUT ${VMX_TEST_TIMEOUT})
endif()

# Programs whose allocations are recorded with the slow unwinder: leaks left
# inside OCCT's readers are suppressed by OCCT frames, which the fast
# unwinder does not reach (no frame pointers there). Only programs that load
# no libraries while other threads allocate: there the slow unwinder on every
# allocation deadlocks in libgcc's unwinder (the viewer's programs).
set(VMX_SANITIZE_FULL_STACKS import_tests)

# Adds the sanitizer defaults to every executable under dir (called once, at
# the end of the top CMakeLists.txt, when all targets exist).
function(vmx_sanitize_executables dir)
  if(NOT VMX_SANITIZE)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/sanitize/SanitizerDefaults.cpp)
      # Its dlopen and dlclose must be the ones the libraries call (Mesa's
      # included), its sigaction and __longjmp_chk the ones OCCT calls.
      target_link_options(${target} PRIVATE -Wl,--export-dynamic-symbol=dlopen
                          -Wl,--export-dynamic-symbol=dlclose -Wl,--export-dynamic-symbol=sigaction
                          -Wl,--export-dynamic-symbol=__longjmp_chk)
      set_property(SOURCE ${CMAKE_SOURCE_DIR}/cmake/sanitize/SanitizerDefaults.cpp
                   TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_DEFINITIONS
                   VMX_LSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/cmake/sanitize/lsan.supp"
                   VMX_ASAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/cmake/sanitize/asan.supp")
      if(target IN_LIST VMX_SANITIZE_FULL_STACKS)
        target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/sanitize/FullStacks.cpp)
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    vmx_sanitize_executables(${subdir})
  endforeach()
endfunction()
