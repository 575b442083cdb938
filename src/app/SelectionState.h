#ifndef VMX_APP_SELECTIONSTATE_H
#define VMX_APP_SELECTIONSTATE_H

//! What the user interface knows of the selection. GUI thread only (the
//! render thread posts its resets there).
class SelectionState
{
public:
  //! Back to an empty selection; each flag
  //! tells whether that value changed (its signal is due).
  void Reset(bool& theIsEmptyChanged, bool& theIsPartChanged) { Set(true, false, theIsEmptyChanged, theIsPartChanged); }

  //! New values; each flag tells whether that value changed.
  void Set(bool theIsEmpty, bool theIsPartSelected, bool& theIsEmptyChanged, bool& theIsPartChanged)
  {
    theIsEmptyChanged = isEmpty != theIsEmpty;
    theIsPartChanged = isModelPartSelected != theIsPartSelected;
    isEmpty = theIsEmpty;
    isModelPartSelected = theIsPartSelected;
  }

public:
  bool isEmpty = true;              //!< nothing is selected
  bool isModelPartSelected = false; //!< a part of the model (not a whole document) is selected
};

#endif
