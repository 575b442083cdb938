#ifndef VMX_PRODUCT_KISOVIEWERCOMMANDS_H
#define VMX_PRODUCT_KISOVIEWERCOMMANDS_H

#include <string>
#include <vector>

//! The product's side of the 3D-mouse command table
//! (kinelib/KinelibCommands.h): KisoViewer::CommandAction answers each of
//! these ids with its own action.
namespace KisoViewerCommands
{
  //! The ids bound to an action (or answered without one), in table order.
  std::vector<std::string> BoundIds();
}

#endif
