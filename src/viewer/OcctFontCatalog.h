#ifndef VMX_VIEWER_OCCTFONTCATALOG_H
#define VMX_VIEWER_OCCTFONTCATALOG_H

//! OCCT opens every system font file the first time a view draws text (the
//! trihedron's labels are in the very first frame): a tenth of a second or
//! more, and its font manager is not safe to create from two threads.
//! Start() builds that catalogue on a thread of its own while the window
//! starts; Wait() is called before a viewer is made, so the first frame finds
//! it ready. Without Start(), Wait() does nothing and OCCT builds it when asked.
namespace OcctFontCatalog
{
  //! Starts building the catalogue once; later calls do nothing.
  void Start();

  //! Returns once a started catalogue is complete; any thread may call it.
  void Wait();
}

#endif
