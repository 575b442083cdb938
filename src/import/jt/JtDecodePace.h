#ifndef VMX_IMPORT_JTDECODEPACE_H
#define VMX_IMPORT_JTDECODEPACE_H

// What the JT reader assumes of decoding when it shares shape segments out
// to the thread pool, and the clock it times them by.

#include <chrono>
#include <cstdint>

//! Bytes of shape segments below which decoding them on the pool does not
//! pay: less than a millisecond of decoding, over before a woken worker
//! would have taken a share. (Conrod.jt, 53 KB of levels, loads a fifth
//! faster with the pool on a busy machine; its twelvefold copy twice as fast.)
const int64_t THE_JT_PARALLEL_BYTES = 32 * 1024;

//! About a decoder's pace on this kind of machine, in ns per byte of
//! segment: what a wait for a segment under way is sized by before the
//! pace of the file itself is known.
const double THE_JT_DECODE_NS_PER_BYTE = 25.0;

//! The steady clock in ns, for the starts and deadlines of decoding.
inline int64_t JtSteadyNs()
{
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
    .count();
}

#endif
