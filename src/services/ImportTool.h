#ifndef VMX_SERVICES_IMPORTTOOL_H
#define VMX_SERVICES_IMPORTTOOL_H

#include "document/CadDocument.h"
#include "import/CadImport.h"
#include "services/BackgroundTask.h"
#include "services/ImportFileInfo.h"
#include "services/ImportToolTree.h"
#include "viewer/OcctContext.h"
#include "viewer/OcctDefaultStyle.h"

#include <Message_ProgressRange.hxx>
#include <NCollection_Vector.hxx>
#include <TDF_LabelSequence.hxx>

#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

//! What the import task needs of the controller that creates it. The task
//! runs on the worker without the controller mutex: handles are copied when
//! the task is made, the context is asked for once when the display starts.
struct ImportToolHost
{
  //! Document the readers fill; kept by the task.
  opencascade::handle<CadDocument> Document;
  //! Default drawer of the presentations: deflection and meshing parameters
  //! are read from it, a relative deflection's value is stored into it.
  //! Null: defaults of a fresh OcctDefaultStyle, nothing stored.
  opencascade::handle<OcctDefaultStyle> DefaultStyle;
  //! Memory limit in MiB; 0 or less: none.
  int MemoryLimitMiB = -1;
  //! The interactive context to fill, asked for on the worker; an empty
  //! function or a null result ends the task as aborted.
  std::function<opencascade::handle<OcctContext>()> Context;
  //! Length text in the display unit for the meshing trace; empty: "%g".
  std::function<TCollection_AsciiString(double)> FormatLength;
};

//! Background task opening model files: reads each file into the document
//! with the reader of its format, meshes exact shapes without a fitting
//! triangulation, shows one owner per part in the interactive context and
//! builds the assembly tree. Exclusive: the view draws nothing while it runs.
class ImportTool : public BackgroundTask
{
  Q_OBJECT
public:
  //! Builds the records and the task name ("Import from a.stp, b.stl");
  //! theFormat 0 asks for detection, file by file, here on the calling thread.
  //! @param theTree receiver of the assembly tree; null: no tree is built
  ImportTool(const ImportToolHost& theHost, const QStringList& theFiles, int theFormat,
             const opencascade::handle<ProgressIndicator>& theIndicator,
             std::unique_ptr<ImportToolTree> theTree = std::unique_ptr<ImportToolTree>());

  ~ImportTool() override;

  //! Reads, meshes, displays; on the worker. OCCT exceptions go to the
  //! worker, after the display-progress thread has been stopped and joined.
  TaskStatus Perform() override;

  //! The file records, in the order given; read after the end notice.
  const NCollection_Vector<ImportFileInfo>& Files() const { return myFiles; }

  //! The memory limit in MiB the task was made with; 0 or less: none.
  int MemoryLimitMiB() const { return myHost.MemoryLimitMiB; }

  //! The tree receiver given at construction; may be null.
  ImportToolTree* ObjectTree() const { return myTree.get(); }

  //! Hands over the tree built of Item nodes: the caller owns it; null when
  //! the receiver is not an ImportToolTreeOf<Item> and on a second call.
  template <class Item> Item* TakeObjectTree()
  {
    ImportToolTreeOf<Item>* aTree = dynamic_cast<ImportToolTreeOf<Item>*>(myTree.get());
    return aTree != nullptr ? aTree->TakeRoot() : nullptr;
  }

  //! Budget in MiB handed to each reader: -1 (no limit) without a positive
  //! limit, else the limit minus the heap usage, at least 1 so that a heap
  //! already over the limit never reads as "no limit".
  static int MemoryBudget(int theLimitMiB, long long theHeapUsageMiB);

  //! Why the file at thePath cannot be read, in words for the user ("Import
  //! failed - '...' is a folder"); empty when it is a readable regular file.
  static TCollection_AsciiString AccessFailure(const TCollection_AsciiString& thePath);

  //! The failure text the user reads for theText, a fail message sent while
  //! the file at thePath is read: theText itself, unless it names a C++ type
  //! or a signal (OCCT's parsers catch exceptions and send their texts); then
  //! "Not enough memory to read ..." when memory ran out, else "The reader
  //! failed on '...' (internal error)".
  static TCollection_AsciiString UserFailText(const TCollection_AsciiString& theText,
                                              const TCollection_AsciiString& thePath);

  //! At most this many damage warnings are listed in the box; the rest are counted.
  static constexpr int THE_MAX_LISTED_WARNINGS = 5;

private:
  //! Reads every record on the "File" scope opened on theRange.
  TaskStatus readFiles(const Message_ProgressRange& theRange, int theBudget);
  //! Reports an exception escaping the reader of theInfo: its text to the
  //! log, plain words to the user.
  void reportReadError(const ImportFileInfo& theInfo, const std::exception_ptr& theError) const;
  //! Reads one file with theReader; its failures reach the user's box in
  //! plain words, its damage warnings are kept for the box at the end.
  bool readFile(const opencascade::handle<CadImport>& theReader, const ImportFileInfo& theInfo,
                const Message_ProgressRange& theRange, std::exception_ptr& theError);
  //! Shows the damage warnings of the files read in one information box.
  void showDamageWarnings() const;
  //! The names of the files, as the task name lists them.
  TCollection_AsciiString fileNames() const;

  //! The document's free shapes, a lone free compound expanded into an assembly.
  TDF_LabelSequence freeShapes() const;

  //! The display phase with its time-driven progress on theRange: meshes,
  //! takes the context, shows the shapes. False when no context came. The
  //! progress thread is joined on every exit, signals included.
  bool displayShapes(const TDF_LabelSequence& theFreeShapes, const Message_ProgressRange& theRange,
                     double theExpectedSeconds);

  //! Walks the assembly and displays it in the context.
  void buildPresentations(const TDF_LabelSequence& theFreeShapes);

  //! Meshes the free shapes where their triangulation misses the deflection.
  void meshShapes(const TDF_LabelSequence& theFreeShapes, OcctDefaultStyle& theStyle);

  //! Length text for the meshing trace.
  TCollection_AsciiString formatLength(double theLength) const;

  //! True when the indicator reports a break.
  bool isAborted() const;

private:
  ImportToolHost myHost;
  opencascade::handle<OcctContext> myContext; //!< held only while Perform displays
  NCollection_Vector<ImportFileInfo> myFiles;
  std::unique_ptr<ImportToolTree> myTree;
  std::vector<TCollection_AsciiString> myDamageWarnings; //!< of every file read, in order
};

#endif
