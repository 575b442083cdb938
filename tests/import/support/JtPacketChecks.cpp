#include "import/support/JtPacketChecks.h"

#include <gtest/gtest.h>

namespace JtCodecTestKit
{
  bool decode(const Bytes& thePacket, JtPredictor thePredictor, std::vector<int32_t>& theValues, std::string& theError,
              size_t theMaxValues)
  {
    JtByteCursor aCursor(thePacket.Data.data(), thePacket.Data.size(), thePacket.IsBigEndian());
    const bool isOk = JtReadInt32Packet(aCursor, thePredictor, theMaxValues, theValues, theError);
    if (isOk)
    {
      EXPECT_EQ(aCursor.Position(), thePacket.Data.size()) << "packet not consumed exactly";
    }
    return isOk;
  }

  std::vector<int32_t> decodeOk(const Bytes& thePacket, JtPredictor thePredictor)
  {
    std::vector<int32_t> aValues;
    std::string anError;
    EXPECT_TRUE(decode(thePacket, thePredictor, aValues, anError)) << anError;
    return aValues;
  }

  std::vector<Entry> distinctTable() { return {{0, 1, 10, 0}, {1, 2, 20, 0}, {2, 4, 30, 0}}; }
} // namespace JtCodecTestKit
