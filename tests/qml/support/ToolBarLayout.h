#pragma once

#include <QPoint>
#include <QString>

#include <algorithm>
#include <array>

//! Where the tool bar's buttons lie in the main window at scale 1, worked
//! out from the bar's layout: logo, separator, menu, separator, five tool
//! buttons, separator, mass properties. The in-process test checks these
//! against the real items, so that a check of the real program that clicks
//! here hits the same buttons.
namespace ToolBarLayout
{
  constexpr int THE_BORDER = 1;       //!< the main window's border
  constexpr int THE_LOGO_WIDTH = 120; //!< 20 + logo 90 + 10
  constexpr int THE_SPACING = 5;
  constexpr int THE_SEPARATOR = 1;
  constexpr int THE_BUTTON_WIDTH = 70;
  constexpr int THE_ROW_HEIGHT = 60;

  //! The buttons in their order along the bar.
  inline const std::array<const char*, 7>& ButtonNames()
  {
    static const std::array<const char*, 7> THE_NAMES = {"hmb_menu",   "styleBtn",     "orientationBtn", "sectionBtn",
                                                         "explodeBtn", "materialsBtn", "massPropsBtn"};
    return THE_NAMES;
  }

  //! The centre of the named button in window coordinates; (-1, -1) for an
  //! unknown name.
  inline QPoint ButtonCentre(const QString& theName)
  {
    const auto& aNames = ButtonNames();
    int aLeft = THE_BORDER + THE_LOGO_WIDTH + THE_SPACING + THE_SEPARATOR + THE_SPACING;
    for (size_t anIndex = 0; anIndex < aNames.size(); ++anIndex)
    {
      if (theName == QLatin1String(aNames[anIndex]))
      {
        return QPoint(aLeft + THE_BUTTON_WIDTH / 2, THE_BORDER + THE_ROW_HEIGHT / 2);
      }
      aLeft += THE_BUTTON_WIDTH + THE_SPACING;
      // A separator follows the menu and the materials button.
      if (anIndex == 0 || anIndex == 5)
      {
        aLeft += THE_SEPARATOR + THE_SPACING;
      }
    }
    return QPoint(-1, -1);
  }

  //! A point on the logo, the title bar's drag area.
  inline QPoint LogoPoint() { return QPoint(THE_BORDER + 60, THE_BORDER + 30); }

  //! The centre of the close button of a window theWindowWidth wide.
  inline QPoint CloseCentre(int theWindowWidth)
  {
    return QPoint(theWindowWidth - THE_BORDER - 45 / 2, THE_BORDER + 10);
  }

  //! The entries of one panel: how many, how wide, how far apart, and the
  //! width they may take at most (0: no limit, else they scroll).
  struct PanelRow
  {
    int count;
    int width;
    int spacing;
    int maxWidth;
  };

  constexpr int THE_TREE_WIDTH = 221;
  constexpr int THE_PANEL_HEIGHT = 85 - 15; //!< the pop-up less its bottom padding

  inline PanelRow StylePanel() { return {4, 80, 5, 0}; }
  inline PanelRow OrientationPanel() { return {8, 64, 5, 0}; }
  inline PanelRow SectionPanel() { return {4, 80, 5, 0}; }

  //! The centre of entry theIndex of a panel in window coordinates: the row
  //! is centred in the pop-up, which starts right of the model tree.
  inline QPoint PanelEntryCentre(const PanelRow& thePanel, int theIndex, int theWindowWidth)
  {
    const int aPopupLeft = THE_BORDER + THE_TREE_WIDTH + 1;
    const int aPopupWidth = theWindowWidth - 2 * THE_BORDER - THE_TREE_WIDTH - 1;
    int aRowWidth = thePanel.count * thePanel.width + (thePanel.count - 1) * thePanel.spacing;
    if (thePanel.maxWidth > 0 && thePanel.maxWidth < aRowWidth)
    {
      aRowWidth = thePanel.maxWidth;
    }
    const double aLeft = aPopupLeft + (aPopupWidth - aRowWidth) / 2.0;
    const double aX = aLeft + theIndex * (thePanel.width + thePanel.spacing) + thePanel.width / 2.0;
    const int aY = THE_BORDER + THE_ROW_HEIGHT + 1 + THE_PANEL_HEIGHT / 2;
    return QPoint(int(aX), aY);
  }

  //! The materials grid of a window theWindowWidth wide: it takes as many
  //! columns of 75 as fit beside the tree, less 6, and its cells are 85 by 75
  //! with the button 5 inside; it shows one row and scrolls by rows.
  struct GridLayout
  {
    int width;   //!< the grid's width
    int columns; //!< buttons in a row
    int rows;    //!< rows in all
  };
  constexpr int THE_NB_MATERIALS = 22;
  constexpr int THE_GRID_CELL_WIDTH = 85;
  constexpr int THE_GRID_CELL_HEIGHT = 75;

  inline GridLayout MaterialsGrid(int theWindowWidth)
  {
    const int aFit = std::min(THE_NB_MATERIALS, (theWindowWidth - 40 - THE_TREE_WIDTH) / 75);
    const int aWidth = aFit * 75 - 6;
    const int aColumns = std::max(1, aWidth / THE_GRID_CELL_WIDTH);
    return {aWidth, aColumns, (THE_NB_MATERIALS + aColumns - 1) / aColumns};
  }

  //! The row of material theIndex in the grid.
  inline int MaterialRow(int theIndex, int theWindowWidth) { return theIndex / MaterialsGrid(theWindowWidth).columns; }

  //! The centre of the button of material theIndex in window coordinates,
  //! with theFirstRow scrolled to the top of the grid.
  inline QPoint MaterialCentre(int theIndex, int theWindowWidth, int theFirstRow = 0)
  {
    const GridLayout aGrid = MaterialsGrid(theWindowWidth);
    const int aPopupLeft = THE_BORDER + THE_TREE_WIDTH + 1;
    const int aPopupWidth = theWindowWidth - 2 * THE_BORDER - THE_TREE_WIDTH - 1;
    const double aLeft = aPopupLeft + (aPopupWidth - aGrid.width) / 2.0;
    const double aTop = THE_BORDER + THE_ROW_HEIGHT + 1 + (THE_PANEL_HEIGHT - THE_GRID_CELL_HEIGHT) / 2.0;
    const int aRow = theIndex / aGrid.columns - theFirstRow;
    const int aColumn = theIndex % aGrid.columns;
    return QPoint(int(aLeft + aColumn * THE_GRID_CELL_WIDTH + 5 + 35),
                  int(aTop + aRow * THE_GRID_CELL_HEIGHT + 5 + 30));
  }
}
