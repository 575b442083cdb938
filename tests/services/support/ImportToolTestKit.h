#ifndef VMX_TESTS_SERVICES_IMPORTTOOLTESTKIT_H
#define VMX_TESTS_SERVICES_IMPORTTOOLTESTKIT_H

#include "services/ImportTool.h"
#include "services/TaskManager.h"

#include <Message_ProgressScope.hxx>
#include <TopoDS_Shape.hxx>
#include <V3d_Viewer.hxx>

#include <QString>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

//! Fixtures for import task tests: a tree item type, a scene on a viewer
//! without display, model files written on the fly and a run on the worker.
namespace ImportToolTestKit
{
  //! A tree node with the interface the import task's tree needs.
  struct Item
  {
    Item(const QString& theName, const QString& theEntry,
         const opencascade::handle<TCollection_HAsciiString>& thePathId, Item* theParent)
    : Parent(theParent),
      Name(theName),
      Entry(theEntry),
      PathId(thePathId)
    {
    }
    ~Item()
    {
      for (Item* aChild : Children)
      {
        delete aChild;
      }
    }
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
    void appendChild(Item* theChild) { Children.push_back(theChild); }

    Item* Parent;
    std::vector<Item*> Children;
    QString Name;
    QString Entry;
    opencascade::handle<TCollection_HAsciiString> PathId;
  };
  typedef ImportToolTreeOf<Item> Tree;

  //! Document, default style and interactive context of a viewer without
  //! display connection, as the controller holds them.
  struct Scene
  {
    Scene();
    opencascade::handle<V3d_Viewer> Viewer;
    opencascade::handle<OcctDefaultStyle> Style;
    opencascade::handle<OcctContext> Context;
    opencascade::handle<CadDocument> Doc;

    //! Host over this scene's handles.
    ImportToolHost Host() const;
    //! Host over this scene whose length text runs theFault: the meshing
    //! trace asks for one while the presentations are built.
    ImportToolHost FaultingHost(const std::function<void()>& theFault) const;
    //! Owners of every displayed shape presentation.
    std::vector<opencascade::handle<CafShapeOwner>> DisplayedOwners() const;
  };

  //! Indicator that calls OnShow after each position report, on the
  //! reporting thread, and records every percent sent.
  class HookIndicator : public ProgressIndicator
  {
  public:
    HookIndicator();
    std::function<void(const Message_ProgressScope&)> OnShow;
    std::vector<int> Percents() const;

  protected:
    void Show(const Message_ProgressScope& theScope, const Standard_Boolean theToForce) override;

  private:
    mutable std::mutex myMutex;
    std::vector<int> myPercents;
  };

  //! Printer that calls OnMessage for every message, on the sending thread.
  class HookPrinter : public Message_Printer
  {
  public:
    HookPrinter() { SetTraceLevel(Message_Trace); }
    std::function<void(const std::string&, Message_Gravity)> OnMessage;

  protected:
    void send(const TCollection_AsciiString& theString, const Message_Gravity theGravity) const override;
  };

  //! Folder of the occt-misc sample models.
  std::string OcctData(const std::string& theRelPath);

  //! Path of theName in a fresh folder of the test program's temporary tree.
  QString TempPath(const QString& theName);

  //! Writes the shapes as one STEP file: each named shape a product, or, with
  //! theAsAssembly, one assembly "Asm" holding them as components.
  bool WriteStep(const QString& thePath, const std::vector<std::pair<std::string, TopoDS_Shape>>& theShapes,
                 bool theAsAssembly);

  //! Writes one shape as one STEP product, compounds kept as one shape.
  bool WriteStepSingleProduct(const QString& thePath, const TopoDS_Shape& theShape);

  //! Writes a text BREP file (with the triangulations the shape has).
  bool WriteBrep(const QString& thePath, const TopoDS_Shape& theShape);

  //! Copies the file (or its first theSize bytes when theSize >= 0).
  bool CopyFile(const std::string& theFrom, const QString& theTo, qint64 theSize = -1);

  //! Queues the task, waits for its end notice delivered to the GUI thread,
  //! returns the status; -1 on time-out.
  int RunOnWorker(TaskManager& theManager, const QSharedPointer<ImportTool>& theTask, int theTimeoutMs = 60000);

  //! A task over theHost with a tree receiver.
  QSharedPointer<ImportTool> NewTask(const ImportToolHost& theHost, const QStringList& theFiles,
                                     const opencascade::handle<ProgressIndicator>& theIndicator, int theFormat = 0);

  //! A task over theScene with a tree receiver.
  QSharedPointer<ImportTool> NewTask(const Scene& theScene, const QStringList& theFiles,
                                     const opencascade::handle<ProgressIndicator>& theIndicator, int theFormat = 0);
}

#endif
