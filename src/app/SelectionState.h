#ifndef VMX_APP_SELECTIONSTATE_H
#define VMX_APP_SELECTIONSTATE_H

#include <array>

//! What the user interface knows of the selection. GUI thread only (the
//! render thread posts its resets there).
class SelectionState
{
public:
  //! Number of shape-properties reports.
  static constexpr int THE_NB_REPORTS = 4;

  //! Back to an empty selection with every report out of date; each flag
  //! tells whether that value changed (its signal is due).
  void Reset(bool& theIsEmptyChanged, bool& theIsPartChanged)
  {
    shapePropsUpToDate.fill(false);
    theIsEmptyChanged = !isEmpty;
    theIsPartChanged = isModelPartSelected;
    isEmpty = true;
    isModelPartSelected = false;
  }

public:
  bool isEmpty = true;              //!< nothing is selected
  bool isModelPartSelected = false; //!< a part of the model (not a whole document) is selected
  std::array<bool, THE_NB_REPORTS> shapePropsUpToDate {}; //!< per report: computed for this selection
};

#endif
