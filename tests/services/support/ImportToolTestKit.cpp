#include "ImportToolTestKit.h"

#include "common/OcctTranslators.h"
#include "common/TaskTestSupport.h"
#include "viewer/CafShapePrsWalk.h"

#include <BRepTools.hxx>
#include <Interface_Static.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <STEPCAFControl_Controller.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_Writer.hxx>
#include <TDataStd_Name.hxx>
#include <gp_Trsf.hxx>

#include <QDir>
#include <QFile>
#include <QObject>

#include <atomic>
#include <map>

namespace ImportToolTestKit
{
  Scene::Scene()
  : Viewer(new V3d_Viewer(new OpenGl_GraphicDriver(Handle(Aspect_DisplayConnection)(), false))),
    Style(new OcctDefaultStyle()),
    Doc(new CadDocument(CadDocument::CreateXCAFApp()))
  {
    Context = new OcctContext(Viewer, Style);
  }

  ImportToolHost Scene::Host() const
  {
    ImportToolHost aHost;
    aHost.Document = Doc;
    aHost.DefaultStyle = Style;
    const Handle(OcctContext) aContext = Context;
    aHost.Context = [aContext] { return aContext; };
    return aHost;
  }

  ImportToolHost Scene::FaultingHost(const std::function<void()>& theFault) const
  {
    ImportToolHost aHost = Host();
    aHost.FormatLength = [theFault](double)
    {
      theFault();
      return TCollection_AsciiString();
    };
    return aHost;
  }

  std::vector<Handle(CafShapeOwner)> Scene::DisplayedOwners() const
  {
    std::vector<Handle(CafShapeOwner)> anOwners;
    ForEachShapePrsObject(AllObjects(*Context),
                          [&](const Handle(AIS_InteractiveObject)&, const Handle(CafShapePrs)& thePrs)
                          {
                            for (NCollection_Sequence<Handle(CafShapeOwner)>::Iterator anOwnerIter(thePrs->Owners());
                                 anOwnerIter.More(); anOwnerIter.Next())
                            {
                              anOwners.push_back(anOwnerIter.Value());
                            }
                          });
    return anOwners;
  }

  HookIndicator::HookIndicator()
  : ProgressIndicator(-1)
  {
  }

  std::vector<int> HookIndicator::Percents() const
  {
    std::lock_guard<std::mutex> aLock(myMutex);
    return myPercents;
  }

  void HookIndicator::Show(const Message_ProgressScope& theScope, const Standard_Boolean theToForce)
  {
    ProgressIndicator::Show(theScope, theToForce);
    {
      std::lock_guard<std::mutex> aLock(myMutex);
      myPercents.push_back(int(GetPosition() * 100.0));
    }
    if (OnShow)
    {
      OnShow(theScope);
    }
  }

  void HookPrinter::send(const TCollection_AsciiString& theString, const Message_Gravity theGravity) const
  {
    if (OnMessage)
    {
      OnMessage(theString.ToCString(), theGravity);
    }
  }

  std::string OcctData(const std::string& theRelPath)
  {
    return std::string("/usr/share/opencascade/data/") + theRelPath;
  }

  QString TempPath(const QString& theName)
  {
    static std::atomic<int> THE_COUNTER(0);
    const QString aFolder = QDir::tempPath() + QString("/import_%1").arg(++THE_COUNTER);
    QDir().mkpath(aFolder);
    return aFolder + "/" + theName;
  }

  bool WriteStep(const QString& thePath, const std::vector<std::pair<std::string, TopoDS_Shape>>& theShapes,
                 bool theAsAssembly)
  {
    OcctTranslators::InitStep();
    const Handle(CadDocument) aDoc = new CadDocument(CadDocument::CreateXCAFApp());
    const Handle(XCAFDoc_ShapeTool) aShapeTool = aDoc->ShapeTool();
    TDF_Label anAsm;
    if (theAsAssembly)
    {
      anAsm = aShapeTool->NewShape();
      TDataStd_Name::Set(anAsm, "Asm");
    }
    std::map<std::string, TDF_Label> aProtos;
    double anOffset = 0.0;
    for (const std::pair<std::string, TopoDS_Shape>& aNamed : theShapes)
    {
      TDF_Label& aProto = aProtos[aNamed.first];
      if (aProto.IsNull())
      {
        aProto = aShapeTool->AddShape(aNamed.second, false);
        TDataStd_Name::Set(aProto, aNamed.first.c_str());
      }
      if (theAsAssembly)
      {
        gp_Trsf aMove;
        aMove.SetTranslation(gp_Vec(anOffset, 0.0, 0.0));
        aShapeTool->AddComponent(anAsm, aProto, TopLoc_Location(aMove));
        anOffset += 50.0;
      }
    }
    aShapeTool->UpdateAssemblies();

    STEPCAFControl_Writer aWriter;
    return aWriter.Transfer(aDoc->Document(), STEPControl_AsIs)
           && aWriter.Write(thePath.toUtf8().constData()) == IFSelect_RetDone;
  }

  bool WriteStepSingleProduct(const QString& thePath, const TopoDS_Shape& theShape)
  {
    OcctTranslators::InitStep();
    STEPCAFControl_Controller::Init();
    const int anOld = Interface_Static::IVal("write.step.assembly");
    Interface_Static::SetIVal("write.step.assembly", 0);
    STEPControl_Writer aWriter;
    const bool isDone = aWriter.Transfer(theShape, STEPControl_AsIs) == IFSelect_RetDone
                        && aWriter.Write(thePath.toUtf8().constData()) == IFSelect_RetDone;
    Interface_Static::SetIVal("write.step.assembly", anOld);
    return isDone;
  }

  bool WriteBrep(const QString& thePath, const TopoDS_Shape& theShape)
  {
    return BRepTools::Write(theShape, thePath.toUtf8().constData());
  }

  bool CopyFile(const std::string& theFrom, const QString& theTo, qint64 theSize)
  {
    QFile anIn(QString::fromStdString(theFrom));
    QFile anOut(theTo);
    if (!anIn.open(QIODevice::ReadOnly) || !anOut.open(QIODevice::WriteOnly))
    {
      return false;
    }
    const QByteArray aBytes = theSize >= 0 ? anIn.read(theSize) : anIn.readAll();
    return anOut.write(aBytes) == aBytes.size();
  }

  int RunOnWorker(TaskManager& theManager, const QSharedPointer<ImportTool>& theTask, int theTimeoutMs)
  {
    TaskTestSupport::App();
    QObject aReceiver;
    std::atomic<int> aStatus(-1);
    QObject::connect(theTask.data(), &BackgroundTask::finished, &aReceiver,
                     [&aStatus](BackgroundTaskPtr, TaskStatus theStatus) { aStatus = int(theStatus); });
    theManager.AddTask(theTask);
    TaskTestSupport::SpinUntil([&aStatus] { return aStatus.load() != -1; }, theTimeoutMs);
    return aStatus.load();
  }

  QSharedPointer<ImportTool> NewTask(const ImportToolHost& theHost, const QStringList& theFiles,
                                     const Handle(ProgressIndicator)& theIndicator, int theFormat)
  {
    return QSharedPointer<ImportTool>(
      new ImportTool(theHost, theFiles, theFormat, theIndicator, std::unique_ptr<ImportToolTree>(new Tree())));
  }

  QSharedPointer<ImportTool> NewTask(const Scene& theScene, const QStringList& theFiles,
                                     const Handle(ProgressIndicator)& theIndicator, int theFormat)
  {
    return NewTask(theScene.Host(), theFiles, theIndicator, theFormat);
  }
}
