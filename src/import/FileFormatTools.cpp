#include "import/FileFormatTools.h"

#include "import/FileFormatTable.h"
#include "import/ModelFile.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD_Path.hxx>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace
{
  const char THE_XML_DECL[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const char THE_COLLADA_ROOT[] = "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\"";
  const char THE_X3D_DOCTYPE[] = "<!DOCTYPE X3D PUBLIC \"ISO//Web3D//DTD X3D 3.0//EN\"";

  //! The leading bytes of a file, zero-terminated and zero-padded, so that
  //! every fixed-offset test stays inside the buffer.
  class ContentBuffer
  {
  public:
    ContentBuffer(const char* theData, size_t theSize)
    {
      std::memset(myData, 0, sizeof(myData));
      if (theData != nullptr)
      {
        std::memcpy(myData, theData, std::min(theSize, size_t(FileFormatTools::THE_CONTENT_SIZE)));
      }
    }

    //! Exact comparison of the first strlen(thePrefix) bytes.
    bool StartsWith(const char* thePrefix, size_t theOffset = 0) const
    {
      const size_t aLen = std::strlen(thePrefix);
      return theOffset + aLen <= size_t(FileFormatTools::THE_CONTENT_SIZE)
             && std::memcmp(myData + theOffset, thePrefix, aLen) == 0;
    }

    //! Search in the text up to the first zero byte.
    bool Contains(const char* theText) const { return std::strstr(myData, theText) != nullptr; }

    char At(size_t theIndex) const { return theIndex < sizeof(myData) ? myData[theIndex] : '\0'; }

    bool IsSpaceAt(size_t theIndex) const { return std::isspace(static_cast<unsigned char>(At(theIndex))) != 0; }

    //! XML declaration, a LF or CR LF line end, then theRoot.
    bool StartsWithXml(const char* theRoot) const
    {
      const size_t aDeclLen = sizeof(THE_XML_DECL) - 1;
      if (!StartsWith(THE_XML_DECL))
      {
        return false;
      }
      if (At(aDeclLen) == '\n')
      {
        return StartsWith(theRoot, aDeclLen + 1);
      }
      return At(aDeclLen) == '\r' && At(aDeclLen + 1) == '\n' && StartsWith(theRoot, aDeclLen + 2);
    }

  private:
    char myData[FileFormatTools::THE_CONTENT_SIZE + 1];
  };

  //! The three lines that open a Parasolid text file, with the given line end.
  std::string parasolidHeader(const char* theLineEnd)
  {
    std::string aLine1 = "**";
    for (char aChar = 'A'; aChar <= 'Z'; ++aChar)
    {
      aLine1 += aChar;
    }
    for (char aChar = 'a'; aChar <= 'z'; ++aChar)
    {
      aLine1 += aChar;
    }
    aLine1 += std::string(26, '*');

    std::string aLine2 = "**PARASOLID ";
    for (char aChar = '!'; aChar <= '~'; ++aChar)
    {
      if (!std::isalnum(static_cast<unsigned char>(aChar)))
      {
        aLine2 += aChar;
      }
    }
    aLine2 += "0123456789";
    aLine2 += std::string(26, '*');
    return aLine1 + theLineEnd + aLine2 + theLineEnd + "**PART1;" + theLineEnd;
  }

  //! "V" followed by a digit at the offset: any version of OCCT's BREP files.
  bool hasBrepVersion(const ContentBuffer& theBuf, size_t theOffset)
  {
    return theBuf.At(theOffset) == 'V' && std::isdigit(static_cast<unsigned char>(theBuf.At(theOffset + 1))) != 0;
  }

  bool isIgesStartLine(const ContentBuffer& theBuf)
  {
    if (theBuf.At(72) != 'S')
    {
      return false;
    }
    size_t aPos = 73;
    while (aPos < 80 && (theBuf.At(aPos) == ' ' || theBuf.At(aPos) == '0'))
    {
      ++aPos;
    }
    return theBuf.At(aPos) == '1' && std::isalnum(static_cast<unsigned char>(theBuf.At(aPos + 1))) == 0;
  }

  bool isRegularFile(const TCollection_AsciiString& thePath)
  {
    struct stat aStat;
    return ::stat(thePath.ToCString(), &aStat) == 0 && S_ISREG(aStat.st_mode);
  }

  //! The two kinds of JSON point-cloud projects, told apart by their data files.
  FileFormat detectJson(const TCollection_AsciiString& thePath)
  {
    TCollection_AsciiString aFolder, aName;
    FileFormatTools::SplitPath(thePath, aFolder, aName);
    if (isRegularFile(aFolder + "data/r/r.occ"))
    {
      return FileFormat::PCRJSON;
    }
    if (isRegularFile(aFolder + "data/r/r.vol"))
    {
      return FileFormat::TKVRJSON;
    }
    return FileFormat::UNKNOWN;
  }

  bool isOneOf(const TCollection_AsciiString& theExt, const std::vector<const char*>& theList)
  {
    for (const char* anItem : theList)
    {
      if (theExt.IsEqual(anItem))
      {
        return true;
      }
    }
    return false;
  }

  //! The format whose signature starts the content (theExt settles the weak
  //! ones); UNKNOWN when none does. One ordered table: the first match wins.
  FileFormat detectBySignature(const ContentBuffer& theBuf, const TCollection_AsciiString& theExt)
  {
    if (theBuf.StartsWith("ISO-10303-21") && theBuf.Contains("FILE_SCHEMA"))
    {
      return theBuf.Contains("'IFC") ? FileFormat::IFC : FileFormat::STEP;
    }
    if (theBuf.StartsWith("ply") && theBuf.IsSpaceAt(3))
    {
      return FileFormat::PLY;
    }
    if ((theBuf.StartsWith("solid") || theBuf.StartsWith("SOLID")) && theBuf.IsSpaceAt(5))
    {
      return FileFormat::STL;
    }
    if (theBuf.StartsWith("glTF"))
    {
      return FileFormat::glTF;
    }
    if (theBuf.StartsWith("Version ")
        && ((theBuf.At(12) == 'J' && theBuf.At(13) == 'T') || (theBuf.At(13) == 'J' && theBuf.At(14) == 'T')))
    {
      return FileFormat::JT;
    }
    if ((theBuf.StartsWith("Version 8.0") || theBuf.StartsWith("Version 8.1")) && theExt.IsEqual("jt"))
    {
      return FileFormat::JT;
    }
    if (theBuf.StartsWith("#VRML V2.0"))
    {
      return FileFormat::WRL;
    }
    if (theBuf.StartsWith("Kaydara FBX Binary"))
    {
      return FileFormat::FBX;
    }
    if (theBuf.StartsWith("BLENDER_v"))
    {
      return FileFormat::BLEND;
    }
    if (theBuf.StartsWith("MM") && theExt.IsEqual("3ds"))
    {
      return FileFormat::_3DS;
    }
    if ((theBuf.StartsWith("AC3Db")
         || theBuf.StartsWith("\xEF\xBB\xBF"
                              "AC3Db"))
        && theExt.IsEqual("ac"))
    {
      return FileFormat::AC3D;
    }
    if (theBuf.StartsWith("*3DSMAX_ASCIIEXPORT"))
    {
      return FileFormat::ASE;
    }
    if (theBuf.StartsWithXml("<amf>"))
    {
      return FileFormat::AMF;
    }
    if (theBuf.StartsWithXml(THE_COLLADA_ROOT))
    {
      return FileFormat::COLLADA;
    }
    if (theBuf.StartsWithXml(THE_X3D_DOCTYPE))
    {
      return FileFormat::X3D;
    }
    static const std::string THE_XT_LF = parasolidHeader("\n");
    static const std::string THE_XT_CRLF = parasolidHeader("\r\n");
    if (theBuf.StartsWith(THE_XT_CRLF.c_str()) || theBuf.StartsWith(THE_XT_LF.c_str()))
    {
      return FileFormat::XT;
    }
    // OCCT writes "V1" to "V3" text and "V4" binary files today; accept any
    // version digit so that newer files are not sent to the wrong reader.
    if (theBuf.StartsWith("DBRep_DrawableShape")
        || (theBuf.StartsWith("CASCADE Topology ") && hasBrepVersion(theBuf, 17)))
    {
      return FileFormat::BREP;
    }
    if (theBuf.StartsWith("\nOpen CASCADE Topology ") && hasBrepVersion(theBuf, 23))
    {
      return FileFormat::BinBREP;
    }
    if (theBuf.StartsWith("V5_CFV2"))
    {
      return FileFormat::CATIAV5;
    }
    if (theBuf.Contains("FBXHeaderExtension:") && theBuf.Contains("FBXHeaderVersion:"))
    {
      return FileFormat::FBX;
    }
    if (isIgesStartLine(theBuf))
    {
      return FileFormat::IGES;
    }
    return FileFormat::UNKNOWN;
  }

} // namespace

FileFormat FileFormatTools::DetectByContent(const TCollection_AsciiString& thePath)
{
  FILE* aFile = ModelFile::OpenFile(thePath);
  if (aFile == nullptr)
  {
    Message::DefaultMessenger()->Send(TCollection_AsciiString("The file cannot be opened"), Message_Fail);
    return FileFormat::UNKNOWN;
  }
  char aData[THE_CONTENT_SIZE];
  const size_t aSize = ::fread(aData, 1, sizeof(aData), aFile);
  ::fclose(aFile);
  return DetectByContent(thePath, aData, aSize);
}

FileFormat FileFormatTools::DetectByContent(const TCollection_AsciiString& thePath, const char* theData, size_t theSize)
{
  const TCollection_AsciiString anExt = ExtensionOf(thePath);
  const FileFormat aFormat = detectBySignature(ContentBuffer(theData, theSize), anExt);
  if (aFormat != FileFormat::UNKNOWN)
  {
    return aFormat;
  }
  // No signature recognised: formats without a reliable one go by extension.
  for (const FileFormatRow& aRow : FileFormatTable::Rows())
  {
    if (isOneOf(anExt, aRow.ContentFallbackExtensions))
    {
      return aRow.Format == FileFormat::PCRJSON ? detectJson(thePath) : aRow.Format;
    }
  }
  return FileFormat::UNKNOWN;
}

FileFormat FileFormatTools::DetectByExtension(const TCollection_AsciiString& thePath)
{
  const TCollection_AsciiString anExt = ExtensionOf(thePath);
  if (anExt.IsEmpty())
  {
    return FileFormat::UNKNOWN;
  }
  for (const FileFormatRow& aRow : FileFormatTable::Rows())
  {
    if (isOneOf(anExt, aRow.Extensions))
    {
      // ".json" is decided by the project's data files.
      return aRow.Format == FileFormat::PCRJSON ? detectJson(thePath) : aRow.Format;
    }
  }
  return FileFormat::UNKNOWN;
}

TCollection_AsciiString FileFormatTools::ExtensionOf(const TCollection_AsciiString& thePath)
{
  TCollection_AsciiString aName, anExt;
  SplitName(thePath, aName, anExt);
  return anExt;
}

void FileFormatTools::SplitName(const TCollection_AsciiString& theName, TCollection_AsciiString& theNameOut,
                                TCollection_AsciiString& theExtOut)
{
  // Copies first: the outputs may alias the input.
  const TCollection_AsciiString aSource = theName;
  const int aLen = aSource.Length();
  theNameOut = aSource;
  theExtOut.Clear();
  if (aLen <= 1)
  {
    return;
  }
  // Positions are 1-based; the last character is never a separator, and an
  // extension has at most 19 characters.
  int aDot = 0;
  for (int aPos = aLen - 1, aCount = 0; aPos >= 1 && aCount < 19; --aPos, ++aCount)
  {
    if (aSource.Value(aPos) == '.')
    {
      aDot = aPos;
      break;
    }
  }
  if (aDot <= 1)
  {
    return;
  }
  theNameOut = aSource.SubString(1, aDot - 1);
  theExtOut = aSource.SubString(aDot + 1, aLen);
  theExtOut.LowerCase();
}

void FileFormatTools::SplitPath(const TCollection_AsciiString& thePath, TCollection_AsciiString& theFolder,
                                TCollection_AsciiString& theFileName)
{
  const TCollection_AsciiString aSource = thePath;
  OSD_Path aPath(aSource);
  const TCollection_AsciiString aName = aPath.Name();
  const TCollection_AsciiString anExt = aPath.Extension();
  // A name that is all extension (".stl") is still a file name.
  if (!aName.IsEmpty() || !anExt.IsEmpty())
  {
    theFileName = aName + anExt;
    aPath.SetName("");
    aPath.SetExtension("");
    aPath.SystemName(theFolder);
    return;
  }
  const int aTrekLen = aPath.TrekLength();
  if (aTrekLen < 2)
  {
    theFolder.Clear();
    theFileName = aSource;
    return;
  }
  theFileName = aPath.TrekValue(aTrekLen);
  aPath.RemoveATrek(aTrekLen);
  aPath.SystemName(theFolder);
}

bool FileFormatTools::FindRelativeFile(const TCollection_AsciiString& thePath,
                                       const TCollection_AsciiString& theBaseFolder, TCollection_AsciiString& theTail)
{
  TCollection_AsciiString aBase = theBaseFolder;
  if (!aBase.EndsWith("\\") && !aBase.EndsWith("/"))
  {
    aBase += "/";
  }
  // Paths written on Windows (model files often carry them) use "\".
  TCollection_AsciiString aPath = thePath;
  aPath.ChangeAll('\\', '/');

  TCollection_AsciiString aTail, aFolder, aName;
  SplitPath(aPath, aFolder, aName);
  for (;;)
  {
    if (aFolder.IsEmpty() || aName.IsEmpty())
    {
      return false;
    }
    aTail = aTail.IsEmpty() ? aName : aName + "/" + aTail;
    if (isRegularFile(aBase + aTail))
    {
      theTail = aTail;
      return true;
    }
    const TCollection_AsciiString aParent = aFolder;
    SplitPath(aParent, aFolder, aName);
    if (aFolder.Length() >= aParent.Length())
    {
      return false; // no shorter folder: nothing more to try
    }
  }
}
