#include "import/jt/JtQuantize.h"

namespace
{
  //! One loop per predictor: a switch inside the loop costs more than the
  //! addition it chooses.
  template <bool IsXor, typename Predict> void unpackWith(uint32_t* theVals, size_t theNb, Predict thePredict)
  {
    for (size_t i = 4; i < theNb; ++i)
    {
      const uint32_t aPredicted = thePredict(theVals, i);
      theVals[i] = IsXor ? theVals[i] ^ aPredicted : theVals[i] + aPredicted;
    }
  }
}

void JtUnpackResiduals(std::vector<int32_t>& theValues, JtPredictor thePredictor)
{
  // Unsigned arithmetic: the file's values may overflow, which must wrap
  // rather than be undefined.
  uint32_t* aVals = reinterpret_cast<uint32_t*>(theValues.data());
  const size_t aNb = theValues.size();
  const auto aLag1 = [](const uint32_t* theVals, size_t i) { return theVals[i - 1]; };
  const auto aLag2 = [](const uint32_t* theVals, size_t i) { return theVals[i - 2]; };
  switch (thePredictor)
  {
  case JtPredictor::Null:
    break;
  case JtPredictor::Lag1:
    unpackWith<false>(aVals, aNb, aLag1);
    break;
  case JtPredictor::Xor1:
    unpackWith<true>(aVals, aNb, aLag1);
    break;
  case JtPredictor::Lag2:
    unpackWith<false>(aVals, aNb, aLag2);
    break;
  case JtPredictor::Xor2:
    unpackWith<true>(aVals, aNb, aLag2);
    break;
  case JtPredictor::Stride1:
    unpackWith<false>(
      aVals, aNb, [](const uint32_t* theVals, size_t i) { return theVals[i - 1] + (theVals[i - 1] - theVals[i - 2]); });
    break;
  case JtPredictor::Stride2:
    unpackWith<false>(
      aVals, aNb, [](const uint32_t* theVals, size_t i) { return theVals[i - 2] + (theVals[i - 2] - theVals[i - 4]); });
    break;
  case JtPredictor::StripIndex:
    unpackWith<false>(aVals, aNb,
                      [](const uint32_t* theVals, size_t i)
                      {
                        const uint32_t v2 = theVals[i - 2], v4 = theVals[i - 4];
                        const int32_t aDelta = int32_t(v2 - v4);
                        return (aDelta > -8 && aDelta < 8) ? v2 + (v2 - v4) : v2 + 2u;
                      });
    break;
  case JtPredictor::Ramp:
    unpackWith<false>(aVals, aNb, [](const uint32_t*, size_t i) { return uint32_t(i); });
    break;
  }
}

bool JtUniformQuantizer::Read(JtByteCursor& theCursor)
{
  Min = theCursor.F32();
  Max = theCursor.F32();
  NbBits = theCursor.U8();
  if (NbBits > 32)
  {
    theCursor.Fail();
  }
  return !theCursor.Failed();
}

bool JtUniformQuantizer::Dequantize(const int32_t* theCodes, size_t theNb, float* theOut, size_t theStride) const
{
  const uint32_t aMaxCode = MaxCode();
  if (NbBits == 0)
  {
    for (size_t i = 0; i < theNb; ++i)
    {
      if (theCodes[i] != 0)
      {
        return false;
      }
      theOut[i * theStride] = Min;
    }
    return true;
  }
  const double aMin = Min;
  const double aStep = (double(Max) - double(Min)) / double(aMaxCode);
  for (size_t i = 0; i < theNb; ++i)
  {
    const uint32_t aCode = uint32_t(theCodes[i]);
    if (aCode > aMaxCode)
    {
      return false;
    }
    theOut[i * theStride] = (aCode == aMaxCode) ? Max : float(aMin + double(aCode) * aStep);
  }
  return true;
}
