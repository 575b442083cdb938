#ifndef VMX_IMPORT_JTQUANTIZE_H
#define VMX_IMPORT_JTQUANTIZE_H

// Predictors that JT 8 applies to integer packets, and the uniform scalar
// quantizers whose codes those packets carry.

#include "import/jt/JtBytes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

//! How a packet's decoded residuals turn back into values (numbering as
//! stored in the file).
enum class JtPredictor : uint8_t
{
  Lag1 = 0,
  Lag2 = 1,
  Stride1 = 2,
  Stride2 = 3,
  StripIndex = 4,
  Ramp = 5,
  Xor1 = 6,
  Xor2 = 7,
  Null = 8
};

//! Turns residuals into values in place. The first four entries are the
//! values themselves; later ones add (or XOR) the prediction from the
//! values before them. Arithmetic wraps like the 32-bit integers it models.
void JtUnpackResiduals(std::vector<int32_t>& theValues, JtPredictor thePredictor);

//! A scalar quantizer with 2^n - 1 equal steps over [min, max].
struct JtUniformQuantizer
{
  float Min = 0.0f;
  float Max = 0.0f;
  int NbBits = 0;

  //! Reads F32 min, F32 max, U8 bits; false (cursor failed) on a bit count
  //! above 32 or missing bytes.
  bool Read(JtByteCursor& theCursor);

  //! Largest valid code.
  uint32_t MaxCode() const { return NbBits >= 32 ? 0xFFFFFFFFu : ((1u << NbBits) - 1u); }

  //! The value of a code: min + code * (max - min) / (2^n - 1), so that
  //! code 0 gives min and the largest code gives max exactly. No bits:
  //! every code stands for min.
  float Value(uint32_t theCode) const
  {
    if (NbBits == 0)
    {
      return Min;
    }
    if (theCode >= MaxCode())
    {
      return Max;
    }
    return float(double(Min) + double(theCode) * ((double(Max) - double(Min)) / double(MaxCode())));
  }

  //! Dequantizes theNb codes into theOut[i * theStride]; false when a code
  //! lies outside [0, MaxCode()] (then theOut is partly written).
  bool Dequantize(const int32_t* theCodes, size_t theNb, float* theOut, size_t theStride) const;
};

#endif
