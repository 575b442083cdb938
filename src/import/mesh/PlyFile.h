#ifndef VMX_IMPORT_PLYFILE_H
#define VMX_IMPORT_PLYFILE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

//! Reader of the PLY polygon file format (text, binary little- and big-endian).
//!
//! The header is parsed into elements and properties; the data is then read in
//! file order and every value of a property that has a registered callback is
//! handed to that callback as a double. Nothing is allocated from the counts
//! of the header: values are streamed, so a file that lies about its sizes
//! fails at the first value it lacks, with a message naming element and
//! instance (0-based), instead of exhausting memory.
//!
//! Errors are kept as text (ErrorText()), never printed.
class PlyFile
{
public:
  //! Property types, in the order whose codes readers test (both spellings).
  enum Type
  {
    Type_Int8 = 0,
    Type_Uint8,
    Type_Int16,
    Type_Uint16,
    Type_Int32,
    Type_Uint32,
    Type_Float32,
    Type_Float64,
    Type_Char,
    Type_Uchar,
    Type_Short,
    Type_Ushort,
    Type_Int,
    Type_Uint,
    Type_Float,
    Type_Double,
    Type_List,
    Type_Invalid
  };

  enum Storage
  {
    Storage_Ascii,
    Storage_BinaryLittleEndian,
    Storage_BinaryBigEndian
  };

  struct Element;
  struct Property;

  //! What a read callback receives for each value.
  struct Argument
  {
    const Element* Elem = nullptr;  //!< element being read
    const Property* Prop = nullptr; //!< property being read
    int Instance = 0;               //!< 0-based instance of the element
    int Length = 1;                 //!< list length (1 for a scalar property)
    int ValueIndex = 0;             //!< index in the list; -1 for the list length itself
    double Value = 0.0;             //!< the value (for ValueIndex -1: the length)
    void* UserData = nullptr;       //!< pointer given at registration
    long IData = 0;                 //!< integer given at registration
  };

  //! Read callback: a result of 0 stops the read (Read() then returns false).
  typedef int (*ReadCallback)(const Argument& theArg);

  struct Property
  {
    std::string Name;
    Type PropType = Type_Invalid;   //!< scalar type, or Type_List
    Type LengthType = Type_Invalid; //!< list length type (lists only)
    Type ValueType = Type_Invalid;  //!< list value type (lists only)
    ReadCallback Callback = nullptr;
    void* UserData = nullptr;
    long IData = 0;
  };

  struct Element
  {
    std::string Name;
    int Count = 0;
    std::vector<Property> Properties;
  };

  //! Longest header line, whole header and text token accepted.
  static constexpr size_t THE_MAX_HEADER_LINE = 65536;
  static constexpr size_t THE_MAX_HEADER_SIZE = 4 * 1024 * 1024;
  static constexpr size_t THE_MAX_TOKEN = 1024;

public:
  PlyFile();
  ~PlyFile();
  PlyFile(const PlyFile&) = delete;
  PlyFile& operator=(const PlyFile&) = delete;

  //! Opens a regular file (UTF-8 path) for reading; false with "Unable to open file".
  bool Open(const char* thePath);

  //! Parses the header; false with the reason in ErrorText().
  bool ReadHeader();

  //! Registers (or replaces) the callback of a property.
  //! @return the element's instance count, 0 when element or property is absent
  int SetReadCallback(const char* theElement, const char* theProperty, ReadCallback theCallback, void* theUserData,
                      long theIData);

  //! Reads the data in file order, calling the registered callbacks.
  //! False on malformed or truncated data or when a callback returned 0.
  bool Read();

  //! Closes the file; safe to call more than once.
  void Close();

  bool IsOpen() const { return myFile != nullptr; }
  Storage DataStorage() const { return myStorage; }
  const std::vector<Element>& Elements() const { return myElements; }
  const std::vector<std::string>& Comments() const { return myComments; }
  const std::vector<std::string>& ObjInfos() const { return myObjInfos; }
  //! Oddities of the header that were accepted (e.g. a line without keyword).
  const std::vector<std::string>& HeaderWarnings() const { return myWarnings; }
  const std::string& ErrorText() const { return myError; }
  //! The most instances of theElem that the data left to read could hold
  //! (each value takes at least a character and a blank in text, its size
  //! in binary): a bound for memory sized by the element's count.
  int64_t MaxInstances(const Element& theElem) const;

  //! Type from its header spelling ("float", "float32", ...); Type_Invalid when unknown.
  static Type TypeFromName(const std::string& theName);
  //! Header spelling of a type; "?" for Type_Invalid.
  static const char* TypeName(Type theType);
  static bool IsIntegerType(Type theType);
  static bool IsFloatType(Type theType);
  //! Size in bytes of a scalar type in binary files.
  static int TypeSize(Type theType);

private:
  bool fillBuffer(size_t theNeeded);
  bool readHeaderLine(std::string& theLine);
  bool parseHeaderLine(const std::string& theLine, bool& theIsEnd);
  //! The lines that set the storage, open an element and add a property to it.
  bool parseFormatLine(const std::vector<std::string>& theWords);
  bool parseElementLine(const std::vector<std::string>& theWords);
  bool parsePropertyLine(const std::vector<std::string>& theWords);
  //! Reads the whole data, text or binary.
  template <bool IsBinary> bool readData();
  //! Next scalar of the data; false (with the reason) at its end or on a malformed value.
  template <bool IsBinary>
  bool readValue(Type theType, const Element& theElem, int theInstance, const Property& theProp, double& theValue);
  //! Skips an element of fixed-size instances.
  bool skipElement(const Element& theElem, uint64_t theInstSize);
  //! Next blank-separated token of text data: in the buffer, or copied to
  //! myToken when it crosses the buffer's end. 0, 1 at the end of the file,
  //! 2 when longer than THE_MAX_TOKEN.
  int nextToken(const char*& theToken, size_t& theLen);
  bool parseToken(Type theType, const char* theToken, size_t theLen, double& theValue) const;
  bool checkListLength(double theLength, int theValueSize, int& theResult);
  bool fail(const std::string& theText);
  bool failAt(const Element& theElem, int theInstance, const std::string& theText);
  uint64_t remainingBytes() const { return myFileSize - (myBufferOffset + myBufPos); }

private:
  FILE* myFile = nullptr;
  uint64_t myFileSize = 0;
  Storage myStorage = Storage_Ascii;
  bool myHasHeader = false;
  bool myHasFormat = false;
  bool myToSwap = false;
  std::vector<Element> myElements;
  std::vector<std::string> myComments;
  std::vector<std::string> myObjInfos;
  std::vector<std::string> myWarnings;
  std::string myError;
  // read buffer: bytes [myBufPos, myBufEnd) of myBuffer are unread;
  // myBufferOffset is the file offset of myBuffer[0]
  std::vector<char> myBuffer;
  size_t myBufPos = 0;
  size_t myBufEnd = 0;
  uint64_t myBufferOffset = 0;
  bool myIsEof = false;
  char myToken[THE_MAX_TOKEN + 1];
};

#endif
