#ifndef VMX_PRODUCT_DRAGENTERREPAIR_H
#define VMX_PRODUCT_DRAGENTERREPAIR_H

#include <QObject>

//! Event filter for a Qt Quick window that gives it the drag enter a drop
//! needs. Qt Quick hands a drop only to the item that took the drag on an
//! enter or move; a drop that comes right after the drag left and came back
//! (no position in between) reaches no item and is lost although the source
//! was told it is accepted. Qt's X11 drag target loses exactly that position
//! when it folds queued XdndPosition messages across an XdndLeave/XdndEnter
//! pair, which a drag source that handles stale pointer motion sends in one
//! burst. The filter sends the missing enter at the drop's position first.
class DragEnterRepair : public QObject
{
public:
  explicit DragEnterRepair(QObject* theParent = nullptr)
  : QObject(theParent)
  {
  }

  bool eventFilter(QObject* theWatched, QEvent* theEvent) override;

private:
  bool myIsInside = false; //!< an enter or move came after the last leave or drop
};

#endif
