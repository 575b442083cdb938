#include "import/jt/JtQuantize.h"

void JtUnpackResiduals(std::vector<int32_t>& theValues, JtPredictor thePredictor)
{
  if (thePredictor == JtPredictor::Null)
  {
    return;
  }
  // Unsigned arithmetic: the file's values may overflow, which must wrap
  // rather than be undefined.
  uint32_t* aVals = reinterpret_cast<uint32_t*>(theValues.data());
  const size_t aNb = theValues.size();
  for (size_t i = 4; i < aNb; ++i)
  {
    const uint32_t v1 = aVals[i - 1], v2 = aVals[i - 2], v4 = aVals[i - 4];
    uint32_t aPredicted = 0;
    switch (thePredictor)
    {
    case JtPredictor::Lag1:
    case JtPredictor::Xor1:
      aPredicted = v1;
      break;
    case JtPredictor::Lag2:
    case JtPredictor::Xor2:
      aPredicted = v2;
      break;
    case JtPredictor::Stride1:
      aPredicted = v1 + (v1 - v2);
      break;
    case JtPredictor::Stride2:
      aPredicted = v2 + (v2 - v4);
      break;
    case JtPredictor::StripIndex:
    {
      const int32_t aDelta = int32_t(v2 - v4);
      aPredicted = (aDelta > -8 && aDelta < 8) ? v2 + (v2 - v4) : v2 + 2u;
      break;
    }
    case JtPredictor::Ramp:
      aPredicted = uint32_t(i);
      break;
    case JtPredictor::Null:
      break;
    }
    if (thePredictor == JtPredictor::Xor1 || thePredictor == JtPredictor::Xor2)
    {
      aVals[i] ^= aPredicted;
    }
    else
    {
      aVals[i] += aPredicted;
    }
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
