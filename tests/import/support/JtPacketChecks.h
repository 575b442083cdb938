#ifndef VMX_TESTS_IMPORT_JTPACKETCHECKS_H
#define VMX_TESTS_IMPORT_JTPACKETCHECKS_H

// Decoding of whole Int32 packets for the codec tests, shared by the tests of
// well-formed packets and those of damaged ones.

#include "import/jt/JtCodec.h"
#include "import/support/JtCodecTestKit.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace JtCodecTestKit
{
  const size_t THE_MAX_VALUES = 1 << 20;

  //! Decodes a whole packet; the cursor must end exactly at its end.
  bool decode(const Bytes& thePacket, JtPredictor thePredictor, std::vector<int32_t>& theValues, std::string& theError,
              size_t theMaxValues = THE_MAX_VALUES);

  std::vector<int32_t> decodeOk(const Bytes& thePacket, JtPredictor thePredictor = JtPredictor::Null);

  //! A Huffman table with distinct counts: A = 1, B = 2, C = 4. The two
  //! rarest merge first (A left, B right), then that node (3) with C:
  //! C = "0", A = "11", B = "10" (bit 1 goes left).
  std::vector<Entry> distinctTable();
} // namespace JtCodecTestKit

#endif
