#include "import/support/JtCodecTestKit.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace JtCodecTestKit
{
  Bytes& Bytes::U8(uint32_t theValue)
  {
    Data.push_back(uint8_t(theValue));
    return *this;
  }

  Bytes& Bytes::F32(float theValue)
  {
    uint32_t aBits;
    std::memcpy(&aBits, &theValue, 4);
    return U32(aBits);
  }

  Bytes& Bytes::Raw(const std::vector<uint8_t>& theBytes)
  {
    Data.insert(Data.end(), theBytes.begin(), theBytes.end());
    return *this;
  }

  Bytes& Bytes::Guid(uint32_t theD1, uint16_t theD2, uint16_t theD3, const uint8_t (&theD4)[8])
  {
    U32(theD1).U16(theD2).U16(theD3);
    Data.insert(Data.end(), theD4, theD4 + 8);
    return *this;
  }

  Bytes& Bytes::put(uint32_t theValue, int theNb)
  {
    for (int i = 0; i < theNb; ++i)
    {
      const int aShift = myBigEndian ? 8 * (theNb - 1 - i) : 8 * i;
      Data.push_back(uint8_t(theValue >> aShift));
    }
    return *this;
  }

  void Bits::Put(uint64_t theValue, int theNb)
  {
    for (int i = theNb - 1; i >= 0; --i)
    {
      myBits.push_back(((theValue >> i) & 1u) != 0);
    }
  }

  void Bits::Put(const std::string& theText)
  {
    for (char aChar : theText)
    {
      if (aChar == '0' || aChar == '1')
      {
        myBits.push_back(aChar == '1');
      }
    }
  }

  std::vector<uint32_t> Bits::Words() const
  {
    std::vector<uint32_t> aWords((myBits.size() + 31) / 32, 0u);
    for (size_t i = 0; i < myBits.size(); ++i)
    {
      if (myBits[i])
      {
        aWords[i / 32] |= 1u << (31 - i % 32);
      }
    }
    return aWords;
  }

  std::vector<uint8_t> Bits::ToBytes() const
  {
    std::vector<uint8_t> aBytes((myBits.size() + 7) / 8, 0u);
    for (size_t i = 0; i < myBits.size(); ++i)
    {
      if (myBits[i])
      {
        aBytes[i / 8] |= uint8_t(1u << (7 - i % 8));
      }
    }
    return aBytes;
  }

  namespace
  {
    int bitsFor(uint64_t theMax)
    {
      int aNb = 0;
      while (aNb < 32 && (theMax >> aNb) != 0)
      {
        ++aNb;
      }
      return aNb;
    }

    void words(Bytes& theOut, const std::vector<uint32_t>& theWords)
    {
      theOut.I32(int32_t(theWords.size()));
      for (uint32_t aWord : theWords)
      {
        theOut.U32(aWord);
      }
    }
  }

  std::vector<uint8_t> Contexts(const std::vector<std::vector<Entry>>& theTables)
  {
    Bits aBits;
    aBits.Put(theTables.size(), 8);
    int32_t aMin = 0;
    int aValueBits = 0;
    for (size_t t = 0; t < theTables.size(); ++t)
    {
      const std::vector<Entry>& aTable = theTables[t];
      uint64_t aMaxSymbol = 0, aMaxCount = 0, aMaxNext = 0;
      for (const Entry& anEntry : aTable)
      {
        aMaxSymbol = std::max<uint64_t>(aMaxSymbol, uint64_t(anEntry.Symbol + 2));
        aMaxCount = std::max<uint64_t>(aMaxCount, anEntry.Count);
        aMaxNext = std::max<uint64_t>(aMaxNext, anEntry.Next);
      }
      const int aSymbolBits = bitsFor(aMaxSymbol), aCountBits = bitsFor(aMaxCount), aNextBits = bitsFor(aMaxNext);
      aBits.Put(aTable.size(), 32);
      aBits.Put(uint64_t(aSymbolBits), 6);
      aBits.Put(uint64_t(aCountBits), 6);
      if (t == 0)
      {
        aMin = aTable.empty() ? 0 : aTable[0].Value;
        int32_t aMax = aMin;
        for (const Entry& anEntry : aTable)
        {
          aMin = std::min(aMin, anEntry.Value);
          aMax = std::max(aMax, anEntry.Value);
        }
        aValueBits = bitsFor(uint64_t(uint32_t(aMax) - uint32_t(aMin)));
        aBits.Put(uint64_t(aValueBits), 6);
      }
      aBits.Put(uint64_t(aNextBits), 6);
      if (t == 0)
      {
        aBits.Put(uint32_t(aMin), 32);
      }
      for (const Entry& anEntry : aTable)
      {
        aBits.Put(uint64_t(anEntry.Symbol + 2), aSymbolBits);
        aBits.Put(anEntry.Count, aCountBits);
        if (t == 0)
        {
          aBits.Put(uint32_t(anEntry.Value) - uint32_t(aMin), aValueBits);
        }
        aBits.Put(anEntry.Next, aNextBits);
      }
    }
    return aBits.ToBytes();
  }

  void NullPacket(Bytes& theOut, const std::vector<int32_t>& theValues)
  {
    theOut.U8(0);
    theOut.I32(int32_t(theValues.size()));
    for (int32_t aValue : theValues)
    {
      theOut.I32(aValue);
    }
  }

  Bits BitlengthCode(const std::vector<int32_t>& theValues)
  {
    Bits aBits;
    int aWidth = 0;
    for (int32_t aValue : theValues)
    {
      // Smallest even two's complement width that holds the value.
      int aNeed = 0;
      while (aNeed < 32)
      {
        const int64_t aLow = aNeed == 0 ? 0 : -(int64_t(1) << (aNeed - 1));
        const int64_t aHigh = aNeed == 0 ? 0 : (int64_t(1) << (aNeed - 1)) - 1;
        if (aValue >= aLow && aValue <= aHigh)
        {
          break;
        }
        aNeed += 2;
      }
      if (aNeed == aWidth)
      {
        aBits.Put(0, 1);
      }
      else
      {
        const bool isUp = aNeed > aWidth;
        aBits.Put(1, 1);
        for (int aSteps = std::abs(aNeed - aWidth) / 2; aSteps > 0; --aSteps)
        {
          aBits.Put(isUp ? 1 : 0, 1);
        }
        aBits.Put(isUp ? 0 : 1, 1);
        aWidth = aNeed;
      }
      aBits.Put(uint32_t(aValue) & (aWidth == 32 ? 0xFFFFFFFFu : ((1u << aWidth) - 1u)), aWidth);
    }
    return aBits;
  }

  void BitlengthPacket(Bytes& theOut, const std::vector<int32_t>& theValues)
  {
    const Bits aCode = BitlengthCode(theValues);
    theOut.U8(1);
    theOut.I32(int32_t(aCode.Size()));
    theOut.I32(int32_t(theValues.size()));
    words(theOut, aCode.Words());
  }

  void EntropyPacket(Bytes& theOut, int theCodec, const std::vector<std::vector<Entry>>& theTables,
                     const std::vector<int32_t>& theOutOfBand, const Bits& theCode, int32_t theNbValues,
                     int32_t theNbSymbols, int32_t theNbCodeBits)
  {
    theOut.U8(uint32_t(theCodec));
    theOut.Raw(Contexts(theTables));
    theOut.I32(int32_t(theOutOfBand.size()));
    if (!theOutOfBand.empty())
    {
      NullPacket(theOut, theOutOfBand);
    }
    theOut.I32(theNbCodeBits >= 0 ? theNbCodeBits : int32_t(theCode.Size()));
    theOut.I32(theNbValues);
    if (theTables.size() > 1)
    {
      theOut.I32(theNbSymbols);
    }
    words(theOut, theCode.Words());
  }

  Bits ArithmeticCode(const std::vector<std::vector<Entry>>& theTables,
                      const std::vector<std::pair<size_t, size_t>>& theSymbols)
  {
    // The classic 16-bit integer coder with pending underflow bits.
    Bits aBits;
    uint32_t aLow = 0, aHigh = 0xFFFF;
    int aPending = 0;
    auto anEmit = [&](int theBit)
    {
      aBits.Put(uint64_t(theBit), 1);
      for (; aPending > 0; --aPending)
      {
        aBits.Put(uint64_t(theBit ^ 1), 1);
      }
    };
    for (const std::pair<size_t, size_t>& aSymbol : theSymbols)
    {
      const std::vector<Entry>& aTable = theTables[aSymbol.second];
      uint32_t aTotal = 0, aCum = 0;
      for (size_t i = 0; i < aTable.size(); ++i)
      {
        if (i < aSymbol.first)
        {
          aCum += aTable[i].Count;
        }
        aTotal += aTable[i].Count;
      }
      const uint32_t aRange = aHigh - aLow + 1;
      aHigh = aLow + aRange * (aCum + aTable[aSymbol.first].Count) / aTotal - 1;
      aLow = aLow + aRange * aCum / aTotal;
      for (;;)
      {
        if ((aHigh & 0x8000) == (aLow & 0x8000))
        {
          anEmit(int(aHigh >> 15));
        }
        else if ((aLow & 0x4000) != 0 && (aHigh & 0x4000) == 0)
        {
          ++aPending;
          aLow &= 0x3FFF;
          aHigh |= 0x4000;
        }
        else
        {
          break;
        }
        aLow = (aLow << 1) & 0xFFFF;
        aHigh = ((aHigh << 1) | 1) & 0xFFFF;
      }
    }
    ++aPending;
    anEmit((aLow & 0x4000) != 0 ? 1 : 0);
    return aBits;
  }

  const uint8_t THE_LSG_TAIL[8] = {0x9b, 0x6b, 0x00, 0x80, 0xc7, 0xbb, 0x59, 0x97};

  std::vector<int32_t> Residuals(const std::vector<int32_t>& theValues, int thePredictor)
  {
    // Each value minus (or XOR) the prediction from the values before it.
    std::vector<int32_t> aResiduals = theValues;
    for (size_t i = 4; i < theValues.size(); ++i)
    {
      const uint32_t v1 = uint32_t(theValues[i - 1]), v2 = uint32_t(theValues[i - 2]), v4 = uint32_t(theValues[i - 4]);
      uint32_t aPredicted = 0;
      switch (thePredictor)
      {
      case 0: // Lag1
      case 6: // Xor1
        aPredicted = v1;
        break;
      case 1: // Lag2
      case 7: // Xor2
        aPredicted = v2;
        break;
      case 2: // Stride1
        aPredicted = 2 * v1 - v2;
        break;
      case 3: // Stride2
        aPredicted = 2 * v2 - v4;
        break;
      case 4: // StripIndex
        aPredicted = (int32_t(v2 - v4) > -8 && int32_t(v2 - v4) < 8) ? 2 * v2 - v4 : v2 + 2;
        break;
      case 5: // Ramp
        aPredicted = uint32_t(i);
        break;
      default:
        continue;
      }
      aResiduals[i] = (thePredictor == 6 || thePredictor == 7) ? int32_t(uint32_t(theValues[i]) ^ aPredicted)
                                                               : int32_t(uint32_t(theValues[i]) - aPredicted);
    }
    return aResiduals;
  }

  void Element(Bytes& theOut, uint32_t theD1, uint16_t theD2, uint16_t theD3, const uint8_t (&theD4)[8],
               const std::vector<uint8_t>& theBody)
  {
    theOut.I32(int32_t(16 + 1 + theBody.size()));
    theOut.Guid(theD1, theD2, theD3, theD4);
    theOut.U8(4);
    theOut.Raw(theBody);
  }

  void EndMarker(Bytes& theOut)
  {
    const uint8_t anFf[8] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    theOut.I32(16);
    theOut.Guid(0xffffffffu, 0xffff, 0xffff, anFf);
  }

  std::vector<std::vector<uint8_t>> ShapeLodSegments(const std::string& thePath)
  {
    std::ifstream aFile(thePath, std::ios::binary);
    const std::vector<uint8_t> aBytes((std::istreambuf_iterator<char>(aFile)), std::istreambuf_iterator<char>());
    std::vector<std::vector<uint8_t>> aSegments;
    auto anI32 = [&](size_t thePos)
    {
      int32_t aValue = 0;
      if (thePos + 4 <= aBytes.size())
      {
        std::memcpy(&aValue, aBytes.data() + thePos, 4); // the sample is little-endian, as is this machine
      }
      return aValue;
    };
    // Header: 80 bytes of text, byte order, attributes, then the TOC offset.
    const size_t aToc = size_t(anI32(85));
    const int32_t aNbEntries = anI32(aToc);
    for (int32_t i = 0; i < aNbEntries; ++i)
    {
      const size_t anEntry = aToc + 4 + 28 * size_t(i);
      const size_t anOffset = size_t(anI32(anEntry + 16));
      const size_t aLength = size_t(anI32(anEntry + 20));
      const uint32_t aType = uint32_t(anI32(anEntry + 24)) >> 24;
      if (aType >= 7 && aType <= 16 && aLength >= 24 && anOffset + aLength <= aBytes.size())
      {
        aSegments.emplace_back(aBytes.begin() + long(anOffset + 24), aBytes.begin() + long(anOffset + aLength));
      }
    }
    return aSegments;
  }

  const char* ConrodPath() { return "/usr/share/assimp/models/JT/conrod.jt"; }
}
