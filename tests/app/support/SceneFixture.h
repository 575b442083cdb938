#ifndef VMX_TESTS_APP_SCENEFIXTURE_H
#define VMX_TESTS_APP_SCENEFIXTURE_H

#include "ViewerScene.h"
#include "app/Corvisto.h"
#include "models/TreeModel.h"

#include <QImage>
#include <QModelIndex>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace AppTest
{
  //! A controller in a window with a small assembly opened through it:
  //! "Table" (one "Leg" placed three times), "Bench" (the same leg and a
  //! "Seat") and a red "Top" with a blue face. Parts are named by tree path:
  //! "Table", "Table/1" (the second leg), "Bench/0" (the shared leg),
  //! "Bench/1" (the seat), "Top". The window has buttons "run0" ... that
  //! select the tree items of their "paths" and call cadRunCommand.
  class SceneGl : public ViewerSceneTest
  {
  public:
    //! Every leaf part, by path.
    static const std::set<std::string>& Leaves();

  protected:
    void SetUp() override;

    //! The tree index of a path ("Table/1"); invalid when there is none.
    QModelIndex Item(const std::string& thePath) const;
    //! The path of an item's id; "?" when no item has it.
    std::string PathOfId(const TCollection_AsciiString& theId) const;

    //! Paths of the leaves whose part is shown in a displayed presentation.
    std::set<std::string> ShownParts();
    //! Paths of the parts selected in the view; "marker" for any other owner.
    std::set<std::string> SelectedParts();
    //! Paths of the hidden tree rows.
    std::set<std::string> HiddenRows() const;
    //! Every part of the path's item and below, in any presentation.
    std::vector<opencascade::handle<CafShapeOwner>> OwnersOf(const std::string& thePath);

    //! Selects the paths in the tree only (the view is left as it is).
    void SetTreeSelection(const std::vector<std::string>& thePaths);

    //! Hides the parts in the view and their rows; nothing selected afterwards.
    void HideDirectly(const std::vector<std::string>& thePaths);

    //! A frame drawn after everything pending.
    QImage Grab();

  protected:
    QTemporaryDir myTemp;
  };
}

#endif
