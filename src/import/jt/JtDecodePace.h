#ifndef VMX_IMPORT_JTDECODEPACE_H
#define VMX_IMPORT_JTDECODEPACE_H

// What the JT reader assumes of decoding when it shares shape segments out
// to the thread pool: the read-ahead of the model reader and the loading
// job of the reader context decide alike.

#include <cstdint>

//! Bytes of shape segments below which decoding them on the pool does not
//! pay: less than a millisecond of decoding, over before a woken worker
//! would have taken a share. (Conrod.jt, 53 KB of levels, loads a fifth
//! faster with the pool on a busy machine; its twelvefold copy twice as fast.)
const int64_t THE_JT_PARALLEL_BYTES = 32 * 1024;

#endif
