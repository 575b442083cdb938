#include "meshprs/MeshPrsBuilder.h"
#include "meshprs/MeshTexture.h"

#include <Image_AlienPixMap.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
  namespace fs = std::filesystem;

  // Collects the messages sent to OCCT's default messenger while it lives.
  class CapturePrinter : public Message_Printer
  {
  public:
    std::vector<std::string> Messages;

  protected:
    void send(const TCollection_AsciiString& theString, const Message_Gravity) const override
    {
      const_cast<CapturePrinter*>(this)->Messages.push_back(theString.ToCString());
    }
  };

  class MessageCapture
  {
  public:
    MessageCapture()
    : myPrinter(new CapturePrinter())
    {
      Message::DefaultMessenger()->AddPrinter(myPrinter);
    }
    ~MessageCapture() { Message::DefaultMessenger()->RemovePrinter(myPrinter); }
    const std::vector<std::string>& Messages() const { return myPrinter->Messages; }

  private:
    Handle(CapturePrinter) myPrinter;
  };

  // One BGRA pixel (B 10, G 20, R 30, A 40) repeated over a 2x2 image.
  const Standard_Byte THE_BGRA[4] = {10, 20, 30, 40};

  class MeshTextureTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myDir = fs::temp_directory_path()
              / ("meshprs_texture_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_"
                 + ::testing::UnitTest::GetInstance()->current_test_info()->name());
      fs::create_directories(myDir);
      myPng = (myDir / "bgra.png").string();
      Image_AlienPixMap anImage;
      ASSERT_TRUE(anImage.InitTrash(Image_Format_BGRA, 2, 2));
      for (Standard_Size aRow = 0; aRow < 2; ++aRow)
      {
        for (Standard_Size aCol = 0; aCol < 2; ++aCol)
        {
          std::copy(THE_BGRA, THE_BGRA + 4, anImage.ChangeRawValue(aRow, aCol));
        }
      }
      ASSERT_TRUE(anImage.Save(myPng.c_str()));
    }

    void TearDown() override
    {
      std::error_code anErr;
      fs::remove_all(myDir, anErr);
    }

    static Handle(TColStd_HPackedMapOfInteger) formats(std::initializer_list<Image_Format> theList)
    {
      Handle(TColStd_HPackedMapOfInteger) aSet = new TColStd_HPackedMapOfInteger();
      for (Image_Format aFormat : theList)
      {
        aSet->ChangeMap().Add(aFormat);
      }
      return aSet;
    }

    static std::vector<Standard_Byte> firstPixel(const Handle(Image_PixMap)& theImage)
    {
      const Standard_Byte* aData = theImage->RawValue(0, 0);
      return std::vector<Standard_Byte>(aData, aData + 4);
    }

    fs::path myDir;
    std::string myPng;
  };
}

TEST_F(MeshTextureTest, EmptyPathKeepsGeneratedIdAndLoadsNothing)
{
  Handle(MeshTexture) aTexture = new MeshTexture("", Handle(TColStd_HPackedMapOfInteger)());
  EXPECT_FALSE(aTexture->GetId().IsEmpty());
  EXPECT_NE(aTexture->GetId().Search("texture://"), 1);
  EXPECT_TRUE(aTexture->GetImage(Handle(Image_SupportedFormats)()).IsNull());
  EXPECT_TRUE(aTexture->ProbeImage().IsNull());
}

TEST_F(MeshTextureTest, IdFollowsPathSoSamePathShares)
{
  Handle(MeshTexture) aFirst = new MeshTexture(myPng.c_str(), Handle(TColStd_HPackedMapOfInteger)());
  Handle(MeshTexture) aSecond = new MeshTexture(myPng.c_str(), formats({Image_Format_RGBA}));
  Handle(MeshTexture) anOther =
    new MeshTexture((myDir / "other.png").string().c_str(), Handle(TColStd_HPackedMapOfInteger)());
  EXPECT_STREQ(aFirst->GetId().ToCString(), ("texture://" + myPng).c_str());
  EXPECT_TRUE(aFirst->GetId().IsEqual(aSecond->GetId()));
  EXPECT_FALSE(aFirst->GetId().IsEqual(anOther->GetId()));
}

TEST_F(MeshTextureTest, BgraReachesRendererInAcceptedOrder)
{
  struct Case
  {
    const char* name;
    Handle(TColStd_HPackedMapOfInteger) accepted;
    Handle(Image_SupportedFormats) renderer;
    Image_Format expected;
  };
  Handle(Image_SupportedFormats) aRendererWithoutBgra = new Image_SupportedFormats();
  aRendererWithoutBgra->Clear();
  aRendererWithoutBgra->Add(Image_Format_RGBA);
  const Case aCases[] = {
    {"set without BGRA", formats({Image_Format_RGBA, Image_Format_RGB}), nullptr, Image_Format_RGBA},
    {"empty set", formats({}), nullptr, Image_Format_RGBA},
    {"set with BGRA", formats({Image_Format_RGBA, Image_Format_BGRA}), nullptr, Image_Format_BGRA},
    {"no set", Handle(TColStd_HPackedMapOfInteger)(), nullptr, Image_Format_BGRA},
    {"renderer without BGRA", Handle(TColStd_HPackedMapOfInteger)(), aRendererWithoutBgra, Image_Format_RGBA},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    Handle(MeshTexture) aTexture = new MeshTexture(myPng.c_str(), aCase.accepted);
    Handle(Image_PixMap) anImage = aTexture->GetImage(aCase.renderer);
    ASSERT_FALSE(anImage.IsNull());
    EXPECT_EQ(anImage->Format(), aCase.expected);
    const std::vector<Standard_Byte> anRgba = {30, 20, 10, 40};
    const std::vector<Standard_Byte> aBgra(THE_BGRA, THE_BGRA + 4);
    EXPECT_EQ(firstPixel(anImage), aCase.expected == Image_Format_RGBA ? anRgba : aBgra);
  }
}

TEST_F(MeshTextureTest, ProbeReadsOnceAndHandsImageToNextUpload)
{
  Handle(MeshTexture) aTexture = new MeshTexture(myPng.c_str(), formats({Image_Format_RGBA}));
  Handle(Image_PixMap) aProbe = aTexture->ProbeImage();
  ASSERT_FALSE(aProbe.IsNull());
  EXPECT_EQ(aProbe->Format(), Image_Format_RGBA);

  // Every later read of the file would fail from here on.
  fs::remove(myPng);
  EXPECT_EQ(aTexture->ProbeImage(), aProbe);

  Handle(Image_SupportedFormats) aRenderer = new Image_SupportedFormats();
  EXPECT_EQ(aTexture->GetImage(aRenderer), aProbe);

  // The held image went with the upload: the next one reads the (now missing) file.
  MessageCapture aCapture;
  EXPECT_TRUE(aTexture->GetImage(aRenderer).IsNull());
  EXPECT_FALSE(aCapture.Messages().empty());
}

TEST_F(MeshTextureTest, GetWithoutProbeReadsEachTime)
{
  Handle(MeshTexture) aTexture = new MeshTexture(myPng.c_str(), Handle(TColStd_HPackedMapOfInteger)());
  Handle(Image_PixMap) aFirst = aTexture->GetImage(Handle(Image_SupportedFormats)());
  Handle(Image_PixMap) aSecond = aTexture->GetImage(Handle(Image_SupportedFormats)());
  ASSERT_FALSE(aFirst.IsNull());
  ASSERT_FALSE(aSecond.IsNull());
  EXPECT_NE(aFirst, aSecond);
}

TEST_F(MeshTextureTest, UnreadableFilesGiveNullAndFailMessage)
{
  const std::string aGarbage = (myDir / "garbage.png").string();
  {
    std::ofstream aFile(aGarbage, std::ios::binary);
    aFile << "\x89PNG\r\n\x1a\nnot an image";
  }
  const std::string anEmpty = (myDir / "empty.png").string();
  std::ofstream(anEmpty).close();

  for (const std::string& aPath : {(myDir / "missing.png").string(), aGarbage, anEmpty, myDir.string()})
  {
    SCOPED_TRACE(aPath);
    MessageCapture aCapture;
    Handle(MeshTexture) aTexture = new MeshTexture(aPath.c_str(), formats({Image_Format_RGBA}));
    EXPECT_TRUE(aTexture->ProbeImage().IsNull());
    EXPECT_TRUE(aTexture->GetImage(Handle(Image_SupportedFormats)()).IsNull());
    ASSERT_FALSE(aCapture.Messages().empty());
    const std::string& aMessage = aCapture.Messages().front();
    EXPECT_EQ(aMessage.rfind("Error: image", 0), 0u) << aMessage;
    EXPECT_NE(aMessage.find("'" + aPath + "'"), std::string::npos) << aMessage;
  }
}

TEST_F(MeshTextureTest, ImageTextureBuilderWrapsPathWithoutLoading)
{
  Handle(TColStd_HPackedMapOfInteger) aSet = formats({Image_Format_RGBA});
  fs::remove(myPng);
  MessageCapture aCapture;
  Handle(Graphic3d_Texture2D) aTexture = MeshPrsBuilder::CreateImageTexture(myPng.c_str(), aSet);
  Handle(MeshTexture) aMeshTexture = Handle(MeshTexture)::DownCast(aTexture);
  ASSERT_FALSE(aMeshTexture.IsNull());
  EXPECT_STREQ(aMeshTexture->GetId().ToCString(), ("texture://" + myPng).c_str());
  EXPECT_EQ(aMeshTexture->AcceptedFormats(), aSet);
  EXPECT_TRUE(aCapture.Messages().empty());
  EXPECT_FALSE(MeshTexture::ToFlipY());
}
