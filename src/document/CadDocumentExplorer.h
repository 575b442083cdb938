#ifndef VMX_DOCUMENT_CADDOCUMENTEXPLORER_H
#define VMX_DOCUMENT_CADDOCUMENTEXPLORER_H

#include "document/CadDocumentNode.h"
#include "document/CafShapeStyle.h"

#include <NCollection_Sequence.hxx>
#include <NCollection_Vector.hxx>
#include <TDF_Label.hxx>
#include <XCAFDoc_ColorTool.hxx>

//! Depth-first walk of the assembly of an XCAF document from a list of root
//! labels (the document's free shapes), delivering one node per visited label
//! and path with its accumulated location, resolved style and path id.
//!
//! With stop-at-assemblies on, every root, assembly instance and leaf instance
//! is delivered in pre-order; with it off, only non-assembly roots and leaf
//! instances. The walk is iterative (deep nesting needs no call stack), and an
//! assembly that is already open on the path (a reference cycle in a
//! malformed file) is skipped with a warning instead of being opened again.
class CadDocumentExplorer
{
public:
  //! An explorer with no roots: More() is false.
  CadDocumentExplorer();

  CadDocumentExplorer(const NCollection_Sequence<TDF_Label>& theRoots, bool theToStopAtAssemblies,
                      const opencascade::handle<XCAFDoc_ColorTool>& theColorTool, const CafShapeStyle& theDefaultStyle);

  CadDocumentExplorer(const TDF_Label& theRoot, bool theToStopAtAssemblies,
                      const opencascade::handle<XCAFDoc_ColorTool>& theColorTool, const CafShapeStyle& theDefaultStyle);

  //! Restarts the walk on the given roots. A null colour tool disables style
  //! resolution (every node gets the default style).
  void Init(const NCollection_Sequence<TDF_Label>& theRoots, bool theToStopAtAssemblies,
            const opencascade::handle<XCAFDoc_ColorTool>& theColorTool, const CafShapeStyle& theDefaultStyle);

  //! Same as Init() with a one-element sequence.
  void Init(const TDF_Label& theRoot, bool theToStopAtAssemblies,
            const opencascade::handle<XCAFDoc_ColorTool>& theColorTool, const CafShapeStyle& theDefaultStyle);

  //! A current node exists.
  bool More() const { return myHasMore; }

  //! The current node.
  const CadDocumentNode& Current() const { return myCurrent; }

  //! Moves to the next node; raises Standard_ProgramError after the end.
  void Next();

  //! Depth of the current node in the assembly tree: 0 for a root, its
  //! parent's depth + 1 otherwise. The parent of a node of depth d is the
  //! open stack entry d - 1.
  int CurrentDepth() const { return myCurrent.IsAssembly ? myTop : myTop + 1; }

  //! Index of the innermost open assembly; -1 when none is open.
  int Top() const { return myTop; }

protected:
  //! Starts the walk at the current root.
  void initRoot();

  //! Fills the current node from the open stack (isAssembly) or from the
  //! leaf under the innermost iterator (or the current root when none is open).
  void initCurrent(bool theIsAssembly);

  //! Parent style overridden by the colours and collision flag of theRef and
  //! then of theLabel when it is a different label.
  CafShapeStyle mergeStyle(const CafShapeStyle& theParent, const TDF_Label& theLabel, const TDF_Label& theRef) const;

private:
  //! Resets the stack, skips null roots and sets the current root.
  //! Returns true when the current root is an assembly that must be opened.
  bool startRoot();

  //! Opens the current root assembly as stack entry 0; true when it became
  //! the current node (stop at assemblies).
  bool openRoot();

  //! Moves to the next root; true when Next() is done there (a node is
  //! current or the walk is over), false when the opened root assembly's
  //! children are to be walked.
  bool nextRoot();

  //! Opens the assembly under the innermost iterator as a new stack entry.
  void openAssembly(const TDF_Label& theLabel, const TDF_Label& theRef);

  //! True when theRef is the referred label of an open stack entry.
  bool isOpen(const TDF_Label& theRef) const;

  //! Clears the stack from 0 to top; top becomes -1.
  void resetStack();

  //! The label referred to by theLabel, or theLabel itself.
  static TDF_Label referred(const TDF_Label& theLabel);

private:
  opencascade::handle<XCAFDoc_ColorTool> myColorTool;
  NCollection_Sequence<TDF_Label> myRoots;
  int myRootIndex; // 1-based position in myRoots; past the end when done
  NCollection_Vector<CadDocumentNode> myStack;
  int myTop;
  bool myHasMore;
  CafShapeStyle myDefaultStyle;
  CadDocumentNode myCurrent;
  bool myToStopAtAssemblies;
};

#endif
