#ifndef VMX_MESHPRS_MEMORYHEADROOM_H
#define VMX_MESHPRS_MEMORYHEADROOM_H

#include <cstddef>

// Whether the address space still has room for a block of a given size.
//
// Under an address-space limit the graphic driver takes its copy of every
// array we hand it, and its own working memory (shader code, draw buffers),
// from the space our data leaves. A driver that runs short fails inside
// itself, where nothing can catch it: Mesa's llvmpipe ends the process. So
// what is built for the driver, and what is built beside it later, leaves
// the driver that room.
namespace MemoryHeadroom
{
  // What the driver needs beyond its copies of our arrays. Measured with
  // llvmpipe on a 4 M-triangle mesh, the program limited right after the
  // read: its first frames (the upload, shaders for the new model, clicks)
  // died once in six runs with 16 MiB left, never in fifteen with 32 MiB;
  // and a thread whose malloc arena must grow maps a new 64 MiB heap at
  // once. Four times the measured need: it varies with the driver, the
  // screen size and the number of threads.
  constexpr size_t THE_DRIVER_RESERVE = size_t(128) << 20;

  // Whether theBytes could be mapped now. The block is reserved and released
  // at once, never touched: it costs neither memory nor time.
  bool IsAvailable(size_t theBytes);

  // Counts theBytes of arrays built for the driver by the calling thread.
  void AddBuilt(size_t theBytes);

  // Bytes of arrays the calling thread has built so far: the difference over
  // a span is what the driver will copy at the next frame.
  size_t BuiltOnThisThread();

  // Test hook: until ClearRoomForTests, every check (on any thread) answers
  // as if only theBytes were left.
  void SetRoomForTests(size_t theBytes);
  void ClearRoomForTests();
}

#endif
