# Compiler flags of a fuzzing build, included before any target is made so
# that every library of ours is instrumented the same way as the harnesses.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "VMX_FUZZ needs clang (libFuzzer); configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
endif()
# Address and undefined-behaviour checks stop at the first report; the
# coverage hooks of libFuzzer go into every object, its main only into the
# harness programs (fuzz/CMakeLists.txt).
set(VMX_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined)
add_compile_options(${VMX_FUZZ_SANITIZERS} -fsanitize=fuzzer-no-link -fno-omit-frame-pointer -g)
add_link_options(${VMX_FUZZ_SANITIZERS})
