#ifndef VMX_TESTS_MODELS_MODELSTESTSUPPORT_H
#define VMX_TESTS_MODELS_MODELSTESTSUPPORT_H

#include "document/CadDocument.h"
#include "models/TreeModel.h"

#include <QHash>
#include <QString>

#include <memory>

class QAbstractItemModelTester;

namespace ModelsTestSupport
{
  //! A GUI application on the offscreen platform, made once; the one of
  //! another test of this program is fine.
  void EnsureApp();

  //! Keeps a QAbstractItemModelTester (warning mode) on the model while alive;
  //! any message of the tester's category "qt.modeltest" fails the running test.
  class CheckedModel
  {
  public:
    explicit CheckedModel(QAbstractItemModel* theModel);
    ~CheckedModel();
    CheckedModel(const CheckedModel&) = delete;
    CheckedModel& operator=(const CheckedModel&) = delete;

  private:
    std::unique_ptr<QAbstractItemModelTester> myTester;
  };

  //! Hand-built trees with ids and entries made as the import task makes
  //! them: entry "0:1:1:<n>", id = parent id + "\n" + entry + "." (entry +
  //! "." below a root with an empty or null id). Items are found by name.
  class TreeBuilder
  {
  public:
    //! A root with an empty path id, or with a null one.
    explicit TreeBuilder(bool theRootHasId = true);
    ~TreeBuilder();

    //! Appends a child named theName to the item named theParent ("" is the
    //! root), with the next entry number or with theEntry when given.
    TreeItem* Add(const QString& theParent, const QString& theName, const QString& theEntry = QString());

    TreeItem* Root() const { return myRoot; }
    TreeItem* Item(const QString& theName) const { return myItems.value(theName, nullptr); }

    //! Hands the tree over (to a model); the builder no longer deletes it.
    TreeItem* Release();

  private:
    TreeItem* myRoot;
    bool myOwnsRoot;
    int myNextEntry;
    QHash<QString, TreeItem*> myItems;
  };

  //! The tree of a document as the import task builds it: the document's
  //! explorer with assemblies as nodes; per node the entry of its label, the
  //! name of the referred label and its path id; a root with an empty id.
  TreeItem* BuildTree(const opencascade::handle<CadDocument>& theDoc);

  //! Documents read by OCCT's own readers (glTF/GLB, IGES); null when the
  //! file is missing or unreadable.
  opencascade::handle<CadDocument> ReadGltf(const char* thePath);
  opencascade::handle<CadDocument> ReadIges(const char* thePath);

  //! An XCAF assembly: "Top" holding "Sub" (an assembly holding "Bolt"
  //! twice) and "Bolt" once more, plus a free part "Plate".
  opencascade::handle<CadDocument> MakeAssemblyDocument();

  //! Rows of the model as "A(A1 A2) B", names of column 0.
  QString Outline(const TreeModel& theModel, const QModelIndex& theParent = QModelIndex());
}

#endif
