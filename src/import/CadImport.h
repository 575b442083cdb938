#ifndef VMX_IMPORT_CADIMPORT_H
#define VMX_IMPORT_CADIMPORT_H

#include "document/CadDocument.h"
#include "import/FileFormat.h"

#include <Message_Gravity.hxx>
#include <Message_ProgressIndicator.hxx>
#include <Message_ProgressRange.hxx>
#include <Standard_Failure.hxx>
#include <Standard_Transient.hxx>
#include <TCollection_AsciiString.hxx>

#include <cstdint>
#include <vector>

//! Reader of one model file into a CadDocument. Made for one file: create,
//! call Perform once, release.
class CadImport : public Standard_Transient
{
  DEFINE_STANDARD_RTTIEXT(CadImport, Standard_Transient)
public:
  //! theMemoryBudget is in MiB; any negative value means no limit.
  CadImport(const opencascade::handle<CadDocument>& theDoc, int theMemoryBudget, FileFormat theFormat);

  ~CadImport() override;

  //! Reads the file into the document. Starts (and so resets) the indicator,
  //! which may be null. True: the file counts as read. False: it failed or
  //! the user broke off; the reader has sent the reason, if any, to the
  //! default messenger.
  bool Perform(const TCollection_AsciiString& thePath,
               const opencascade::handle<Message_ProgressIndicator>& theProgress);

  //! Same, reporting progress on a range of the caller's own progress scope
  //! (for example one step of an import task's per-file scope) and polling
  //! user breaks through it. An empty range means no progress.
  virtual bool Perform(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange) = 0;

  FileFormat Format() const { return myFormat; }

  //! Sends a reader message to OCCT's default messenger, where the log
  //! printer and the user interface pick it up.
  static void SendMessage(const TCollection_AsciiString& theText, Message_Gravity theGravity);

  //! Whether theFailure says that memory ran out: a Standard_OutOfMemory, or
  //! a failure whose text names one.
  static bool IsOutOfMemory(const Standard_Failure& theFailure);

  //! Reports a fault or an exception caught inside a reader: theDetail, the
  //! technical text, goes to the log only (gravity warning); the user reads
  //! the fail "Not enough memory to read <path>" when memory ran out, else
  //! "The reader failed on '<path>' (internal error)".
  static void SendReadFailure(const TCollection_AsciiString& theDetail, const TCollection_AsciiString& thePath,
                              bool theIsOutOfMemory);

  //! The user's words for a read ended by a fault, an exception or memory
  //! running out, as SendReadFailure sends them.
  static TCollection_AsciiString ReadFailureText(const TCollection_AsciiString& thePath, bool theIsOutOfMemory);

  //! "File '<path>' is damaged: <what>", the one wording of a damaged file,
  //! whether it fails the read or only costs part of it.
  static TCollection_AsciiString DamagedFileText(const TCollection_AsciiString& thePath,
                                                 const TCollection_AsciiString& theWhat);

  //! Sends a warning that the file is damaged and what of it was lost (gravity
  //! warning, for the log); a DamageWarnings open on the calling thread also
  //! keeps it for the user. Other warnings (a reader's notes, OCCT's own)
  //! stay in the log only.
  static void SendDamageWarning(const TCollection_AsciiString& theText);

  //! Keeps the damage warnings sent on the thread that opened it, while it is
  //! open; the innermost of nested ones keeps them.
  class DamageWarnings
  {
  public:
    DamageWarnings();
    ~DamageWarnings();
    DamageWarnings(const DamageWarnings&) = delete;
    DamageWarnings& operator=(const DamageWarnings&) = delete;

    const std::vector<TCollection_AsciiString>& Texts() const { return myTexts; }

  private:
    friend class CadImport;
    DamageWarnings* myOuter;
    std::vector<TCollection_AsciiString> myTexts;
  };

  //! The failure of a file that was read to its end and yielded no shape
  //! and no mesh: "File '<path>' contains no readable geometry", followed
  //! by " (<n> lines not understood)" when theNbLinesNotUnderstood is
  //! positive (text formats count them; others pass a negative value).
  static void SendNothingRead(const TCollection_AsciiString& thePath, int64_t theNbLinesNotUnderstood = -1);
  const opencascade::handle<CadDocument>& Document() const { return myDoc; }
  int MemoryBudget() const { return myMemoryBudget; }

  //! Memory budget in bytes; -1 when there is no limit.
  int64_t MemoryBudgetBytes() const { return myMemoryBudget < 0 ? -1 : int64_t(myMemoryBudget) * 1024 * 1024; }

  //! Adds a metadata entry to the document unless the key is present
  //! already (entries are never replaced, so the first file's value wins).
  //! False when the key existed.
  bool AddMetadata(const TCollection_AsciiString& theKey, const TCollection_AsciiString& theValue) const;

protected:
  FileFormat myFormat;
  opencascade::handle<CadDocument> myDoc;
  int myMemoryBudget;
};

#endif
