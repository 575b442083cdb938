#include "services/ImportTool.h"

#include "document/CadDocumentExplorer.h"
#include "import/CadImportFactory.h"
#include "import/MachineMemory.h"
#include "import/ModelFile.h"
#include "services/MsgPrinter.h"
#include "services/TimedProgressSentry.h"
#include "viewer/CafLabel.h"
#include "viewer/CafShapeOwner.h"

#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_ProgressScope.hxx>
#include <OSD_Timer.hxx>
#include <Standard_ErrorHandler.hxx>
#include <TDF_Tool.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <XCAFDoc_Editor.hxx>

#include <QFileInfo>
#include <QMetaObject>
#include <QThread>

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace
{
  //! printf "%g" text of a real number.
  TCollection_AsciiString realText(double theValue)
  {
    char aBuffer[64];
    std::snprintf(aBuffer, sizeof(aBuffer), "%g", theValue);
    return TCollection_AsciiString(aBuffer);
  }

  const char* flagText(bool theFlag) { return theFlag ? "1" : "0"; }

  void send(const TCollection_AsciiString& theText, Message_Gravity theGravity)
  {
    Message::DefaultMessenger()->Send(theText, theGravity);
  }

  //! Runs one OCCT call (or one call into the host or a reader) with faults
  //! turned into OCCT exceptions thrown from here. A fault long-jumps to this
  //! frame and skips every destructor on the way: theCall holds the call
  //! alone, with its inputs and results owned by the caller, so the task's own
  //! objects (scopes, handles, the display-progress thread) are unwound as
  //! for any exception.
  template <class Call> void guarded(const Call& theCall)
  {
    OCC_CATCH_SIGNALS
    theCall();
  }

  //! Heap usage of the process in MiB; -1 when the counter is unavailable.
  long long heapUsageMiB()
  {
    const int64_t aBytes = MachineMemory::HeapInUseBytes();
    return aBytes < 0 ? -1 : (long long)(aBytes >> 20);
  }

  //! Lets the mesher see the task's break without moving the task's bar:
  //! the display phase's progress is driven by time on a thread of its own.
  class BreakOnlyIndicator : public Message_ProgressIndicator
  {
  public:
    explicit BreakOnlyIndicator(const Handle(ProgressIndicator)& theTarget)
    : myTarget(theTarget)
    {
    }

  protected:
    Standard_Boolean UserBreak() override { return !myTarget.IsNull() && myTarget->UserBreak(); }
    void Show(const Message_ProgressScope&, const Standard_Boolean) override {}

  private:
    Handle(ProgressIndicator) myTarget;
  };

  //! The time-driven progress of the display phase: a TimedProgressSentry
  //! on a thread of its own, stopped and joined when this object goes, on
  //! every exit path.
  class DisplayProgress
  {
  public:
    DisplayProgress(const Handle(ProgressIndicator)& theIndicator, const Message_ProgressRange& theRange,
                    double theExpectedSeconds)
    : myThread(new QThread()),
      mySentry(new TimedProgressSentry(theIndicator, theRange, theExpectedSeconds))
    {
      mySentry->moveToThread(myThread);
      myThread->start(QThread::InheritPriority);
      QMetaObject::invokeMethod(
        mySentry, [aSentry = mySentry] { runGuarded(*aSentry); }, Qt::QueuedConnection);
    }

    ~DisplayProgress()
    {
      mySentry->Stop();
      myThread->quit();
      myThread->wait();
      delete myThread;
      delete mySentry;
    }

    DisplayProgress(const DisplayProgress&) = delete;
    DisplayProgress& operator=(const DisplayProgress&) = delete;

  private:
    //! The thread's whole work. An exception leaving it would end the
    //! program; the bar only stops moving, the display goes on.
    static void runGuarded(TimedProgressSentry& theSentry)
    {
      try
      {
        theSentry.run();
      }
      catch (...)
      {
      }
    }

  private:
    QThread* myThread;
    TimedProgressSentry* mySentry;
  };
}

ImportTool::ImportTool(const ImportToolHost& theHost, const QStringList& theFiles, int theFormat,
                       const Handle(ProgressIndicator)& theIndicator, std::unique_ptr<ImportToolTree> theTree)
: BackgroundTask(theIndicator),
  myHost(theHost),
  myTree(std::move(theTree))
{
  // The readers look up their options: declare them before the first one is made.
  static std::once_flag THE_STATICS_DECLARED;
  std::call_once(THE_STATICS_DECLARED, [] { CadImportFactory::StaticInit(); });

  for (const QString& anEntry : theFiles)
  {
    myFiles.Append(ImportFileInfo::FromEntry(anEntry, theFormat));
  }
  myName = TCollection_AsciiString("Import from ") + fileNames();
}

TCollection_AsciiString ImportTool::fileNames() const
{
  TCollection_AsciiString aNames;
  for (int aFileIter = 0; aFileIter < myFiles.Length(); ++aFileIter)
  {
    if (aFileIter > 0)
    {
      aNames += ", ";
    }
    aNames += myFiles.Value(aFileIter).name;
  }
  return aNames;
}

TCollection_AsciiString ImportTool::AccessFailure(const TCollection_AsciiString& thePath)
{
  int anErrno = 0;
  const TCollection_AsciiString aQuoted = TCollection_AsciiString("Import failed - '") + thePath + "'";
  switch (ModelFile::Check(thePath, &anErrno))
  {
  case ModelFile::Access::Readable:
    return TCollection_AsciiString();
  case ModelFile::Access::Missing:
    return TCollection_AsciiString("Import failed - file '") + thePath + "' does not exist!";
  case ModelFile::Access::Folder:
    return aQuoted + " is a folder";
  case ModelFile::Access::NotRegular:
    return aQuoted + " is not a regular file";
  case ModelFile::Access::PermissionDenied:
    return aQuoted + " cannot be read: permission denied";
  case ModelFile::Access::Unreadable:
    break;
  }
  // The system's own words, as a sentence goes on: "too many levels of symbolic links".
  TCollection_AsciiString aReason(std::strerror(anErrno));
  if (aReason.Length() > 1 && std::isupper((unsigned char)aReason.Value(1))
      && !std::isupper((unsigned char)aReason.Value(2)))
  {
    aReason.SetValue(1, char(std::tolower((unsigned char)aReason.Value(1))));
  }
  return aQuoted + " cannot be read: " + aReason;
}

void ImportTool::reportReadError(const ImportFileInfo& theInfo, const std::exception_ptr& theError) const
{
  send(TCollection_AsciiString("Exception raised during ") + myName + "\n[" + ErrorText(theError) + "]",
       Message_Warning);
  send(CadImport::ReadFailureText(theInfo.path, IsOutOfMemory(theError)), Message_Fail);
}

TCollection_AsciiString ImportTool::UserFailText(const TCollection_AsciiString& theText,
                                                 const TCollection_AsciiString& thePath)
{
  // The path is the user's own and may hold any of the words below.
  std::string aText(theText.ToCString());
  const std::string aPath(thePath.ToCString());
  for (size_t aPos = aPath.empty() ? std::string::npos : aText.find(aPath); aPos != std::string::npos;
       aPos = aText.find(aPath, aPos))
  {
    aText.erase(aPos, aPath.size());
  }
  const auto hasAny = [&aText](std::initializer_list<const char*> theWords)
  {
    return std::any_of(theWords.begin(), theWords.end(),
                       [&aText](const char* theWord) { return aText.find(theWord) != std::string::npos; });
  };
  if (hasAny({"Standard_OutOfMemory", "bad_alloc", "Out of memory", "out of memory"}))
  {
    return CadImport::ReadFailureText(thePath, true);
  }
  if (hasAny({"Standard_", "OSD_", "std::", "SIGSEGV", "SIGBUS", "SIGFPE", "SIGILL", "SIGABRT", "SIGSYS"}))
  {
    return CadImport::ReadFailureText(thePath, false);
  }
  return theText;
}

bool ImportTool::readFile(const Handle(CadImport)& theReader, const ImportFileInfo& theInfo,
                          const Message_ProgressRange& theRange, std::exception_ptr& theError)
{
  // Both scopes hold for this thread only: messages of the GUI thread or of
  // another task are left as they are.
  CadImport::DamageWarnings aDamage;
  bool isFinalShown = false;
  const TCollection_AsciiString aPlainOutOfMemory = CadImport::ReadFailureText(theInfo.path, true);
  const TCollection_AsciiString aPlainInternal = CadImport::ReadFailureText(theInfo.path, false);
  const MsgPrinter::ScopedFailRewrite aRewrite(
    [&](const TCollection_AsciiString& theText)
    {
      // After "not enough memory" or "internal error", the reader's own
      // "could not read" says less and would replace it in the box.
      if (isFinalShown)
      {
        return TCollection_AsciiString();
      }
      const TCollection_AsciiString aText = UserFailText(theText, theInfo.path);
      isFinalShown = aText.IsEqual(aPlainOutOfMemory) || aText.IsEqual(aPlainInternal);
      return aText;
    });

  bool isRead = false;
  try
  {
    guarded([&] { isRead = theReader->Perform(theInfo.path, theRange); });
  }
  catch (abi::__forced_unwind&)
  {
    throw;
  }
  catch (...)
  {
    theError = std::current_exception();
    // Told while the rewrite holds, so that a plain text already shown is not repeated.
    reportReadError(theInfo, theError);
    return false;
  }
  if (isRead)
  {
    myDamageWarnings.insert(myDamageWarnings.end(), aDamage.Texts().begin(), aDamage.Texts().end());
  }
  return isRead;
}

void ImportTool::showDamageWarnings() const
{
  if (myDamageWarnings.empty())
  {
    return;
  }
  // One box for the whole import: a box per warning would bury the model.
  TCollection_AsciiString aText;
  const int aNbWarnings = int(myDamageWarnings.size());
  const int aNbListed = std::min(aNbWarnings, THE_MAX_LISTED_WARNINGS);
  for (int aWarnIter = 0; aWarnIter < aNbListed; ++aWarnIter)
  {
    aText += TCollection_AsciiString(aWarnIter > 0 ? "\n" : "") + myDamageWarnings[size_t(aWarnIter)];
  }
  if (aNbWarnings > aNbListed)
  {
    aText += TCollection_AsciiString("\n\xE2\x80\xA6"
                                     "and ")
             + (aNbWarnings - aNbListed) + " more";
  }
  // The log has each warning already; a pop-up is not written again.
  send(aText, MsgPrinter::PopupGravity());
}

ImportTool::~ImportTool() = default;

int ImportTool::MemoryBudget(int theLimitMiB, long long theHeapUsageMiB)
{
  if (theLimitMiB <= 0)
  {
    return -1;
  }
  const long long aBudget = (long long)theLimitMiB - std::max(theHeapUsageMiB, 0LL);
  return int(std::max(aBudget, 1LL));
}

bool ImportTool::isAborted() const { return !myIndicator.IsNull() && myIndicator->UserBreak(); }

TCollection_AsciiString ImportTool::formatLength(double theLength) const
{
  if (!myHost.FormatLength)
  {
    return realText(theLength);
  }
  TCollection_AsciiString aText;
  guarded([&] { aText = myHost.FormatLength(theLength); });
  return aText;
}

TaskStatus ImportTool::Perform()
{
  if (myFiles.IsEmpty())
  {
    send("Nothing to import!", Message_Fail);
    return TaskStatus_Failed;
  }
  if (myHost.Document.IsNull() || myHost.Document->Document().IsNull())
  {
    send("Import failed - there is no document to read into!", Message_Fail);
    return TaskStatus_Failed;
  }

  Message_ProgressScope aLoading(Message_ProgressIndicator::Start(myIndicator), "Loading", 2);
  if (!myIndicator.IsNull())
  {
    myIndicator->Show(true);
  }
  OSD_Timer aLoadTimer;
  aLoadTimer.Start();
  const int aBudget = MemoryBudget(myHost.MemoryLimitMiB, heapUsageMiB());

  const TaskStatus aReadStatus = readFiles(aLoading.Next(), aBudget);
  aLoadTimer.Stop();
  if (aReadStatus != TaskStatus_Done)
  {
    return aReadStatus;
  }
  if (aLoading.UserBreak())
  {
    return TaskStatus_Aborted;
  }

  OSD_Timer aPrsTimer;
  aPrsTimer.Start();
  try
  {
    const TDF_LabelSequence aFreeShapes = freeShapes();
    const Message_ProgressRange aDisplayRange = aLoading.Next();
    if (!displayShapes(aFreeShapes, aDisplayRange, aLoadTimer.ElapsedTime()))
    {
      return TaskStatus_Aborted;
    }
  }
  catch (abi::__forced_unwind&)
  {
    myContext.Nullify();
    throw;
  }
  catch (...)
  {
    // The context is held only while displaying. Memory running out is told
    // here, in the user's words; the worker reports any other failure.
    myContext.Nullify();
    const std::exception_ptr anError = std::current_exception();
    if (!IsOutOfMemory(anError))
    {
      throw;
    }
    send(TCollection_AsciiString("Exception raised during ") + myName + "\n[" + ErrorText(anError) + "]",
         Message_Warning);
    send(TCollection_AsciiString("Not enough memory to display ") + fileNames(), Message_Fail);
    return TaskStatus_Failed;
  }
  aPrsTimer.Stop();
  send(TCollection_AsciiString("[presentation computed in ") + realText(aPrsTimer.ElapsedTime()) + " s]", Message_Info);

  myContext.Nullify();
  showDamageWarnings();
  return TaskStatus_Done;
}

TaskStatus ImportTool::readFiles(const Message_ProgressRange& theRange, int theBudget)
{
  const int aNbFiles = myFiles.Length();
  Message_ProgressScope aFileScope(theRange, "File", aNbFiles);
  int aNbUnknown = 0;
  for (int aFileIter = 0; aFileIter < aNbFiles; ++aFileIter)
  {
    if (aFileScope.UserBreak())
    {
      break;
    }

    ImportFileInfo& anInfo = myFiles.ChangeValue(aFileIter);
    if (anInfo.path.IsEmpty())
    {
      // Closing the model imports an empty path: the scene is emptied and
      // the task ends failed, but nothing went wrong to tell the user about.
      return TaskStatus_Failed;
    }
    // Only a readable regular file is read; anything else is told as what it is.
    const TCollection_AsciiString aRefusal = AccessFailure(anInfo.path);
    if (!aRefusal.IsEmpty())
    {
      send(aRefusal, Message_Fail);
      return TaskStatus_Failed;
    }
    const QFileInfo aFileInfo(QString::fromUtf8(anInfo.path.ToCString()));

    const Handle(CadImport) aReader =
      CadImportFactory::CreateReader(myHost.Document, theBudget, FileFormat(anInfo.format));
    anInfo.modified = aFileInfo.lastModified();
    if (!aReader.IsNull())
    {
      const Message_ProgressRange aRange = aFileScope.Next();
      std::exception_ptr anError;
      const bool isRead = readFile(aReader, anInfo, aRange, anError);
      if (anError)
      {
        // What the reader put into the document is left for the controller to clear.
        return TaskStatus_Failed;
      }
      if (!isRead)
      {
        return aFileScope.UserBreak() ? TaskStatus_Aborted : TaskStatus_Failed;
      }
      anInfo.loaded = true;
      continue;
    }

    ++aNbUnknown;
    const TCollection_AsciiString aText = TCollection_AsciiString("File ") + anInfo.name + " has unknown format";
    if (aNbFiles == 1)
    {
      send(aText, Message_Fail);
      return TaskStatus_Failed;
    }
    send(aText, Message_Warning);
    aFileScope.Next();
  }

  if (aNbUnknown == aNbFiles)
  {
    send("Files have unknown format", Message_Fail);
    return TaskStatus_Failed;
  }
  return TaskStatus_Done;
}

TDF_LabelSequence ImportTool::freeShapes() const
{
  const Handle(XCAFDoc_ShapeTool) aShapeTool = myHost.Document->ShapeTool();
  TDF_LabelSequence aFreeShapes;
  guarded([&] { aShapeTool->GetFreeShapes(aFreeShapes); });
  if (aFreeShapes.Length() != 1)
  {
    return aFreeShapes;
  }

  // A lone compound of parts reads better as an assembly of those parts.
  TopoDS_Shape aShape;
  guarded([&] { aShape = XCAFDoc_ShapeTool::GetShape(aFreeShapes.First()); });
  if (aShape.IsNull() || aShape.ShapeType() != TopAbs_COMPOUND)
  {
    return aFreeShapes;
  }
  TopoDS_Iterator aSubIter;
  bool isOfParts = false;
  guarded(
    [&]
    {
      aSubIter.Initialize(aShape, true, true);
      isOfParts = aSubIter.More() && aSubIter.Value().ShapeType() != TopAbs_VERTEX;
    });
  if (!isOfParts)
  {
    return aFreeShapes;
  }
  const TDF_Label aMain = myHost.Document->Document()->Main();
  guarded([&] { XCAFDoc_Editor::Expand(aMain, Standard_False); });
  aFreeShapes.Clear();
  guarded([&] { aShapeTool->GetFreeShapes(aFreeShapes); });
  return aFreeShapes;
}

bool ImportTool::displayShapes(const TDF_LabelSequence& theFreeShapes, const Message_ProgressRange& theRange,
                               double theExpectedSeconds)
{
  // Every OCCT call below is guarded on its own: a fault there becomes an
  // exception at that call, and unwinding stops and joins the thread.
  std::unique_ptr<DisplayProgress> aProgress;
  Handle(OcctDefaultStyle) aStyle = myHost.DefaultStyle;
  if (aStyle.IsNull())
  {
    aStyle = new OcctDefaultStyle();
  }
  if (!theFreeShapes.IsEmpty())
  {
    aProgress = std::make_unique<DisplayProgress>(myIndicator, theRange, theExpectedSeconds);
    // Meshing needs no view: before the context is asked for, it runs while
    // the program's first frame may still be drawn.
    meshShapes(theFreeShapes, *aStyle);
  }
  if (myHost.Context)
  {
    guarded([this] { myContext = myHost.Context(); });
  }
  if (myContext.IsNull())
  {
    return false;
  }
  if (!theFreeShapes.IsEmpty())
  {
    buildPresentations(theFreeShapes);
  }
  return true;
}

void ImportTool::meshShapes(const TDF_LabelSequence& theFreeShapes, OcctDefaultStyle& theStyle)
{
  TopoDS_Compound aCompound;
  BRep_Builder aBuilder;
  aBuilder.MakeCompound(aCompound);
  for (TDF_LabelSequence::Iterator aLabelIter(theFreeShapes); aLabelIter.More(); aLabelIter.Next())
  {
    TopoDS_Shape aShape;
    guarded(
      [&]
      {
        aShape = XCAFDoc_ShapeTool::GetShape(aLabelIter.Value());
        if (!aShape.IsNull())
        {
          aBuilder.Add(aCompound, aShape);
        }
      });
  }

  const bool isRelative = theStyle.TypeOfDeflection() == Aspect_TOD_RELATIVE;
  double aDeflection = theStyle.MaximalChordialDeviation();
  if (isRelative)
  {
    Bnd_Box aBox;
    guarded([&] { BRepBndLib::Add(aCompound, aBox, false); });
    if (!aBox.IsVoid())
    {
      double aXmin = 0.0, aYmin = 0.0, aZmin = 0.0, aXmax = 0.0, aYmax = 0.0, aZmax = 0.0;
      aBox.Get(aXmin, aYmin, aZmin, aXmax, aYmax, aZmax);
      const double aSize = std::max(aXmax - aXmin, std::max(aYmax - aYmin, aZmax - aZmin));
      // A point-sized model would give a zero deflection, which the mesher
      // and every later presentation cannot work with: keep the last value.
      if (aSize > 0.0)
      {
        aDeflection = aSize * theStyle.DeviationCoefficient() * 4.0;
        theStyle.SetMaximalChordialDeviation(aDeflection);
      }
    }
  }

  bool isMeshed = false;
  guarded([&] { isMeshed = BRepTools::Triangulation(aCompound, aDeflection); });
  if (isMeshed)
  {
    return;
  }

  IMeshTools_Parameters aParams = theStyle.meshParameters;
  aParams.Deflection = aDeflection;
  aParams.Angle = theStyle.DeviationAngle();
  TCollection_AsciiString aTrace = TCollection_AsciiString("[brepmesh") + " Deflection:  " + formatLength(aDeflection);
  if (isRelative)
  {
    aTrace += TCollection_AsciiString(" (rel.: ") + realText(theStyle.DeviationCoefficient()) + ")";
  }
  aTrace += TCollection_AsciiString(" Angle: ") + realText(aParams.Angle * 180.0 / M_PI) + "\xC2\xB0" + " Parallel: "
            + flagText(aParams.InParallel) + " MinSize: " + formatLength(aParams.MinSize) + " AdaptiveMin: "
            + flagText(aParams.AdjustMinSize) + " InternalVerticesMode: " + flagText(aParams.InternalVerticesMode)
            + " ControlSurfaceDeflection: " + flagText(aParams.ControlSurfaceDeflection) + "]";
  send(aTrace, Message_Trace);

  const Handle(Message_ProgressIndicator) aBreak = new BreakOnlyIndicator(myIndicator);
  const Message_ProgressRange aRange = aBreak->Start();
  BRepMesh_IncrementalMesh aMesher;
  aMesher.SetShape(aCompound);
  aMesher.ChangeParameters() = aParams;
  guarded([&] { aMesher.Perform(aRange); });
}

void ImportTool::buildPresentations(const TDF_LabelSequence& theFreeShapes)
{
  const Handle(CadDocument)& aDoc = myHost.Document;
  const CafShapeStyle& aDefaultStyle = aDoc->DefaultStyle();
  std::vector<int> aLevelItems; // tree item of the open assembly of each level
  NCollection_Sequence<Handle(CafShapeOwner)> anOwners;
  CadDocumentExplorer anExp;
  guarded([&] { anExp.Init(theFreeShapes, true, aDoc->ColorTool(), aDefaultStyle); });
  for (; anExp.More(); guarded([&] { anExp.Next(); }))
  {
    if (isAborted())
    {
      break; // what was walked so far is still shown
    }

    const CadDocumentNode& aNode = anExp.Current();
    const int aLevel = anExp.CurrentDepth();
    int aParent = -1;
    if (aLevel > 0 && !aLevelItems.empty())
    {
      aParent = aLevelItems[std::min(size_t(aLevel - 1), aLevelItems.size() - 1)];
    }

    const Handle(TCollection_HAsciiString) anId = new TCollection_HAsciiString(aNode.Id);
    int anItem = -1;
    if (myTree)
    {
      TCollection_AsciiString anEntry;
      TCollection_AsciiString aName;
      guarded(
        [&]
        {
          TDF_Tool::Entry(aNode.Label, anEntry);
          aName = CadDocument::ReadNameAttribute(aNode.RefLabel);
        });
      anItem =
        myTree->AddItem(aParent, QString::fromUtf8(aName.ToCString()), QString::fromLatin1(anEntry.ToCString()), anId);
    }

    if (aNode.IsAssembly)
    {
      if (aLevelItems.size() <= size_t(aLevel))
      {
        aLevelItems.resize(size_t(aLevel) + 1, -1);
      }
      aLevelItems[size_t(aLevel)] = anItem;
      continue;
    }

    const Handle(CafLabel) aLabel = new CafLabel();
    TopoDS_Shape aShape;
    Handle(CafShapeOwner) anOwner;
    guarded(
      [&]
      {
        aShape = aLabel->Fill(aNode, anId, aDefaultStyle);
        anOwner = CafShapeOwner::Create(aLabel, aShape);
      });
    if (!anOwner.IsNull())
    {
      anOwners.Append(anOwner);
    }
  }

  for (NCollection_Sequence<Handle(CafShapeOwner)>::Iterator anOwnerIter(anOwners); anOwnerIter.More();
       anOwnerIter.Next())
  {
    const Handle(CafShapeOwner)& anOwner = anOwnerIter.Value();
    guarded([&] { myContext->EntityDisplay(anOwner); });
  }
  guarded([&] { myContext->PendingUpdatePerform(); });
}
