#ifndef VMX_FUZZ_FUZZSUPPORT_H
#define VMX_FUZZ_FUZZSUPPORT_H

// What the harnesses share: one-time set-up as the program does it, the
// input written as a file (readers take paths), and a read guarded as the
// import task guards it.

#include "import/FileFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace FuzzSupport
{

  //! Reader memory budget of the harnesses, in MiB: below libFuzzer's default
  //! RSS limit (2048 MiB), so a reader that keeps to its budget never trips it.
  constexpr int THE_READER_BUDGET_MIB = 1024;

  //! Once per process (call from LLVMFuzzerInitialize or the first input):
  //! OCCT's faults turned into exceptions as in the program, the reader
  //! options declared, and OCCT's messages kept off the terminal.
  void Init();

  //! Writes the bytes to a file of that name in the process's own temporary
  //! folder, replacing an earlier one, and returns its path.
  std::string WriteInput(const std::string& theFileName, const uint8_t* theData, size_t theSize);

  //! Reads the file with the reader of theFormat into a fresh document, as the
  //! import task does: faults inside OCCT become exceptions, and every
  //! exception is caught (the program reports it). False when the file was
  //! not read.
  bool ReadFile(const std::string& thePath, FileFormat theFormat, int theBudgetMiB = THE_READER_BUDGET_MIB);

  //! WriteInput and ReadFile in one; always 0, as libFuzzer expects.
  int FuzzReader(const uint8_t* theData, size_t theSize, const std::string& theFileName, FileFormat theFormat);

} // namespace FuzzSupport

#endif
