#ifndef VMX_TESTS_IMPORT_JTCODECTESTKIT_H
#define VMX_TESTS_IMPORT_JTCODECTESTKIT_H

// Writers of JT 8 bytes for the decoder's tests: plain fields in either byte
// order, bit streams, Int32 packets encoded by each codec, and the shape LOD
// segments of the sample file found through its table of contents.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace JtCodecTestKit
{
  //! Appends fields in the chosen byte order.
  class Bytes
  {
  public:
    explicit Bytes(bool theBigEndian = false)
    : myBigEndian(theBigEndian)
    {
    }

    bool IsBigEndian() const { return myBigEndian; }
    Bytes& U8(uint32_t theValue);
    Bytes& U16(uint32_t theValue) { return put(theValue, 2); }
    Bytes& I16(int32_t theValue) { return put(uint32_t(theValue), 2); }
    Bytes& U32(uint32_t theValue) { return put(theValue, 4); }
    Bytes& I32(int32_t theValue) { return put(uint32_t(theValue), 4); }
    Bytes& F32(float theValue);
    Bytes& Raw(const std::vector<uint8_t>& theBytes);
    //! A GUID: U32, U16, U16 in byte order, then 8 bytes as they are.
    Bytes& Guid(uint32_t theD1, uint16_t theD2, uint16_t theD3, const uint8_t (&theD4)[8]);

    std::vector<uint8_t> Data;

  private:
    Bytes& put(uint32_t theValue, int theNb);
    bool myBigEndian;
  };

  //! Bits written most significant first.
  class Bits
  {
  public:
    void Put(uint64_t theValue, int theNb);
    //! Bits from a text of '0' and '1' (other characters are skipped).
    void Put(const std::string& theText);
    size_t Size() const { return myBits.size(); }
    //! Padded with zero bits to whole 32-bit words.
    std::vector<uint32_t> Words() const;
    //! Padded with zero bits to whole bytes.
    std::vector<uint8_t> ToBytes() const;

  private:
    std::vector<bool> myBits;
  };

  //! One entry of a probability table as written: the symbol as it reads
  //! after the -2 (so -2 is the escape).
  struct Entry
  {
    int32_t Symbol = 0;
    uint32_t Count = 0;
    int32_t Value = 0;
    uint32_t Next = 0;
  };

  //! Probability tables written as a byte-aligned bit stream. Table 1
  //! entries carry no value field.
  std::vector<uint8_t> Contexts(const std::vector<std::vector<Entry>>& theTables);

  //! Null codec packet of the values as they are.
  void NullPacket(Bytes& theOut, const std::vector<int32_t>& theValues);

  //! Bitlength packet (the width moves by 2 to the smallest even width that holds each value).
  void BitlengthPacket(Bytes& theOut, const std::vector<int32_t>& theValues);

  //! Code text of the bitlength encoding of the values.
  Bits BitlengthCode(const std::vector<int32_t>& theValues);

  //! An entropy packet from parts: codec (2 or 3), tables, out-of-band
  //! values (written as a null packet when not empty), code text and its
  //! stated length in bits (-1: the code's own length).
  void EntropyPacket(Bytes& theOut, int theCodec, const std::vector<std::vector<Entry>>& theTables,
                     const std::vector<int32_t>& theOutOfBand, const Bits& theCode, int32_t theNbValues,
                     int32_t theNbSymbols, int32_t theNbCodeBits = -1);

  //! A 16-bit arithmetic encoder of entry indices: one (index, context)
  //! pair per symbol.
  Bits ArithmeticCode(const std::vector<std::vector<Entry>>& theTables,
                      const std::vector<std::pair<size_t, size_t>>& theSymbols);

  //! Residuals that the predictor turns back into the values (the writer's
  //! side of the predictor).
  std::vector<int32_t> Residuals(const std::vector<int32_t>& theValues, int thePredictor);

  //! An element: I32 length, GUID, base type 4, then the body.
  void Element(Bytes& theOut, uint32_t theD1, uint16_t theD2, uint16_t theD3, const uint8_t (&theD4)[8],
               const std::vector<uint8_t>& theBody);

  //! The end-of-elements marker.
  void EndMarker(Bytes& theOut);

  //! The GUID tail of the "10dd...." element types.
  extern const uint8_t THE_LSG_TAIL[8];

  //! The Shape LOD segments (type 7..16) of a JT 8 little-endian file, each
  //! as the bytes after its 24-byte header, in table order; empty when the
  //! file cannot be read.
  std::vector<std::vector<uint8_t>> ShapeLodSegments(const std::string& thePath);

  //! Path of the sample JT file.
  const char* ConrodPath();
}

#endif
