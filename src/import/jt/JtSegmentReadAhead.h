#ifndef VMX_IMPORT_JTSEGMENTREADAHEAD_H
#define VMX_IMPORT_JTSEGMENTREADAHEAD_H

// The JT model reader's read-ahead: shape segments decoded on the thread
// pool while the reading thread parses the scene graph.

#include "import/ThreadPool.h"
#include "import/jt/JtFile.h"

#include <Standard_Handle.hxx>
#include <Standard_Transient.hxx>

#include <memory>
#include <mutex>
#include <vector>

//! The shape segments of a file read whole, decoded on the shared pool's
//! workers while the calling thread reads the scene graph (which names the
//! segments its shapes use only at its end). The read stops the decoding
//! and waits for it before it returns; loading a segment then takes what
//! was decoded and decodes the rest itself. A failure here is no failure:
//! the loading decodes again and tells it.
class JtSegmentReadAhead
{
public:
  //! The shape segments of the table that lie in the file's bytes (none
  //! when the file was not read whole), to be decoded largest first.
  explicit JtSegmentReadAhead(const JtFile& theFile);

  JtSegmentReadAhead(const JtSegmentReadAhead&) = delete;
  JtSegmentReadAhead& operator=(const JtSegmentReadAhead&) = delete;

  size_t NbItems() const { return myOrder.size(); }
  //! Bytes of the segments to decode.
  int64_t NbBytes() const { return myNbBytes; }

  //! Decodes item theIndex of the order (the pool's job).
  void operator()(int theWorker, int theIndex);

  //! Whether table entry theTocIndex was decoded and is not taken yet.
  bool IsDecoded(size_t theTocIndex) const;

  //! The decoded object of table entry theTocIndex, once; null when the
  //! entry is not read ahead, was not begun, failed or was taken.
  Handle(Standard_Transient) Take(size_t theTocIndex);

  //! The decoding on one worker of the shared pool, when there is enough to
  //! decode and more than one processor; it is stopped and waited for by
  //! Finish, or on any path out of the read.
  class Run
  {
  public:
    explicit Run(JtSegmentReadAhead& theReadAhead);
    ~Run() { Finish(); }

    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    //! Whether the workers decode: a model may take segments from it.
    bool IsOpen() const { return myIsOpen; }

    //! No segment is begun any more; those under way are waited for.
    void Finish();

  private:
    ThreadPool& myPool;
    ThreadPool::Job<JtSegmentReadAhead> myJob;
    bool myIsOpen = false;
  };

private:
  // Set by the constructor, on the reading thread; read-only afterwards.
  std::shared_ptr<const std::vector<uint8_t>> myBytes;
  std::vector<JtTocEntry> myEntries; //!< per slot
  std::vector<int> mySlotOfToc;      //!< per table entry; -1: not read ahead
  std::vector<size_t> myOrder;       //!< slots, largest first
  int64_t myNbBytes = 0;
  bool myIsBigEndian = false;
  int myMajorVersion = 0;
  //! Guards the decoded objects: workers write them, loading threads take them.
  mutable std::mutex myMutex;
  //! Per slot, under myMutex; null: not decoded (yet), failed or taken.
  std::vector<Handle(Standard_Transient)> myDecoded;
};

#endif
