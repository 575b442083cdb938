// MTL material files of the OBJ reader.

#include "import/mesh/ObjReaderContext.h"

#include "import/BufferedFileReader.h"
#include "import/FileFormatTools.h"
#include "import/NumberText.h"

#include <Graphic3d_BSDF.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD_File.hxx>
#include <OSD_Path.hxx>
#include <Standard_CString.hxx>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
  bool isSpace(char theChar)
  {
    return theChar == ' ' || theChar == '\t' || theChar == '\r' || theChar == '\n' || theChar == '\v'
           || theChar == '\f';
  }

  //! True when the line starts with the keyword followed by white space.
  bool isKeyword(const char* theLine, const char* theKeyword)
  {
    const size_t aLen = std::strlen(theKeyword);
    return std::strncmp(theLine, theKeyword, aLen) == 0 && isSpace(theLine[aLen]);
  }

  //! The rest of a line without surrounding blanks and line end.
  TCollection_AsciiString trimmedRest(const char* theText)
  {
    while (isSpace(*theText))
    {
      ++theText;
    }
    size_t aLen = std::strlen(theText);
    while (aLen > 0 && isSpace(theText[aLen - 1]))
    {
      --aLen;
    }
    return TCollection_AsciiString(theText, int(aLen));
  }

  //! Colours of an MTL file are screen (sRGB) values.
  Quantity_Color screenColor(float theR, float theG, float theB)
  {
    return Quantity_Color(theR, theG, theB, Quantity_TOC_sRGB);
  }

  //! What a material gets before its file gives it values.
  MeshData_Material readerDefaults()
  {
    MeshData_Material aMat;
    Graphic3d_MaterialAspect& anAspect = aMat.MaterialAspect;
    anAspect.SetMaterialType(Graphic3d_MATERIAL_PHYSIC);
    anAspect.SetAmbientColor(screenColor(0.1f, 0.1f, 0.1f));
    anAspect.SetDiffuseColor(screenColor(0.8f, 0.8f, 0.8f));
    anAspect.SetSpecularColor(screenColor(0.2f, 0.2f, 0.2f));
    anAspect.SetEmissiveColor(screenColor(0.0f, 0.0f, 0.0f));
    return aMat;
  }

  //! Windows file names: "\\server", "C:", and URLs such as "file://".
  bool isAbsolutePath(const TCollection_AsciiString& thePath)
  {
    const char* aText = thePath.ToCString();
    const int aLen = thePath.Length();
    if (aLen >= 2 && aText[0] == '\\' && aText[1] == '\\')
    {
      return true;
    }
    if (aLen >= 2 && aText[1] == ':')
    {
      return true;
    }
    if (aLen >= 1 && aText[0] == '/')
    {
      return true;
    }
    return aLen > 1 && std::strstr(aText + 1, "://") != nullptr;
  }

  bool fileExists(const TCollection_AsciiString& thePath) { return OSD_File(OSD_Path(thePath)).Exists(); }

  //! Path of the texture image named in the MTL file with folder theFolder.
  TCollection_AsciiString texturePath(const TCollection_AsciiString& theName, const TCollection_AsciiString& theFolder)
  {
    if (!isAbsolutePath(theName))
    {
      // files written on Windows separate folders with "\"
      TCollection_AsciiString aName = theName;
      aName.ChangeAll('\\', '/');
      while (aName.Length() > 2 && aName.Value(1) == '.' && aName.Value(2) == '/')
      {
        aName.Remove(1, 2);
      }
      return theFolder + aName;
    }
    Message::DefaultMessenger()->Send(
      TCollection_AsciiString("OBJ file specifies absolute path to the texture image file which may be "
                              "inaccessible on another device\n")
        + theName,
      Message_Warning);
    TCollection_AsciiString aTail;
    if (!fileExists(theName) && FileFormatTools::FindRelativeFile(theName, theFolder, aTail))
    {
      return theFolder + aTail;
    }
    return theName;
  }

  //! Reads three numbers; false when one lies outside [0, 1].
  bool readColor(const char* theText, float theRgb[3])
  {
    const char* aNext = theText;
    for (int aComp = 0; aComp < 3; ++aComp)
    {
      const double aValue = NumberText::Read(aNext, &aNext);
      if (!(aValue >= 0.0 && aValue <= 1.0))
      {
        return false;
      }
      theRgb[aComp] = float(aValue);
    }
    return true;
  }

  //! Binds the material under its name; with colours from the file the
  //! aspect becomes a named user material with a physically based
  //! description, otherwise OCCT's default aspect (keeping the texture).
  void storeMaterial(NCollection_DataMap<TCollection_AsciiString, MeshData_Material>& theMap,
                     const TCollection_AsciiString& theName, MeshData_Material theMat, bool theHasColor)
  {
    if (!theHasColor)
    {
      theMat.MaterialAspect = Graphic3d_MaterialAspect();
      theMap.Bind(theName, theMat);
      return;
    }
    Graphic3d_MaterialAspect& anAspect = theMat.MaterialAspect;
    anAspect.SetMaterialName(theName);
    const Graphic3d_Vec3 aDiffuse(anAspect.DiffuseColor().Rgb());
    const float aTransparency = anAspect.Transparency();
    Graphic3d_BSDF aBsdf;
    if (aTransparency > 0.01f)
    {
      aBsdf = Graphic3d_BSDF::CreateTransparent(Graphic3d_Vec3(1.0f), aDiffuse, 1.0f - aTransparency);
    }
    else
    {
      aBsdf = Graphic3d_BSDF::CreateDiffuse(Graphic3d_Vec3(0.8f));
      aBsdf.Kd = aDiffuse;
      aBsdf.Ks = Graphic3d_Vec4(Graphic3d_Vec3(anAspect.SpecularColor().Rgb()), 0.0f);
      aBsdf.Le = Graphic3d_Vec3(anAspect.EmissiveColor().Rgb());
    }
    aBsdf.Ks.w() = std::sqrt(2.0f / (anAspect.Shininess() * 1000.0f + 2.0f));
    aBsdf.Normalize();
    anAspect.SetBSDF(aBsdf);
    theMap.Bind(theName, theMat);
  }

  //! Reads a colour, shininess, transparency or texture line of a material
  //! into theMat; the warning for a malformed value, null otherwise.
  const char* readMaterialValue(const char* theLine, const TCollection_AsciiString& theFolder,
                                MeshData_Material& theMat, bool& theHasColor)
  {
    if (isKeyword(theLine, "Ka") || isKeyword(theLine, "Kd") || isKeyword(theLine, "Ks"))
    {
      float aRgb[3];
      if (!readColor(theLine + 3, aRgb))
      {
        return "Invalid color in OBJ material at line ";
      }
      const Quantity_Color aColor = screenColor(aRgb[0], aRgb[1], aRgb[2]);
      switch (theLine[1])
      {
      case 'a':
        theMat.MaterialAspect.SetAmbientColor(aColor);
        theHasColor = true;
        break;
      case 'd':
        theMat.MaterialAspect.SetDiffuseColor(aColor);
        theHasColor = true;
        break;
      default:
        theMat.MaterialAspect.SetSpecularColor(aColor);
        break;
      }
    }
    else if (isKeyword(theLine, "Ns"))
    {
      const double aValue = NumberText::Read(theLine + 3, nullptr);
      if (aValue >= 0.0)
      {
        theMat.MaterialAspect.SetShininess(float(std::min(aValue / 1000.0, 1.0)));
      }
    }
    else if (isKeyword(theLine, "Tr") || isKeyword(theLine, "d"))
    {
      const bool isTr = theLine[0] == 'T';
      const double aValue = NumberText::Read(theLine + (isTr ? 3 : 2), nullptr);
      // OCCT refuses transparencies outside [0, 1] with an exception
      if (!(aValue >= 0.0 && aValue <= 1.0))
      {
        return "Invalid scalar in OBJ material at line ";
      }
      if (isTr && aValue <= 0.99)
      {
        theMat.MaterialAspect.SetTransparency(float(aValue));
      }
      else if (!isTr && aValue >= 0.01)
      {
        theMat.MaterialAspect.SetTransparency(float(1.0 - aValue));
      }
    }
    else if (isKeyword(theLine, "map_Kd"))
    {
      const TCollection_AsciiString aTexture = trimmedRest(theLine + 7);
      if (!aTexture.IsEmpty())
      {
        theMat.TexturePath = texturePath(aTexture, theFolder);
      }
    }
    return nullptr;
  }
}

bool ObjReaderContext::readMaterialFile(const TCollection_AsciiString& theFolder,
                                        const TCollection_AsciiString& theName)
{
  const TCollection_AsciiString aPath = theFolder + theName;
  // Whole lines: a long texture path must not be cut and its tail parsed.
  BufferedFileReader aFile(aPath, 256);
  if (aFile.File() == nullptr)
  {
    Message::DefaultMessenger()->Send(TCollection_AsciiString("OBJ material file '") + aPath + "' is not found!",
                                      Message_Warning);
    return false;
  }

  TCollection_AsciiString aMatName;
  MeshData_Material aMat = readerDefaults();
  bool hasColor = false;
  int aLineNumber = 0;
  const TCollection_AsciiString aWhere = TCollection_AsciiString(" in file ") + aPath;
  auto warn = [&](const char* theText)
  { Message::DefaultMessenger()->Send(TCollection_AsciiString(theText) + aLineNumber + aWhere, Message_Warning); };

  while (aFile.ReadLine())
  {
    ++aLineNumber;
    const char* aLine = aFile.Line();
    while (isSpace(*aLine))
    {
      ++aLine;
    }
    if (*aLine == '\0' || *aLine == '#')
    {
      continue;
    }

    if (std::strncmp(aLine, "newmtl", 6) == 0 && (aLine[6] == '\0' || isSpace(aLine[6])))
    {
      if (!aMatName.IsEmpty())
      {
        storeMaterial(myMaterials, aMatName, aMat, hasColor);
        hasColor = false;
      }
      aMatName = trimmedRest(aLine + 6);
      aMat = readerDefaults();
      if (aMatName.IsEmpty())
      {
        warn("Empty OBJ material at line ");
      }
    }
    else if (const char* aWarning = readMaterialValue(aLine, theFolder, aMat, hasColor))
    {
      warn(aWarning);
    }
  }
  if (!aMatName.IsEmpty())
  {
    storeMaterial(myMaterials, aMatName, aMat, hasColor);
  }
  return true;
}
