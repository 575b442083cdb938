#include "import/FileFormatTools.h"

#include "support/ImportTestSupport.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <BinTools.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>

#include <sys/stat.h>

using ImportTest::TempDir;

namespace
{
  const std::string THE_XML = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const std::string THE_COLLADA = "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\"";
  const std::string THE_X3D = "<!DOCTYPE X3D PUBLIC \"ISO//Web3D//DTD X3D 3.0//EN\"";

  std::string parasolid(const std::string& theEol)
  {
    std::string aPunct;
    for (char aChar = '!'; aChar <= '~'; ++aChar)
    {
      if (!isalnum(static_cast<unsigned char>(aChar)))
      {
        aPunct += aChar;
      }
    }
    return "**ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz" + std::string(26, '*') + theEol + "**PARASOLID "
           + aPunct + "0123456789" + std::string(26, '*') + theEol + "**PART1;" + theEol + "MC=x86;\n";
  }

  //! An IGES start line: 72 columns of text, "S" and the sequence field.
  std::string igesStart(const std::string& theSeq) { return std::string(72, ' ') + "S" + theSeq + "\n"; }

  struct ContentCase
  {
    const char* Label;
    std::string Bytes;
    const char* FileName;
    FileFormat Expected;
  };

  std::ostream& operator<<(std::ostream& theStream, const ContentCase& theCase) { return theStream << theCase.Label; }

  class DetectByContentTest : public testing::TestWithParam<ContentCase>
  {
  };

  TEST_P(DetectByContentTest, ClassifiesLeadingBytes)
  {
    const ContentCase& aCase = GetParam();
    TempDir aDir;
    const std::string aPath = aDir.Write(aCase.FileName, aCase.Bytes);
    EXPECT_STREQ(FileFormat_Name(aCase.Expected), FileFormat_Name(FileFormatTools::DetectByContent(aPath.c_str())));
  }

  const std::string THE_STEP_HEAD = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n";

  INSTANTIATE_TEST_SUITE_P(
    Signatures, DetectByContentTest,
    testing::Values(
      ContentCase{"step", THE_STEP_HEAD + "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\n", "a.dat", FileFormat::STEP},
      ContentCase{"step_ifc_schema", THE_STEP_HEAD + "FILE_SCHEMA(('IFC2X3'));\n", "a.step", FileFormat::IFC},
      ContentCase{"step_without_schema", THE_STEP_HEAD, "a.step", FileFormat::UNKNOWN},
      ContentCase{"ply", "ply\nformat ascii 1.0\n", "a.dat", FileFormat::PLY},
      ContentCase{"ply_no_space", "plyformat", "a.dat", FileFormat::UNKNOWN},
      ContentCase{"stl_text", "solid cube\n facet normal 0 0 1\n", "a.dat", FileFormat::STL},
      ContentCase{"stl_upper_tab", "SOLID\tx\n", "a.dat", FileFormat::STL},
      ContentCase{"stl_binary_solid_header", std::string("solid exported\0\0\0\x01\x02\xff", 20), "a.bin",
                  FileFormat::STL},
      ContentCase{"solidworks_word", "solidworks part", "a.dat", FileFormat::UNKNOWN},
      ContentCase{"gltf_binary", std::string("glTF\x02\0\0\0", 8), "a.glb", FileFormat::glTF},
      ContentCase{"gltf_text_by_ext", "{\"asset\":{}}", "a.gltf", FileFormat::glTF},
      ContentCase{"jt_81", "Version 8.1 JT file", "a.dat", FileFormat::JT},
      ContentCase{"jt_100", "Version 10.0 JT file", "a.dat", FileFormat::JT},
      ContentCase{"jt_80_with_ext", "Version 8.0 xx", "a.JT", FileFormat::JT},
      ContentCase{"jt_80_without_ext", "Version 8.0 xx", "a.dat", FileFormat::UNKNOWN},
      ContentCase{"vrml", "#VRML V2.0 utf8\n", "a.dat", FileFormat::WRL},
      ContentCase{"fbx_binary", std::string("Kaydara FBX Binary  \0\x1a", 22), "a.dat", FileFormat::FBX},
      ContentCase{"fbx_text", "; FBX\nFBXHeaderExtension:  {\n FBXHeaderVersion: 1003\n", "a.dat", FileFormat::FBX},
      ContentCase{"fbx_text_half", "FBXHeaderExtension:  {\n", "a.dat", FileFormat::UNKNOWN},
      ContentCase{"blend", "BLENDER_v279RENDH", "a.dat", FileFormat::BLEND},
      ContentCase{"3ds", "MM\x10\x01", "a.3ds", FileFormat::_3DS},
      ContentCase{"3ds_wrong_ext", "MM\x10\x01", "a.dat", FileFormat::UNKNOWN},
      ContentCase{"ac3d", "AC3Db\nMATERIAL", "a.ac", FileFormat::AC3D},
      ContentCase{"ac3d_bom",
                  "\xEF\xBB\xBF"
                  "AC3Db\n",
                  "a.ac", FileFormat::AC3D},
      ContentCase{"ac3d_wrong_ext", "AC3Db\n", "a.dat", FileFormat::UNKNOWN},
      ContentCase{"ase", "*3DSMAX_ASCIIEXPORT\t200\n", "a.dat", FileFormat::ASE},
      ContentCase{"amf_lf", THE_XML + "\n<amf>", "a.dat", FileFormat::AMF},
      ContentCase{"amf_crlf", THE_XML + "\r\n<amf>", "a.dat", FileFormat::AMF},
      ContentCase{"amf_cr_only", THE_XML + "\r<amf>", "a.dat", FileFormat::UNKNOWN},
      ContentCase{"collada_lf", THE_XML + "\n" + THE_COLLADA + " version=\"1.4.1\">", "a.dat", FileFormat::COLLADA},
      ContentCase{"collada_crlf", THE_XML + "\r\n" + THE_COLLADA, "a.dat", FileFormat::COLLADA},
      ContentCase{"x3d_lf", THE_XML + "\n" + THE_X3D + " \"x\">", "a.dat", FileFormat::X3D},
      ContentCase{"x3d_crlf", THE_XML + "\r\n" + THE_X3D, "a.dat", FileFormat::X3D},
      ContentCase{"parasolid_lf", parasolid("\n"), "a.dat", FileFormat::XT},
      ContentCase{"parasolid_crlf", parasolid("\r\n"), "a.dat", FileFormat::XT},
      ContentCase{"brep_draw", "DBRep_DrawableShape\n\nCASCADE Topology V1", "a.dat", FileFormat::BREP},
      ContentCase{"brep_v1", "CASCADE Topology V1, (c) Matra-Datavision\n", "a.dat", FileFormat::BREP},
      ContentCase{"brep_v3", "CASCADE Topology V3, (c) Open Cascade\n", "a.dat", FileFormat::BREP},
      ContentCase{"brep_leading_lf", "\nCASCADE Topology V1, (c)\n", "a.dat", FileFormat::UNKNOWN},
      ContentCase{"binbrep_v3", std::string("\nOpen CASCADE Topology V3 (c)\0", 30), "a.dat", FileFormat::BinBREP},
      ContentCase{"binbrep_v4", std::string("\nOpen CASCADE Topology V4, (c)\0", 31), "a.brep", FileFormat::BinBREP},
      ContentCase{"catia_v5", "V5_CFV2\0\0", "a.dat", FileFormat::CATIAV5},
      ContentCase{"iges_start", igesStart("      1"), "a.dat", FileFormat::IGES},
      ContentCase{"iges_zero_padded", igesStart("0000001"), "a.dat", FileFormat::IGES},
      ContentCase{"iges_seq_12", igesStart("     12"), "a.dat", FileFormat::UNKNOWN},
      ContentCase{"iges_seq_2", igesStart("      2"), "a.dat", FileFormat::UNKNOWN},
      ContentCase{"ext_stl", "anything", "a.stl", FileFormat::STL},
      ContentCase{"ext_stlb", "anything", "a.STLB", FileFormat::STL},
      ContentCase{"ext_obj", "v 0 0 0\n", "a.obj", FileFormat::OBJ},
      ContentCase{"ext_dxf", "0\nSECTION\n", "a.dxf", FileFormat::DXF},
      ContentCase{"ext_sat", "700 0 1 0", "a.sat", FileFormat::ACIS},
      ContentCase{"ext_asat", "700 0 1 0", "a.asat", FileFormat::ACIS},
      ContentCase{"ext_psl", "x", "a.psl", FileFormat::PSL}, ContentCase{"ext_ptx", "x", "a.ptx", FileFormat::PTX},
      ContentCase{"ext_rek", "x", "a.rek", FileFormat::REK},
      ContentCase{"ext_3mf", "PK\x03\x04", "a.3mf", FileFormat::_3MF},
      ContentCase{"ext_step_is_no_content_rule", "x", "a.step", FileFormat::UNKNOWN},
      ContentCase{"empty_obj", "", "a.obj", FileFormat::OBJ}, ContentCase{"empty", "", "a.dat", FileFormat::UNKNOWN},
      ContentCase{"short", "pl", "a.dat", FileFormat::UNKNOWN},
      ContentCase{"signature_after_nul", std::string("\0\0", 2) + "FBXHeaderExtension: FBXHeaderVersion:", "a.dat",
                  FileFormat::UNKNOWN},
      ContentCase{"signature_past_2048", std::string(2048, ' ') + "FBXHeaderExtension: FBXHeaderVersion:", "a.dat",
                  FileFormat::UNKNOWN},
      ContentCase{"step_schema_past_2048", "ISO-10303-21;" + std::string(2040, ' ') + "FILE_SCHEMA", "a.dat",
                  FileFormat::UNKNOWN}),
    [](const testing::TestParamInfo<ContentCase>& theInfo) { return std::string(theInfo.param.Label); });

  TEST(FileFormatToolsTest, DetectsPointCloudProjectsByTheirDataFiles)
  {
    TempDir aDir;
    const std::string aOcc = aDir.Write("occ/p.json", "{}");
    aDir.Write("occ/data/r/r.occ", "x");
    const std::string aVol = aDir.Write("vol/p.json", "{}");
    aDir.Write("vol/data/r/r.vol", "x");
    const std::string aBoth = aDir.Write("both/p.json", "{}");
    aDir.Write("both/data/r/r.occ", "x");
    aDir.Write("both/data/r/r.vol", "x");
    const std::string aNone = aDir.Write("none/p.json", "{}");
    aDir.MakeDir("dir/data/r/r.occ"); // a folder of that name is no data file
    const std::string aDirOnly = aDir.Write("dir/p.json", "{}");

    const struct
    {
      std::string Path;
      FileFormat Expected;
    } aCases[] = {{aOcc, FileFormat::PCRJSON},
                  {aVol, FileFormat::TKVRJSON},
                  {aBoth, FileFormat::PCRJSON},
                  {aNone, FileFormat::UNKNOWN},
                  {aDirOnly, FileFormat::UNKNOWN}};
    for (const auto& aCase : aCases)
    {
      EXPECT_EQ(aCase.Expected, FileFormatTools::DetectByContent(aCase.Path.c_str())) << aCase.Path;
      EXPECT_EQ(aCase.Expected, FileFormatTools::DetectByExtension(aCase.Path.c_str())) << aCase.Path;
    }
  }

  TEST(FileFormatToolsTest, ClassifiesBrepFilesWrittenByOcct)
  {
    TempDir aDir;
    const TopoDS_Shape aBox = BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape();
    const std::string aText = aDir / "box.brep";
    const std::string aBinary = aDir / "box_bin.brep";
    ASSERT_TRUE(BRepTools::Write(aBox, aText.c_str()));
    ASSERT_TRUE(BinTools::Write(aBox, aBinary.c_str()));
    EXPECT_EQ(FileFormat::BREP, FileFormatTools::DetectByContent(aText.c_str()));
    EXPECT_EQ(FileFormat::BinBREP, FileFormatTools::DetectByContent(aBinary.c_str()));
  }

  TEST(FileFormatToolsTest, UnopenablePathsAreReportedAndUnknown)
  {
    TempDir aDir;
    const std::string aFifo = aDir / "pipe.stl";
    ASSERT_EQ(0, ::mkfifo(aFifo.c_str(), 0600));
    const std::string aFolder = aDir.MakeDir("folder.stl");
    const std::string aMissing = aDir / "missing.stl";

    for (const std::string& aPath : {aMissing, aFolder, aFifo, std::string()})
    {
      ImportTest::ScopedRecorder aRecorder;
      // A FIFO without writer must not block the caller.
      auto aResult =
        std::async(std::launch::async, [&aPath] { return FileFormatTools::DetectByContent(aPath.c_str()); });
      ASSERT_EQ(std::future_status::ready, aResult.wait_for(std::chrono::seconds(10))) << aPath;
      EXPECT_EQ(FileFormat::UNKNOWN, aResult.get()) << aPath;
      EXPECT_TRUE(aRecorder->Has(Message_Fail, "The file cannot be opened")) << aPath << "\n" << aRecorder->Dump();
    }
  }

  TEST(FileFormatToolsTest, DetectByExtensionTable)
  {
    const struct
    {
      const char* Exts;
      FileFormat Expected;
    } aRows[] = {{"brep rle", FileFormat::BREP},
                 {"ply", FileFormat::PLY},
                 {"stl stla stlb", FileFormat::STL},
                 {"obj", FileFormat::OBJ},
                 {"gltf glb", FileFormat::glTF},
                 {"fbx", FileFormat::FBX},
                 {"jt", FileFormat::JT},
                 {"wrl", FileFormat::WRL},
                 {"blend", FileFormat::BLEND},
                 {"3ds", FileFormat::_3DS},
                 {"3mf", FileFormat::_3MF},
                 {"ac", FileFormat::AC3D},
                 {"amf", FileFormat::AMF},
                 {"ase", FileFormat::ASE},
                 {"dae", FileFormat::COLLADA},
                 {"x3d", FileFormat::X3D},
                 {"json", FileFormat::UNKNOWN}, // no data files next to it
                 {"psl", FileFormat::PSL},
                 {"ptx", FileFormat::PTX},
                 {"rek", FileFormat::REK},
                 {"step stp stpz stpx stpxz", FileFormat::STEP},
                 {"dxf", FileFormat::DXF},
                 {"x_t xt x_b xmt_txt xmt_bin", FileFormat::XT},
                 {"igs iges", FileFormat::IGES},
                 {"dcm", FileFormat::DCM},
                 {"sat asat", FileFormat::ACIS},
                 {"cgr", FileFormat::CGR},
                 {"_pd", FileFormat::CADDS},
                 {"model dlv dlv3 exp session", FileFormat::CATIAV4},
                 {"catdrawing catpart catproduct", FileFormat::CATIAV5},
                 {"3dxml", FileFormat::CATIAV6},
                 {"sdt cdt idt", FileFormat::CEREC_SIRONA},
                 {"dwg", FileFormat::DWG},
                 {"arc", FileFormat::IDEAS},
                 {"ifc ifcxml", FileFormat::IFC},
                 {"ipt iam", FileFormat::INVENTOR},
                 {"plmxml", FileFormat::PLMXML},
                 {"drw xpr xas", FileFormat::PROE},
                 {"c3s", FileFormat::PROCERA},
                 {"3dm", FileFormat::RHINO},
                 {"rf", FileFormat::ROBFACE},
                 {"dft par psm asm", FileFormat::SOLID_EDGE},
                 {"slddrw sldprt sldasm", FileFormat::SOLIDWORKS},
                 {"prt", FileFormat::UGNX},
                 {"vda", FileFormat::VDAFS},
                 {"png jpg txt stepx", FileFormat::UNKNOWN}};
    for (const auto& aRow : aRows)
    {
      std::istringstream aList(aRow.Exts);
      std::string anExt;
      while (aList >> anExt)
      {
        std::string anUpper = anExt;
        for (char& aChar : anUpper)
        {
          aChar = char(toupper(static_cast<unsigned char>(aChar)));
        }
        EXPECT_EQ(aRow.Expected, FileFormatTools::DetectByExtension(("/no/such/folder/model." + anExt).c_str()))
          << anExt;
        EXPECT_EQ(aRow.Expected, FileFormatTools::DetectByExtension(("model." + anUpper).c_str())) << anUpper;
      }
    }
    EXPECT_EQ(FileFormat::UNKNOWN, FileFormatTools::DetectByExtension("/tmp/model"));
    EXPECT_EQ(FileFormat::UNKNOWN, FileFormatTools::DetectByExtension(""));
    // The split runs over the whole path: a hidden file in a folder has an extension.
    EXPECT_EQ(FileFormat::STL, FileFormatTools::DetectByExtension("/tmp/.stl"));
  }

  TEST(FileFormatToolsTest, SplitNameAndExtension)
  {
    const struct
    {
      const char* Input;
      const char* Name;
      const char* Ext;
    } aCases[] = {
      {"model.STEP", "model", "step"},
      {"archive.tar.gz", "archive.tar", "gz"},
      {"a.b.", "a", "b."},
      {".stl", ".stl", ""},
      {"a", "a", ""},
      {"", "", ""},
      {"x.", "x.", ""},
      {"a.1234567890123456789", "a", "1234567890123456789"},    // 19 characters
      {"a.12345678901234567890", "a.12345678901234567890", ""}, // 20 characters
      {"/tmp/dir.x/file", "/tmp/dir", "x/file"},
    };
    for (const auto& aCase : aCases)
    {
      TCollection_AsciiString aName, anExt;
      FileFormatTools::SplitName(aCase.Input, aName, anExt);
      EXPECT_STREQ(aCase.Name, aName.ToCString()) << aCase.Input;
      EXPECT_STREQ(aCase.Ext, anExt.ToCString()) << aCase.Input;
      EXPECT_STREQ(aCase.Ext, FileFormatTools::ExtensionOf(aCase.Input).ToCString()) << aCase.Input;
    }
    // The outputs may be the input itself.
    TCollection_AsciiString aSame = "Part.IGS";
    TCollection_AsciiString anExt;
    FileFormatTools::SplitName(aSame, aSame, anExt);
    EXPECT_STREQ("Part", aSame.ToCString());
    EXPECT_STREQ("igs", anExt.ToCString());
  }

  TEST(FileFormatToolsTest, SplitPathIntoFolderAndName)
  {
    const struct
    {
      const char* Input;
      const char* Folder;
      const char* Name;
    } aCases[] = {
      {"/home/u/model.obj", "/home/u/", "model.obj"},
      {"model.obj", "", "model.obj"},
      {"/home/u/Makefile", "/home/u/", "Makefile"},
      {"/home/u/.stl", "/home/u/", ".stl"},
      {"a/b/", "a/", "b"},
      {"/a/", "", "/a/"},
      {"../d/x.stl", "../d/", "x.stl"},
      {"/home/\xC3\xA9t\xC3\xA9/mod\xC3\xA8le.step", "/home/\xC3\xA9t\xC3\xA9/", "mod\xC3\xA8le.step"},
    };
    for (const auto& aCase : aCases)
    {
      TCollection_AsciiString aFolder, aName;
      FileFormatTools::SplitPath(aCase.Input, aFolder, aName);
      EXPECT_STREQ(aCase.Folder, aFolder.ToCString()) << aCase.Input;
      EXPECT_STREQ(aCase.Name, aName.ToCString()) << aCase.Input;
    }
  }

  TEST(FileFormatToolsTest, FindRelativeFileTriesLongerTails)
  {
    TempDir aDir;
    aDir.Write("model/b/tex.png", "png");
    aDir.Write("model/a/b/deep.png", "png");
    aDir.Write("model/flat.png", "png");
    aDir.MakeDir("model/b/folder.png");
    const std::string aBase = aDir / "model";

    const struct
    {
      const char* Path;
      const char* Base; // null: aBase, "slash": aBase + "/"
      bool Found;
      const char* Tail;
    } aCases[] = {
      {"E:\\a\\b\\tex.png", nullptr, true, "b/tex.png"},
      {"E:\\x\\a\\b\\deep.png", nullptr, true, "a/b/deep.png"},
      {"/old/place/a/b/deep.png", "slash", true, "a/b/deep.png"},
      {"/old/place/flat.png", nullptr, true, "flat.png"},
      {"C:/old/flat.png", nullptr, true, "flat.png"},
      {"E:\\a\\b\\missing.png", nullptr, false, ""},
      {"/x/b/folder.png", nullptr, false, ""}, // a folder is not the file
      {"flat.png", nullptr, false, ""},        // no folder: nothing to try
    };
    for (const auto& aCase : aCases)
    {
      const std::string aBaseText = aCase.Base == nullptr ? aBase : aBase + "/";
      TCollection_AsciiString aTail;
      EXPECT_EQ(aCase.Found, FileFormatTools::FindRelativeFile(aCase.Path, aBaseText.c_str(), aTail)) << aCase.Path;
      if (aCase.Found)
      {
        EXPECT_STREQ(aCase.Tail, aTail.ToCString()) << aCase.Path;
        EXPECT_TRUE(std::filesystem::is_regular_file(aBase + "/" + aTail.ToCString())) << aCase.Path;
      }
    }
  }

  TEST(FileFormatToolsTest, FormatNames)
  {
    EXPECT_STREQ("UNKNOWN", FileFormat_Name(FileFormat::UNKNOWN));
    EXPECT_STREQ("BinBREP", FileFormat_Name(FileFormat::BinBREP));
    EXPECT_STREQ("3DS", FileFormat_Name(FileFormat::_3DS));
    EXPECT_STREQ("CEREC_SIRONA", FileFormat_Name(FileFormat::CEREC_SIRONA));
    EXPECT_STREQ("JPEG", FileFormat_Name(FileFormat::JPEG));
    EXPECT_STREQ("UNKNOWN", FileFormat_Name(static_cast<FileFormat>(52)));
    EXPECT_STREQ("UNKNOWN", FileFormat_Name(static_cast<FileFormat>(-1)));
    for (int aValue = 0; aValue < FileFormat_NbFormats; ++aValue)
    {
      const FileFormat aFormat = static_cast<FileFormat>(aValue);
      EXPECT_EQ(aFormat, FileFormat_FromName(FileFormat_Name(aFormat))) << aValue;
    }
    EXPECT_EQ(FileFormat::UNKNOWN, FileFormat_FromName("step"));
    EXPECT_EQ(FileFormat::UNKNOWN, FileFormat_FromName(nullptr));
  }

  //! Real sample files: every OCCT sample gets its format by content (the one
  //! BREP file starting with a line feed by extension), and no sample's content
  //! contradicts its extension.
  TEST(FileFormatToolsTest, RealSampleFiles)
  {
    namespace fs = std::filesystem;
    const fs::path anOcct = "/usr/share/opencascade/data";
    const fs::path anAssimp = "/usr/share/assimp/models";
    if (!fs::is_directory(anOcct) && !fs::is_directory(anAssimp))
    {
      GTEST_SKIP() << "sample models are not installed";
    }

    const struct
    {
      const char* Folder;
      FileFormat Expected;
    } anOcctFolders[] = {
      {"step", FileFormat::STEP}, {"iges", FileFormat::IGES}, {"occ", FileFormat::BREP}, {"stl", FileFormat::STL}};
    int aNbFiles = 0;
    for (const auto& aFolder : anOcctFolders)
    {
      if (!fs::is_directory(anOcct / aFolder.Folder))
      {
        continue;
      }
      for (const fs::directory_entry& anEntry : fs::directory_iterator(anOcct / aFolder.Folder))
      {
        const std::string aPath = anEntry.path().string();
        const FileFormat anExt = FileFormatTools::DetectByExtension(aPath.c_str());
        if (anExt == FileFormat::UNKNOWN)
        {
          continue; // MAT.pnt, SurfaceFromPoints
        }
        ++aNbFiles;
        const FileFormat aContent = FileFormatTools::DetectByContent(aPath.c_str());
        if (anEntry.path().filename() == "Motor-c.brep")
        {
          EXPECT_EQ(FileFormat::UNKNOWN, aContent);
          EXPECT_EQ(FileFormat::BREP, anExt);
          continue;
        }
        EXPECT_EQ(aFolder.Expected, aContent) << aPath;
      }
    }

    if (fs::is_directory(anAssimp))
    {
      for (const fs::directory_entry& anEntry : fs::recursive_directory_iterator(anAssimp))
      {
        if (!anEntry.is_regular_file())
        {
          continue;
        }
        const std::string aPath = anEntry.path().string();
        const FileFormat anExt = FileFormatTools::DetectByExtension(aPath.c_str());
        const FileFormat aContent = FileFormatTools::DetectByContent(aPath.c_str());
        if (anExt != FileFormat::UNKNOWN && aContent != FileFormat::UNKNOWN)
        {
          ++aNbFiles;
          EXPECT_EQ(anExt, aContent) << aPath;
        }
      }
      const fs::path aBinarySpider = anAssimp / "STL" / "Spider_binary.stl";
      if (fs::exists(aBinarySpider))
      {
        EXPECT_EQ(FileFormat::STL, FileFormatTools::DetectByContent(aBinarySpider.string().c_str()));
      }
      const fs::path aGlb = anAssimp / "glTF2" / "BoxTextured-glTF-Binary" / "BoxTextured.glb";
      if (fs::exists(aGlb))
      {
        EXPECT_EQ(FileFormat::glTF, FileFormatTools::DetectByContent(aGlb.string().c_str()));
      }
    }
    EXPECT_GT(aNbFiles, 0);
  }
} // namespace
