#ifndef VMX_TESTS_IMPORT_PLYFIXTURE_H
#define VMX_TESTS_IMPORT_PLYFIXTURE_H

#include <string>
#include <vector>

//! Writes small PLY files for the tests, as text or binary of either byte order.
namespace PlyFixture
{
  enum class Format
  {
    Ascii,
    BinaryLE,
    BinaryBE
  };

  struct Element
  {
    std::string Name;
    //! header spellings after "property", e.g. "float x", "list uchar int vertex_indices"
    std::vector<std::string> Props;
    //! one row per instance; a list is its length followed by its entries
    std::vector<std::vector<double>> Rows;
    //! count written in the header; -1 writes the number of rows
    long long Count = -1;
  };

  //! Header and data of a PLY file.
  std::string Build(Format theFormat, const std::vector<Element>& theElements,
                    const std::vector<std::string>& theComments = {});

  //! Header only (data appended by the caller).
  std::string Header(Format theFormat, const std::vector<Element>& theElements,
                     const std::vector<std::string>& theComments = {});

  const char* FormatName(Format theFormat);
}

#endif
