#include "app/CmdSaveScreenshot.h"
#include "app/Corvisto.h"

#include "common/OutOfMemoryChild.h"
#include "common/RecordingPrinter.h"
#include "support/AppTestEnvironment.h"

#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The screenshot's refusals that come before any drawing: no GL context needed.
namespace
{
  class HeadlessController : public Corvisto
  {
  public:
    void MakeViewer()
    {
      createV3dViewer(new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false));
      createAisContext();
      view = new OcctView(viewer, V3d_ORTHOGRAPHIC);
    }
  };
}

TEST(CmdSaveScreenshot, UnallocatableImagesFailWithTheirSize)
{
  struct Case
  {
    bool isStereo;
    int width, height;
    const char* message;
  };
  const Case THE_CASES[] = {
    {false, INT_MAX, INT_MAX, "Can not allocate RGBA image 2147483644x2147483644!"},
    // The stereo pair is twice as wide.
    {true, 1200003, 1000000, "Can not allocate RGBA image 2400000x1000000!"},
  };
  // In a child that gets null for a size no allocator gives, as a plain
  // build does (AddressSanitizer would stop the program there); exits 0
  // when every size was refused with its message.
  const auto saveInChild = [&]()
  {
    AppTest::App();
    HeadlessController aController;
    aController.MakeViewer();
    bool isEachRefused = true;
    for (const Case& aCase : THE_CASES)
    {
      aController.view->Camera()->SetProjectionType(aCase.isStereo ? Graphic3d_Camera::Projection_Stereo
                                                                   : Graphic3d_Camera::Projection_Orthographic);
      TestKit::ScopedPrinter aPrinter;
      const TCollection_AsciiString aPath = "/tmp/never-written.png";
      const CmdResult aResult =
        opencascade::handle<CmdSaveScreenshot>(
          new CmdSaveScreenshot(&aController, aPath, NCollection_Vec2<int>(aCase.width, aCase.height)))
          ->Perform();
      const std::vector<std::string> aFails = aPrinter->Texts(Message_Fail);
      if (aResult != CmdResult_Fail || aFails != std::vector<std::string>{aCase.message})
      {
        std::fprintf(stderr, "%s: result %d, %zu fail messages\n", aCase.message, int(aResult), aFails.size());
        isEachRefused = false;
      }
    }
    std::exit(isEachRefused ? 0 : 1);
  };
  const OutOfMemoryChild::Scope aChild;
  EXPECT_EXIT(saveInChild(), ::testing::ExitedWithCode(0), "");
}

TEST(CmdSaveScreenshot, NoViewGivesANullImage)
{
  AppTest::App();
  HeadlessController aController;
  TestKit::ScopedPrinter aPrinter;
  NCollection_Vec2<int> aSize(100, 100);
  EXPECT_TRUE(CmdSaveScreenshot::dumpView(&aController, aSize).isNull());
  EXPECT_EQ(aPrinter->Texts(Message_Fail).size(), 1u);
}
