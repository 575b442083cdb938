#ifndef VMX_IMPORT_MACHINEMEMORY_H
#define VMX_IMPORT_MACHINEMEMORY_H

#include <cstdint>

//! How much memory the process can have, and how much of its heap is in use:
//! the import's memory limit and the readers' budgets are made of these.
namespace MachineMemory
{
  //! The machine's physical memory in bytes; -1 when unknown.
  int64_t PhysicalBytes();

  //! The process's address-space limit (RLIMIT_AS) in bytes; -1 when none.
  int64_t AddressSpaceLimitBytes();

  //! What the process can hold at all: the physical memory, or the
  //! address-space limit when that is lower; -1 when neither is known.
  int64_t Bytes();

  //! Bytes() in MiB, at most INT32_MAX; -1 when unknown.
  int LimitMiB();

  //! Bytes of heap in use: the blocks malloc hands out from its arenas and
  //! those it maps on their own (large arrays). OCCT's heap figure counts
  //! the first kind only. -1 when unknown.
  int64_t HeapInUseBytes();
} // namespace MachineMemory

#endif
