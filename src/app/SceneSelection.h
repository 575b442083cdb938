#ifndef VMX_APP_SCENESELECTION_H
#define VMX_APP_SCENESELECTION_H

#include "app/CommandTable.h"
#include "app/SelectionState.h"
#include "document/CadDocument.h"
#include "viewer/OcctViewer.h"

#include <Graphic3d_NameOfMaterial.hxx>
#include <TCollection_HAsciiString.hxx>

#include <QList>
#include <QModelIndexList>
#include <QObject>
#include <QRecursiveMutex>
#include <QStringList>

#include <array>
#include <vector>

class TreeModel;

//! What the selection needs of the controller that holds it. The controller
//! implements it; a test gives a fake, so that the selection runs without a
//! Qt Quick item or GL. GUI thread.
class SceneSelectionHost
{
public:
  virtual ~SceneSelectionHost() = default;

  //! The assembly tree start-up gave; null before.
  virtual TreeModel* HostTree() const = 0;
  //! The document: its annotation and saved-view labels are no model parts.
  virtual const opencascade::handle<CadDocument>& HostDocument() const = 0;
  //! False from the hand-over of an import until its end is handled.
  virtual bool IsHostSceneReady() const = 0;
  //! Publishes the tree model to QML again, so that bindings on it re-evaluate.
  virtual void RepublishTree() = 0;
  //! Marks the view for a full redraw and asks for a frame; nothing before the view exists.
  virtual void InvalidateView() = 0;
  //! Asks the window for a frame.
  virtual void RequestFrame() = 0;
};

//! The selection of the scene: the view's and the tree's selections kept in
//! step, the selection flags of the user interface, the context menu's
//! actions, the material of the selected presentations, the item filter and
//! the shape-properties reports that follow the selection. Part of the
//! controller, which forwards its QML entries here and passes the signals on.
//!
//! Threads: GUI thread, except Publish() (render thread, controller mutex
//! held). The view's context is read and changed under the controller mutex.
class SceneSelection : public QObject
{
  Q_OBJECT

public:
  //! Number of entries of the material choice.
  static constexpr int THE_NB_MATERIALS = 22;

  //! theViewer's context and view, guarded by theMutex (the controller
  //! mutex); theCommands holds the shape reports. None is owned.
  SceneSelection(OcctViewer& theViewer, QRecursiveMutex& theMutex, const CommandTable& theCommands,
                 SceneSelectionHost& theHost);

  //! No model part is selected (annotations and saved views are not parts).
  bool IsEmpty() const { return myState.isEmpty; }
  //! At least one model part is selected.
  bool IsModelPartSelected() const { return myState.isModelPartSelected; }

  //! Publishes the context's selection to QML as tree indexes. Render
  //! thread, under the controller mutex: only the ids are collected here;
  //! they become indexes on the GUI thread when the notice arrives, so that
  //! a tree reset or pruned in between gives no stale index.
  //! theIsAdded: the pick added to the selection (selected hidden items
  //! stay); theIsArea: a rubber-band or polygon selection (shape parts only).
  void Publish(bool theIsAdded, bool theIsArea);

  //! The selection flags from a list of tree indexes, with their change
  //! signals; every shape-properties report becomes out of date.
  void UpdateState(const QModelIndexList& theIndexes);

  //! The selection state of an empty selection, with the change signals.
  void ResetState();

  //! Gives the tree model a new empty root and the selection state its empty
  //! values. On this object's thread at once, from another thread queued:
  //! views read the tree on the GUI thread.
  void ResetTree();

  //! Applies the tree's selected items to the view (parts below an assembly
  //! item included). Nothing while the scene is being filled.
  void ApplyTreeItems();

  //! Selects the parents of the selected tree items, in the view and in the
  //! tree (objectsSelected()).
  void SelectParents();

  //! Empties the view's selection and publishes an empty list.
  void Clear();

  //! Names from the top-level item down to the one selected item, each
  //! name's lines joined by a blank; empty unless exactly one item is selected.
  QStringList SelectedTreeItemPath() const;

  //! Shows only the given tree items (with their subtrees); the section
  //! plane stays. Nothing without a document.
  void FilterItems(const QModelIndexList& theIndexes);

  //! Show/hide actions (command ids) that apply to the tree's selection.
  QList<int> ContextMenuActions();

  //! Index in the material list of the selected shape presentations'
  //! material: -2 when none is selected, -1 when they differ, 0 for the
  //! document's own.
  int SelectedMaterial();

  //! Sets that material on the selected shape presentations; 0 restores the
  //! document's materials; outside 0 to 21 nothing changes.
  void SetSelectedMaterial(int theIndex);

  //! A report of the section exists (the validation report always does).
  bool HasShapeReport(int theSection) const;
  //! The report's (name, value) rows; empty for an unknown section.
  QStringList ShapeReport(int theSection) const;
  //! Whether the report follows the selection after each frame.
  void SetShapeReportToUpdate(int theSection, bool theToUpdate);
  //! Marks every shape-properties report out of date.
  void InvalidateShapeReports();
  //! After a frame: the reports QML keeps up to date follow the selection
  //! (shapePropertiesChanged() for each that changed); an on-demand report
  //! is computed when it is read.
  void RefreshShapeReports();

signals:
  void objectsSelected(QModelIndexList theList);
  void isEmptySelectionChanged(bool theIsEmpty);
  void isModelPartSelectionChanged(bool theIsSelected);
  //! A shape-properties report was computed again, or materials changed.
  void shapePropertiesChanged();

private:
  //! Selects in the view every shown part below the items; no signal.
  void applyTreeSelection(const QModelIndexList& theIndexes);

  //! The indexes of the ids at delivery, then objectsSelected() and the flags.
  void deliver(const std::vector<opencascade::handle<TCollection_HAsciiString>>& theIds);

private:
  OcctViewer& myViewer;           //!< its context and view; controller mutex
  QRecursiveMutex& myMutex;       //!< the controller mutex
  const CommandTable& myCommands; //!< the shape reports; unchanged after construction
  SceneSelectionHost& myHost;     //!< the controller
  SelectionState myState;         //!< GUI thread only
  //! The material choice in list order; constant.
  std::array<Graphic3d_NameOfMaterial, THE_NB_MATERIALS> myMaterials;
};

#endif
