#include "app/Corvisto.h"
#include "common/FailCapture.h"
#include "common/GridMesh.h"
#include "common/PretendedRoom.h"
#include "common/TestFolders.h"
#include "common/TestWaits.h"
#include "meshprs/MemoryHeadroom.h"
#include "models/TreeModel.h"
#include "viewer/CafShapePrsWalk.h"

#include "support/ViewerScene.h"

#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A model read while the address space would leave the graphic driver less
// than its reserve once the model is shown: the model goes with "Not enough
// memory to display <file>" and the program keeps drawing, since the
// driver fails inside itself, where nothing can catch it, when it runs out.
namespace
{
  class ImportDriverRoomGl : public AppTest::ViewerSceneTest
  {
  };

  int shownShapes(Corvisto& theViewer)
  {
    int aCount = 0;
    ForEachShownShapePrs(*theViewer.context, [&aCount](const Handle(CafShapePrs)&) { ++aCount; });
    return aCount;
  }
}

TEST_F(ImportDriverRoomGl, ModelWithoutRoomForTheDriverGoesWithTheMessage)
{
  ASSERT_NO_FATAL_FAILURE(LoadScene(AppTest::ViewerOnlyScene().constData()));
  const QString aPath = TestFolders::NewFolder("driver_room") + "/plate.stl";
  ASSERT_TRUE(GridMesh::WriteStl(aPath.toStdString(), 20));

  const size_t aReserve = MemoryHeadroom::THE_DRIVER_RESERVE;
  const struct
  {
    const char* name;
    size_t room;
    bool isShown;
  } aCases[] = {
    {"no room", 0, false},
    {"room for less than the reserve", aReserve - 1, false},
    {"room for the model and the reserve", aReserve + (size_t(64) << 20), true},
  };
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    TestKit::FailCapture aCapture;
    {
      const TestKit::PretendedRoom aRoom(aCase.room);
      ASSERT_NO_FATAL_FAILURE(AppTest::OpenAndWait(myWindow, myViewer, aPath));
    }
    const std::vector<std::string> aMessages = aCapture.Messages();
    if (aCase.isShown)
    {
      EXPECT_TRUE(aMessages.empty());
      EXPECT_EQ(shownShapes(*myViewer), 1);
      EXPECT_EQ(myTree->rowCount(), 1);
    }
    else
    {
      ASSERT_FALSE(aMessages.empty());
      EXPECT_EQ(aMessages.back(), "Not enough memory to display plate.stl");
      EXPECT_EQ(shownShapes(*myViewer), 0);
      EXPECT_EQ(myTree->rowCount(), 0) << "the model left in the document";
    }

    // The window draws on.
    QSignalSpy aSwapped(myWindow, &QQuickWindow::frameSwapped);
    myWindow->update();
    EXPECT_TRUE(aSwapped.wait(TestWaits::Ms(10000)));
  }
}
