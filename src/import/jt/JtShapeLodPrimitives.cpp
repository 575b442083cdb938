#include "import/jt/JtCodec.h"
#include "import/jt/JtInterface.h"
#include "import/jt/JtQuantize.h"
#include "import/jt/JtShapeLodPrivate.h"

#include <zlib.h>

#include <algorithm>

namespace
{
  bool fail(std::string& theError, const std::string& theText)
  {
    theError = theText;
    return false;
  }

  //! A primitive as stored: the fields the set keeps.
  struct Primitive
  {
    float Params1[3] = {};
    float Params2[3] = {};
    float Params3[4] = {};
    int32_t Type = 0;
  };

  void append(JtPrimitiveSet& theSet, const Primitive& thePrim)
  {
    theSet.Types.push_back(thePrim.Type);
    theSet.Params1Data.insert(theSet.Params1Data.end(), thePrim.Params1, thePrim.Params1 + 3);
    theSet.Params2Data.insert(theSet.Params2Data.end(), thePrim.Params2, thePrim.Params2 + 3);
    theSet.Params3Data.insert(theSet.Params3Data.end(), thePrim.Params3, thePrim.Params3 + 4);
  }

  //! Records of the lossless form: reserved, params1, params2, params3,
  //! colour (when the stride has room for it), type.
  bool decodeLossless(JtByteCursor& theCursor, JtPrimitiveSet& theSet, std::string& theError)
  {
    std::vector<uint8_t> aBytes;
    if (!JtShapeLodDetail::ReadLosslessBlock(theCursor, aBytes, theError))
    {
      return false;
    }
    const size_t THE_WITH_COLOR = 60, THE_WITHOUT_COLOR = 48;
    size_t aStride = 0;
    if (aBytes.size() % THE_WITH_COLOR == 0)
    {
      aStride = THE_WITH_COLOR;
    }
    else if (aBytes.size() % THE_WITHOUT_COLOR == 0)
    {
      aStride = THE_WITHOUT_COLOR;
    }
    else
    {
      return fail(theError, "primitive data is not a whole number of records");
    }
    JtByteCursor aRecords(aBytes.data(), aBytes.size(), theCursor.IsBigEndian());
    const size_t aNb = aBytes.size() / aStride;
    for (size_t i = 0; i < aNb; ++i)
    {
      Primitive aPrim;
      aRecords.I32();
      for (float& aValue : aPrim.Params1)
      {
        aValue = aRecords.F32();
      }
      for (float& aValue : aPrim.Params2)
      {
        aValue = aRecords.F32();
      }
      for (float& aValue : aPrim.Params3)
      {
        aValue = aRecords.F32();
      }
      if (aStride == THE_WITH_COLOR)
      {
        aRecords.Skip(12);
      }
      aPrim.Type = aRecords.I32();
      append(theSet, aPrim);
    }
    return !aRecords.Failed() || fail(theError, "primitive data ends early");
  }

  //! One quantized parameter group: min/max pairs, then one code packet
  //! holding all primitives' first ordinate, then the second, ...
  bool decodeParams(JtByteCursor& theCursor, int theNbOrdinates, size_t theNbPrims, int theNbBits, size_t theMaxValues,
                    std::vector<float>& theOut, std::string& theError)
  {
    const int32_t aNbRange = theCursor.I32();
    if (theCursor.Failed() || aNbRange != 2 * theNbOrdinates || !theCursor.HasRoom(aNbRange, 4))
    {
      return fail(theError, "primitive quantizer ranges are damaged");
    }
    std::vector<JtUniformQuantizer> aQuantizers(static_cast<size_t>(theNbOrdinates));
    for (JtUniformQuantizer& aQuantizer : aQuantizers)
    {
      aQuantizer.Min = theCursor.F32();
      aQuantizer.Max = theCursor.F32();
      aQuantizer.NbBits = theNbBits;
    }
    std::vector<int32_t> aCodes;
    if (!JtReadInt32Packet(theCursor, JtPredictor::Lag1, theMaxValues, aCodes, theError))
    {
      return false;
    }
    if (aCodes.size() != theNbPrims * size_t(theNbOrdinates))
    {
      return fail(theError, "primitive parameter codes do not match the primitive count");
    }
    theOut.assign(aCodes.size(), 0.0f);
    for (int k = 0; k < theNbOrdinates && theNbPrims != 0; ++k)
    {
      // Codes are grouped by ordinate; the output interleaves them per primitive.
      if (!aQuantizers[size_t(k)].Dequantize(aCodes.data() + size_t(k) * theNbPrims, theNbPrims, theOut.data() + k,
                                             size_t(theNbOrdinates)))
      {
        return fail(theError, "primitive parameter code out of range");
      }
    }
    return true;
  }

  bool decodeLossy(JtByteCursor& theCursor, int theColorBinding, int theNbBits, size_t theMaxValues,
                   JtPrimitiveSet& theSet, std::string& theError)
  {
    const int32_t aNb = theCursor.I32();
    if (theCursor.Failed() || aNb < 0)
    {
      return fail(theError, "primitive count is damaged");
    }
    if (aNb <= 4)
    {
      // A few primitives are stored plainly.
      for (int32_t i = 0; i < aNb; ++i)
      {
        Primitive aPrim;
        for (float& aValue : aPrim.Params3)
        {
          aValue = theCursor.F32();
        }
        for (float& aValue : aPrim.Params1)
        {
          aValue = theCursor.F32();
        }
        for (float& aValue : aPrim.Params2)
        {
          aValue = theCursor.F32();
        }
        if (theColorBinding != 0)
        {
          theCursor.Skip(12);
        }
        aPrim.Type = theCursor.I32();
        append(theSet, aPrim);
      }
      return !theCursor.Failed() || fail(theError, "primitive data ends early");
    }
    // Every primitive takes at least one code bit in each packet.
    if (size_t(aNb) > theMaxValues)
    {
      return fail(theError, "primitive count is larger than the data");
    }
    const size_t aNbPrims = size_t(aNb);
    const int aColorBits = theCursor.U8();
    std::vector<float> aParams1, aParams2, aParams3, aColors;
    if (!decodeParams(theCursor, 3, aNbPrims, theNbBits, theMaxValues, aParams1, theError)
        || !decodeParams(theCursor, 4, aNbPrims, theNbBits, theMaxValues, aParams3, theError)
        || !decodeParams(theCursor, 3, aNbPrims, theNbBits, theMaxValues, aParams2, theError))
    {
      return false;
    }
    if (theColorBinding != 0)
    {
      if (aColorBits > 32)
      {
        return fail(theError, "primitive colour quantizer is damaged");
      }
      if (!decodeParams(theCursor, 3, aNbPrims, aColorBits, theMaxValues, aColors, theError))
      {
        return false;
      }
    }
    std::vector<int32_t> aTypes;
    if (!JtReadInt32Packet(theCursor, JtPredictor::Lag1, theMaxValues, aTypes, theError))
    {
      return false;
    }
    if (aTypes.size() != aNbPrims)
    {
      return fail(theError, "primitive types do not match the primitive count");
    }
    theSet.Types.assign(aTypes.begin(), aTypes.end());
    theSet.Params1Data = std::move(aParams1);
    theSet.Params2Data = std::move(aParams2);
    theSet.Params3Data = std::move(aParams3);
    return true;
  }
}

size_t JtShapeLodDetail::MaxValues(size_t theSegmentSize)
{
  const size_t THE_FLOOR = size_t(1) << 20;
  // 64 M values (256 MiB per array): beyond any mesh a viewer can show.
  const size_t THE_CEILING = size_t(1) << 26;
  return std::min(THE_CEILING, std::max(THE_FLOOR, theSegmentSize * 32));
}

bool JtShapeLodDetail::CheckPrimitiveList(const std::vector<int32_t>& thePrims, size_t theNbVertices,
                                          std::string& theError)
{
  if (theNbVertices != 0 && thePrims.size() < 2)
  {
    return fail(theError, "primitive list holds " + std::to_string(thePrims.size())
                            + (thePrims.size() == 1 ? " value" : " values") + " for " + std::to_string(theNbVertices)
                            + " vertices");
  }
  for (size_t p = 0; p < thePrims.size(); ++p)
  {
    if (thePrims[p] < 0 || size_t(thePrims[p]) > theNbVertices || (p > 0 && thePrims[p] < thePrims[p - 1]))
    {
      return fail(theError, "primitive list does not fit the " + std::to_string(theNbVertices) + " vertices");
    }
  }
  // Vertices before the first primitive or after the last one would be lost unseen.
  if (theNbVertices != 0 && (thePrims.front() != 0 || size_t(thePrims.back()) != theNbVertices))
  {
    return fail(theError, "primitive list covers vertices " + std::to_string(thePrims.front()) + " to "
                            + std::to_string(thePrims.back()) + " of " + std::to_string(theNbVertices));
  }
  return true;
}

bool JtShapeLodDetail::ReadLosslessBlock(JtByteCursor& theCursor, std::vector<uint8_t>& theBytes, std::string& theError)
{
  const int32_t aRawSize = theCursor.I32();
  const int32_t aStoredSize = theCursor.I32();
  if (theCursor.Failed() || aRawSize < 0)
  {
    return fail(theError, "lossless data header is damaged");
  }
  if (aStoredSize <= 0)
  {
    const int64_t aSize = -int64_t(aStoredSize);
    if (aSize != aRawSize || !theCursor.HasRoom(aSize, 1))
    {
      return fail(theError, "lossless data ends early");
    }
    theBytes.resize(size_t(aSize));
    theCursor.ReadBytes(theBytes.data(), theBytes.size());
    return true;
  }
  if (!theCursor.HasRoom(aStoredSize, 1))
  {
    return fail(theError, "lossless data ends early");
  }
  // Deflate expands at most about 1032 times; a larger stated size is damage.
  if (uint64_t(aRawSize) > uint64_t(aStoredSize) * 1032 + 64)
  {
    return fail(theError, "lossless data states an impossible size");
  }
  const uint8_t* aSource = theCursor.Data() + theCursor.Position();
  theCursor.Skip(size_t(aStoredSize));
  theBytes.resize(size_t(aRawSize));
  z_stream aStream = {};
  if (inflateInit(&aStream) != Z_OK)
  {
    return fail(theError, "lossless data cannot be inflated");
  }
  aStream.next_in = const_cast<Bytef*>(aSource);
  aStream.avail_in = uInt(aStoredSize);
  aStream.next_out = theBytes.data();
  aStream.avail_out = uInt(theBytes.size());
  const int aResult = inflate(&aStream, Z_FINISH);
  const size_t aProduced = theBytes.size() - aStream.avail_out;
  inflateEnd(&aStream);
  if (aResult != Z_STREAM_END || aProduced != theBytes.size())
  {
    return fail(theError, "lossless data is damaged (zlib)");
  }
  return true;
}

bool JtShapeLodDetail::DecodePrimitiveSet(JtByteCursor& theCursor, size_t theMaxValues,
                                          Handle(Standard_Transient)& theResult, std::string& theError)
{
  theCursor.I32(); // texture binding: primitives carry no stored texture data
  const int32_t aColorBinding = theCursor.I32();
  const int16_t aVersion = theCursor.I16();
  const int32_t aNbBits = theCursor.I32();
  if (theCursor.Failed())
  {
    return fail(theError, "primitive set ends early");
  }
  if (aNbBits < 0 || aNbBits > 32)
  {
    return fail(theError, "primitive set states " + std::to_string(aNbBits) + " bits per vertex");
  }
  const Handle(JtPrimitiveSet) aSet = new JtPrimitiveSet();
  const bool isOk = aNbBits == 0 ? decodeLossless(theCursor, *aSet, theError)
                                 : decodeLossy(theCursor, aColorBinding, aNbBits, theMaxValues, *aSet, theError);
  if (!isOk)
  {
    return false;
  }
  if (aVersion >= 2)
  {
    theCursor.I32(); // texture coordinate generation
    if (theCursor.Failed())
    {
      return fail(theError, "primitive set ends early");
    }
  }
  theResult = aSet;
  return true;
}
